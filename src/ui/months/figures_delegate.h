#pragma once

#include <QStaticText>
#include <QStyledItemDelegate>

namespace pokori {

// Paints the cells of the totals' tables: a text in its colour, font and
// alignment, an optional colour mark before it (a 費目's), the row's
// background and the selection. Each text is laid out once and kept: the
// style's own painting lays out every cell's text again on every paint, which
// costs the window's opening and every edit several times what their sums do.
class FiguresDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    explicit FiguresDelegate(QObject *parent = nullptr);

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;

    // Whether texts drawn once are kept and copied (tests compare both ways).
    static void setKeepsDrawings(bool keeps);

private:
    // Draws the laid-out text in ink at `at` from a drawing of it kept over
    // `ground`, within the cell; false where a copy would not give the same
    // pixels (then it is to be drawn afresh).
    static bool drawKept(QPainter *painter, const QRect &cell, QPointF at, const QStaticText &laid,
                         const QString &text, const QFont &font, const QColor &ink,
                         const QBrush &ground);
};

} // namespace pokori
