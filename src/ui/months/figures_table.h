#pragma once

#include <QTableView>

namespace pokori {

// A table of the months window: QTableView with its grid lines drawn as
// filled one-pixel rectangles, where QTableView strokes them pixel by pixel
// with a pen (a third of what painting the whole table costs). The lines
// stand where QTableView draws them: along each row's bottom and each
// column's right edge, down to the last row. The cells are painted one pixel
// short of those edges, as QTableView gives them with its grid (FiguresDelegate
// sees to that).
class FiguresTable : public QTableView {
    Q_OBJECT

public:
    explicit FiguresTable(QWidget *parent = nullptr);

    // Whether this table draws the grid lines itself (then its cells are
    // given one pixel more than they paint, right and below).
    bool drawsOwnGrid() const { return !showGrid(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;

private:
    void followDirection();
};

} // namespace pokori
