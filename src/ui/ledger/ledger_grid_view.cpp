#include "ui/ledger/ledger_grid_view.h"

#include "ledger/ledger_table.h"
#include "ui/common/plain_header.h"
#include "ui/common/stand_in_fonts.h"
#include "ui/ledger/ledger_grid_delegate.h"
#include "ui/ledger/ledger_grid_model.h"

#include <QAccessible>
#include <QApplication>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyle>

#include <algorithm>
#include <array>

namespace pokori {

namespace {

constexpr int TwipsPerPixel = 15;

const QColor beyondLastRowColour(0x80, 0x80, 0x80);
const QColor gridLineColour(0xC0, 0xC0, 0xC0);

// The fixed-pitch member of the layout font's family, with half-width digits.
const QString FixedPitchSibling = QStringLiteral("ＭＳ ゴシック");

} // namespace

LedgerGridView::LedgerGridView(QWidget *parent) : QTableView(parent)
{
    setHorizontalHeader(new PlainHeader(Qt::Horizontal, this));
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setSelectionMode(QAbstractItemView::ContiguousSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setSortingEnabled(false);
    setCornerButtonEnabled(false);
    setWordWrap(false);
    setTabKeyNavigation(false);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);

    verticalHeader()->hide();
    // Fixed heights: a ledger of 32,767 rows must never be measured row by row.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setSectionsClickable(true);
    // A click on a header selects that column of every data row (Qt's own
    // handling, connected before this); the cursor then stands on the block.
    connect(horizontalHeader(), &QHeaderView::sectionPressed, this,
            [this] { showTableCursorInPlace(); });
    connect(horizontalHeader(), &QHeaderView::sectionEntered, this,
            [this] { showTableCursorInPlace(); });

    setItemDelegate(new LedgerGridDelegate(this));
    // Cells in the window colour, the area beyond the last row grey, light
    // grey grid lines; the rest of the grid in the system colours rather than
    // those of the window around it.
    // The selected block shows in the highlight colours also while another
    // window of the program is active: a row the find box or the monthly
    // totals chose stays in sight.
    QPalette palette = QApplication::palette(this);
    for (const QPalette::ColorRole role : {QPalette::Highlight, QPalette::HighlightedText})
        palette.setColor(QPalette::Inactive, role, palette.color(QPalette::Active, role));
    setPalette(palette);
    setStyleSheet(QStringLiteral("QTableView { background-color: %1; gridline-color: %2; }")
                      .arg(beyondLastRowColour.name(), gridLineColour.name()));
}

void LedgerGridView::setCategoryList(const CategoryList *list)
{
    m_categories = list;
    if (m_model)
        m_model->setCategoryList(list);
}

void LedgerGridView::setLedgerTable(LedgerTable &table)
{
    QItemSelectionModel *oldSelection = selectionModel();
    LedgerGridModel *oldModel = m_model;

    if (!m_table)
        m_layoutFont = withStandIn(font());
    m_table = &table;
    // Before the model: the header then measures its sections in the
    // chosen font only.
    chooseDigitFont();
    m_model = new LedgerGridModel(table, this);
    m_model->setCategoryList(m_categories);
    setModel(m_model);
    delete oldSelection;
    delete oldModel;

    verticalHeader()->setDefaultSectionSize(std::max(16, fontMetrics().height() + 4));

    // Connected after the model, so these run once the model has followed the table.
    connect(&table, &LedgerTable::colWidthChanged, m_model, [this] { applyColumnWidths(); });
    connect(&table, &LedgerTable::cursorChanged, m_model, [this] { showTableCursor(); });
    // While rows come and go the view moves its selection on its own; that is
    // not the user's choice, so it is not written back, and afterwards the view
    // shows the table's cursor again.
    const auto beginRowChange = [this] { m_rowsChanging = true; };
    const auto endRowChange = [this] {
        m_rowsChanging = false;
        showTableCursor();
    };
    connect(&table, &LedgerTable::rowsAboutToBeInserted, m_model, beginRowChange);
    connect(&table, &LedgerTable::rowsAboutToBeRemoved, m_model, beginRowChange);
    connect(&table, &LedgerTable::rowsInserted, m_model, endRowChange);
    connect(&table, &LedgerTable::rowsRemoved, m_model, endRowChange);
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this] { writeBackSelection(); });
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { writeBackSelection(); });

    applyColumnWidths();
    showTableCursor();
}

