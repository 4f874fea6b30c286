#include "ui/ledger_grid_view.h"

#include "ledger/ledger_table.h"
#include "ui/ledger_grid_delegate.h"
#include "ui/ledger_grid_model.h"

#include <QApplication>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QScrollBar>
#include <QStyle>

#include <algorithm>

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

    setItemDelegate(new LedgerGridDelegate(this));
    // Cells in the window colour, the area beyond the last row grey, light
    // grey grid lines; the rest of the grid in the system colours rather than
    // those of the window around it.
    setPalette(QApplication::palette(this));
    setStyleSheet(QStringLiteral("QTableView { background-color: %1; gridline-color: %2; }")
                      .arg(beyondLastRowColour.name(), gridLineColour.name()));
}

void LedgerGridView::setLedgerTable(LedgerTable &table)
{
    QItemSelectionModel *oldSelection = selectionModel();
    LedgerGridModel *oldModel = m_model;

    if (!m_table)
        m_layoutFont = font();
    m_table = &table;
    m_model = new LedgerGridModel(table, this);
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
    for (int c = 0; c < LedgerTable::ColumnCount; ++c) {
        const int twips = m_table->ColWidth(c);
        setColumnWidth(c, twips < 0 ? fallback : (twips + TwipsPerPixel / 2) / TwipsPerPixel);
    }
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

void LedgerGridView::writeBackSelection()
{
    if (!m_table || m_syncing || m_rowsChanging)
        return;
    const QModelIndex current = selectionModel()->currentIndex();
    if (!current.isValid())
        return;
    // The current index is the moving corner; the block's opposite corner is
    // where the selection started.
    int anchorRow = current.row(), anchorCol = current.column();
    for (const QItemSelectionRange &range : selectionModel()->selection()) {
        if (!range.contains(current))
            continue;
        anchorRow = range.top() == current.row() ? range.bottom() : range.top();
        anchorCol = range.left() == current.column() ? range.right() : range.left();
        break;
    }
    m_syncing = true;
    m_table->setSelection(anchorRow + 1, anchorCol, current.row() + 1, current.column());
    m_syncing = false;
}

void LedgerGridView::keyPressEvent(QKeyEvent *event)
{
    Q_EMIT keyDown(event->key(), event->modifiers());
    QTableView::keyPressEvent(event);
}

} // namespace pokori
