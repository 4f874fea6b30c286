#pragma once

#include <QStyledItemDelegate>

namespace pokori {

// Draws the grid's cells with the narrow text margin of a passbook grid, so
// a date fills its column as the column widths (in twips) intend.
class LedgerGridDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    static constexpr int TextMargin = 2;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
};

} // namespace pokori
