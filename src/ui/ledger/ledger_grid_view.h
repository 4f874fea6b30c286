#pragma once

#include <QTableView>

#include <optional>

namespace pokori {

class CategoryList;
class LedgerGridModel;
class LedgerTable;

// The grid MSFlexGrid1: shows a LedgerTable through a LedgerGridModel and keeps
// the table's cursor and the view's selection in step. The user's selection is
// written to Row/Col (where it started) and RowSel/ColSel (the other corner); a
// cursor the program sets shows in the view. Every key pressed in the grid is
// announced through keyDown before the grid handles it itself.
class LedgerGridView : public QTableView {
    Q_OBJECT

public:
    explicit LedgerGridView(QWidget *parent = nullptr);

    void setLedgerTable(LedgerTable &table);
    // The 費目 list whose colours mark the 内訳 cells.
    void setCategoryList(const CategoryList *list);

    // Scrolls the table's cursor cell into sight.
    void scrollToCursor();

    // Shows these data rows selected besides the table's block, until the
    // cursor next moves: the rows of a 費目, which need not follow one
    // another. The table's block stays what it is.
    void showAlsoSelected(const QList<int> &rows);

    // Pixel width of a column the table leaves at its default width.
    int defaultColumnWidth() const;

Q_SIGNALS:
    void keyDown(int key, Qt::KeyboardModifiers modifiers);

protected:
    void scrollContentsBy(int dx, int dy) override;
    void updateGeometries() override;
    void keyPressEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    // Scrolled to the end, Qt puts the last row at the bottom edge, leaving
    // the top row half under the header: the grid scrolls by whole rows, its
    // top row whole, the room below the last row left empty.
    void keepTopRowWhole();
    void chooseDigitFont();
    void applyColumnWidths();
    void showTableCursor();
    void showTableCursorInPlace();
    void writeBackSelection();
    void announceCurrentCell();
    void extendSelectionTo(const QModelIndex &corner);
    static std::optional<CursorAction> extendingMove(const QKeyEvent *event);

    LedgerTable *m_table = nullptr;
    LedgerGridModel *m_model = nullptr;
    const CategoryList *m_categories = nullptr;
    // The font the layout gives the grid, before a sibling stands in for it.
    QFont m_layoutFont;
    bool m_syncing = false;
    bool m_rowsChanging = false;
    bool m_extendingByMouse = false;
};

} // namespace pokori
