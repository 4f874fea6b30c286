/*
 * Paints the table's own grid lines over the cells that the base class has already painted. The
 * base class's showGrid() flag is the one switch: followDirection() sets it from the layout
 * direction, at construction and on later direction changes, and paintEvent() stops early while it
 * is on, so the two grids are not drawn together. Otherwise the lines are filled rectangle by
 * rectangle for the exposed region.
 */
#include "ui/months/figures_table.h"

#include "ui/common/plain_header.h"

#include <QEvent>
#include <QHeaderView>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>

namespace pokori {

FiguresTable::FiguresTable(QWidget *parent) : QTableView(parent)
{
    setHorizontalHeader(new PlainHeader(Qt::Horizontal, this));
    followDirection();
}

bool FiguresTable::event(QEvent *event)
{
    if (event->type() == QEvent::LayoutDirectionChange)
        followDirection();
    return QTableView::event(event);
}

void FiguresTable::followDirection()
{
    // Right to left, QTableView's own grid (its cells then stand elsewhere).
    setShowGrid(isRightToLeft());
}

void FiguresTable::paintEvent(QPaintEvent *event)
{
    // The cells come first, since their backgrounds would cover lines drawn before them.
    QTableView::paintEvent(event);
    if (showGrid() || !model())
        return;
    const QHeaderView *rows = verticalHeader();
    const QHeaderView *columns = horizontalHeader();
    if (rows->count() == 0 || columns->count() == 0)
        return;
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    const QColor colour = QColor::fromRgba(
        static_cast<QRgb>(style()->styleHint(QStyle::SH_Table_GridLineColor, &option, this)));
    // As far as the rows and columns reach, as QTableView's grid.
    const int lastY = rows->length() - rows->offset() - 1;
    // Last pixel of the last column in viewport coordinates: columns 300 wide in all, scrolled by
    // 40, end at 300 - 40 - 1 = 259.
    const int lastX = columns->length() - columns->offset() - 1;
    QPainter painter(viewport());
    for (QRect area : event->region()) {
        area.setBottom(std::min(area.bottom(), lastY));
        area.setRight(std::min(area.right(), lastX));
        // An exposed strip wholly below the last row or beyond the last column turns invalid
        // through the clipping above.
        if (!area.isValid())
            continue;
        int top = rows->visualIndexAt(area.top());
        int bottom = rows->visualIndexAt(area.bottom());
        if (bottom == -1)
            bottom = rows->count() - 1;
        if (top == -1 || top > bottom)
            continue;
        int left = columns->visualIndexAt(area.left());
        int right = columns->visualIndexAt(area.right());
        if (left == -1)
            left = 0;
        if (right == -1)
            right = columns->count() - 1;
        while (bottom > top && rows->isSectionHidden(rows->logicalIndex(bottom)))
            --bottom;
        for (int v = top; v <= bottom; ++v) {
            const int row = rows->logicalIndex(v);
            if (rows->isSectionHidden(row))
                continue;
            // The line takes the row's own last pixel: a row at 60 with height 20 gets it at 79.
            const int y = rowViewportPosition(row) + rowHeight(row) - 1;
            painter.fillRect(QRect(area.left(), y, area.width(), 1), colour);
        }
        for (int h = left; h <= right; ++h) {
            const int column = columns->logicalIndex(h);
            if (columns->isSectionHidden(column))
                continue;
            const int x = columnViewportPosition(column) + columnWidth(column) - 1;
            painter.fillRect(QRect(x, area.top(), 1, area.height()), colour);
        }
    }
}

} // namespace pokori
