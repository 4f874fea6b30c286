#include "ui/months/period_choice.h"

#include <QStyle>
#include <QStyleOptionComboBox>

#include <algorithm>
#include <cmath>

namespace pokori {

QSize PeriodChoice::sizeHint() const
{
    // Room for minimumContentsLength letters X and an icon, as Qt gives it
    // under AdjustToMinimumContentsLengthWithIcon.
    const QFontMetrics metrics = fontMetrics();
    const QSize icon = iconSize();
    QSize size(minimumContentsLength() * metrics.horizontalAdvance(u'X') + icon.width() + 4,
               std::max(int(std::ceil(QFontMetricsF(metrics).height())), 14) + 2);
    size.setHeight(std::max(size.height(), icon.height() + 2));
    QStyleOptionComboBox option;
    initStyleOption(&option);
    return style()->sizeFromContents(QStyle::CT_ComboBox, &option, size, this);
}

QSize PeriodChoice::minimumSizeHint() const { return sizeHint(); }

} // namespace pokori