void LedgerGridView::chooseDigitFont()
{
    // The column widths fit dates and amounts in half-width digits. Of the
    // font standing in for the layout's font and its fixed-pitch sibling, the
    // grid takes the first in which the widest date fits the date column;
    // where none does, the narrowest.
    const int twips = m_table ? m_table->ColWidth(ColDate) : LedgerTable::DefaultColWidth;
    if (twips < 0)
        return;
    const int available =
        (twips + TwipsPerPixel / 2) / TwipsPerPixel - 2 * LedgerGridDelegate::TextMargin;
    QFont sibling = m_layoutFont;
    sibling.setFamilies({FixedPitchSibling});
    sibling = withStandIn(sibling);
    const QString widestDate = QStringLiteral("0000/00/00");
    QFont chosen = m_layoutFont;
    int chosenWidth = QFontMetrics(chosen).horizontalAdvance(widestDate);
    if (chosenWidth > available) {
        const int siblingWidth = QFontMetrics(sibling).horizontalAdvance(widestDate);
        if (siblingWidth < chosenWidth)
            chosen = sibling;
    }
    if (font() != chosen) {
        setFont(chosen);
        horizontalHeader()->setFont(chosen);
    }
    verticalHeader()->setDefaultSectionSize(std::max(16, fontMetrics().height() + 4));
}

int LedgerGridView::defaultColumnWidth() const
{
    // Share what the set columns leave of the grid, keeping room for the
    // vertical scroll bar a long ledger brings.
    int available = width() - 2 * frameWidth() -
                    style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, verticalScrollBar());
    int defaults = 0;
    for (int c = 0; c < LedgerTable::ColumnCount; ++c) {
        const int twips = m_table ? m_table->ColWidth(c) : LedgerTable::DefaultColWidth;
        if (twips < 0)
            ++defaults;
        else
            available -= twips / TwipsPerPixel;
    }
    if (defaults == 0)
        return 0;
    return std::max(available / defaults,
                    fontMetrics().horizontalAdvance(QStringLiteral("0000000")));
}

void LedgerGridView::applyColumnWidths()
{
    if (!m_table)
        return;
    chooseDigitFont();
    const int fallback = defaultColumnWidth();
    std::array<int, LedgerTable::ColumnCount> widths{};
    int total = 0;
    for (int c = 0; c < LedgerTable::ColumnCount; ++c) {
        const int twips = m_table->ColWidth(c);
        widths[std::size_t(c)] = twips < 0 ? fallback : (twips + TwipsPerPixel / 2) / TwipsPerPixel;
        total += widths[std::size_t(c)];
    }
    // The columns fit beside the vertical scroll bar a long ledger brings:
    // where the fonts here are wider than those the widths were made for,
    // 内訳 gives up the few pixels, rather than a scroll bar appearing for
    // them and the balance's right edge going under the vertical one.
    const int room = width() - 2 * frameWidth() -
                     style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, verticalScrollBar());
    if (width() > 0 && total > room) {
        int &detail = widths[std::size_t(ColDetail)];
        detail = std::max(detail - (total - room), fontMetrics().horizontalAdvance(u'あ') * 2);
    }
    for (int c = 0; c < LedgerTable::ColumnCount; ++c)
        setColumnWidth(c, widths[std::size_t(c)]);
}

