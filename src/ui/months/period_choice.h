#pragma once

#include <QComboBox>

namespace pokori {

// The choice of the period the 費目 page sums: a combo box as wide as its
// minimumContentsLength, as QComboBox::AdjustToMinimumContentsLengthWithIcon
// makes it, whatever its items. Qt makes the box's popup list when that
// policy is set; here it is made when first needed, not with the page.
class PeriodChoice : public QComboBox {
    Q_OBJECT

public:
    using QComboBox::QComboBox;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
};

} // namespace pokori
