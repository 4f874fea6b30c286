#pragma once

#include <QStyledItemDelegate>

namespace pokori {

// Draws the grid's cells with the narrow text margin of a passbook grid, so
// a date fills its column as the column widths (in twips) intend. A text too
// wide for its cell is cut where it hurts least: a date or an amount loses its
// leading characters, never its last digits, a description its end; the full
// text of a cut cell shows as its tooltip.
class LedgerGridDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    static constexpr int TextMargin = 2;
    // No cell shows more characters than this: a cell read from a file may
    // hold megabytes, and laying them all out would stall the window.
    static constexpr qsizetype MaxShownCharacters = 4096;

    // The cell's text, a long one cut to its start and its end (for either
    // elision) around a "…".
    QString displayText(const QVariant &value, const QLocale &locale) const override;

    // What a cell of `column`, `cellWidth` pixels wide, shows of `text`.
    static QString shownText(const QString &text, int column, const QFontMetrics &metrics,
                             int cellWidth);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override;
};

} // namespace pokori