void LedgerGridView::showTableCursor()
{
    if (!m_table || m_syncing || m_rowsChanging)
        return;
    m_syncing = true;
    QItemSelectionModel *selection = selectionModel();
    if (m_table->Row() < 1 || m_table->RowSel() < 1) {
        // The cursor on the header row: no data cell is current or selected.
        selection->clear();
    } else {
        const QModelIndex anchor = m_model->index(m_table->Row() - 1, m_table->Col());
        const QModelIndex corner = m_model->index(m_table->RowSel() - 1, m_table->ColSel());
        selection->setCurrentIndex(corner, QItemSelectionModel::NoUpdate);
        selection->select(QItemSelection(anchor, corner), QItemSelectionModel::ClearAndSelect);
    }
    m_syncing = false;
}

void LedgerGridView::showAlsoSelected(const QList<int> &rows)
{
    if (!m_table || m_rowsChanging)
        return;
    QItemSelection selection;
    const int last = m_model->columnCount() - 1;
    for (qsizetype i = 0; i < rows.size();) {
        // Each run of following rows as one range.
        qsizetype j = i;
        while (j + 1 < rows.size() && rows.at(j + 1) == rows.at(j) + 1)
            ++j;
        if (rows.at(i) >= 1 && rows.at(j) <= m_model->rowCount())
            selection.select(m_model->index(rows.at(i) - 1, 0),
                             m_model->index(rows.at(j) - 1, last));
        i = j + 1;
    }
    // Not written back: the table's block is one rectangle, and these rows are not.
    m_syncing = true;
    selectionModel()->select(selection, QItemSelectionModel::Select);
    m_syncing = false;
}

void LedgerGridView::showTableCursorInPlace()
{
    // After the user's own selection the view already shows what they
    // pointed at; it is only brought in line with the table, not scrolled.
    const bool scrolls = hasAutoScroll();
    setAutoScroll(false);
    showTableCursor();
    setAutoScroll(scrolls);
}

void LedgerGridView::scrollToCursor()
{
    if (m_table && m_table->Row() >= 1)
        scrollTo(m_model->index(m_table->Row() - 1, m_table->Col()));
}

void LedgerGridView::writeBackSelection()
{
    if (!m_table || m_syncing || m_rowsChanging)
        return;
    const QModelIndex current = selectionModel()->currentIndex();
    const QItemSelection selection = selectionModel()->selection();
    if (selection.isEmpty() && !current.isValid())
        return;
    // The block is everything highlighted. The current index is its moving
    // corner when it stands on the block's edge; where Qt puts it inside
    // (a click on a column's header makes the top visible row current), the
    // block runs from its first row to its last.
    int top = current.isValid() ? current.row() : m_model->rowCount();
    int bottom = current.isValid() ? current.row() : -1;
    int left = current.isValid() ? current.column() : LedgerTable::ColumnCount;
    int right = current.isValid() ? current.column() : -1;
    if (!selection.isEmpty()) {
        top = m_model->rowCount();
        bottom = -1;
        left = LedgerTable::ColumnCount;
        right = -1;
        for (const QItemSelectionRange &range : selection) {
            top = std::min(top, range.top());
            bottom = std::max(bottom, range.bottom());
            left = std::min(left, range.left());
            right = std::max(right, range.right());
        }
    }
    if (bottom < top || right < left)
        return;
    const bool onTopEdge = current.isValid() && current.row() == top;
    const bool onLeftEdge = current.isValid() && current.column() == left;
    const int cornerRow = onTopEdge ? top : bottom;
    const int anchorRow = onTopEdge ? bottom : top;
    const int cornerCol = onLeftEdge ? left : right;
    const int anchorCol = onLeftEdge ? right : left;
    m_syncing = true;
    m_table->setSelection(anchorRow + 1, anchorCol, cornerRow + 1, cornerCol);
    m_syncing = false;
}

void LedgerGridView::extendSelectionTo(const QModelIndex &corner)
{
    if (!m_table || !corner.isValid())
        return;
    int anchorRow = m_table->Row(), anchorCol = m_table->Col();
    if (anchorRow < 1) {
        // From the header row (after Open) a block starts where the cursor lands.
        anchorRow = corner.row() + 1;
        anchorCol = corner.column();
    }
    m_table->setSelection(anchorRow, anchorCol, corner.row() + 1, corner.column());
    scrollTo(corner);
}

std::optional<QAbstractItemView::CursorAction> LedgerGridView::extendingMove(const QKeyEvent *event)
{
    if (!(event->modifiers() & Qt::ShiftModifier))
        return std::nullopt;
    switch (event->key()) {
    case Qt::Key_Up:
        return MoveUp;
    case Qt::Key_Down:
        return MoveDown;
    case Qt::Key_Left:
        return MoveLeft;
    case Qt::Key_Right:
        return MoveRight;
    case Qt::Key_Home:
        return MoveHome;
    case Qt::Key_End:
        return MoveEnd;
    case Qt::Key_PageUp:
        return MovePageUp;
    case Qt::Key_PageDown:
        return MovePageDown;
    default:
        return std::nullopt;
    }
}

void LedgerGridView::scrollContentsBy(int dx, int dy)
{
    QTableView::scrollContentsBy(dx, dy);
    if (dy != 0)
        keepTopRowWhole();
}

void LedgerGridView::updateGeometries()
{
    QTableView::updateGeometries();
    keepTopRowWhole();
}

void LedgerGridView::keepTopRowWhole()
{
    if (verticalScrollMode() != QAbstractItemView::ScrollPerItem)
        return;
    QHeaderView *rows = verticalHeader();
    const int top = verticalScrollBar()->value();
    if (top < rows->count() && rows->offset() != rows->sectionPosition(top)) {
        rows->setOffsetToSectionPosition(top);
        viewport()->update();
    }
}

void LedgerGridView::keyPressEvent(QKeyEvent *event)
{
    Q_EMIT keyDown(event->key(), event->modifiers());
    // Shift with a move key extends the block from where it started, as
    // grids do, Ctrl+Shift+End and Ctrl+Shift+Home included; the table's
    // cursor is where it starts, also when the program put it there.
    if (const auto move = extendingMove(event)) {
        if (m_table && m_model->rowCount() > 0) {
            extendSelectionTo(moveCursor(*move, event->modifiers()));
            event->accept();
            return;
        }
    }
    QTableView::keyPressEvent(event);
    showTableCursorInPlace();
}

void LedgerGridView::focusInEvent(QFocusEvent *event)
{
    QTableView::focusInEvent(event);
    // Coming to the grid, a screen reader says where the cursor stands, not
    // only the grid's name (Qt tells it only of moves within the grid).
    announceCurrentCell();
}

void LedgerGridView::announceCurrentCell()
{
    if (!QAccessible::isActive() || !currentIndex().isValid())
        return;
    QAccessibleInterface *grid = QAccessible::queryAccessibleInterface(this);
    QAccessibleTableInterface *table = grid ? grid->tableInterface() : nullptr;
    QAccessibleInterface *cell =
        table ? table->cellAt(currentIndex().row(), currentIndex().column()) : nullptr;
    if (!cell)
        return;
    QAccessibleEvent event(this, QAccessible::Focus);
    event.setChild(grid->indexOfChild(cell));
    QAccessible::updateAccessibility(&event);
}

void LedgerGridView::mousePressEvent(QMouseEvent *event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    if (event->button() == Qt::LeftButton && (event->modifiers() & Qt::ShiftModifier) &&
        index.isValid() && m_table) {
        // Shift+click extends the block from where it started, and a drag
        // that follows goes on extending it.
        m_extendingByMouse = true;
        extendSelectionTo(index);
        event->accept();
        return;
    }
    m_extendingByMouse = false;
    QTableView::mousePressEvent(event);
}

void LedgerGridView::mouseMoveEvent(QMouseEvent *event)
{
    if (m_extendingByMouse) {
        if (event->buttons() & Qt::LeftButton)
            extendSelectionTo(indexAt(event->position().toPoint()));
        event->accept();
        return;
    }
    QTableView::mouseMoveEvent(event);
}

void LedgerGridView::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_extendingByMouse) {
        m_extendingByMouse = false;
        event->accept();
        return;
    }
    QTableView::mouseReleaseEvent(event);
    showTableCursorInPlace();
}

} // namespace pokori
