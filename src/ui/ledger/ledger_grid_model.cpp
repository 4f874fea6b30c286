#include "ui/ledger/ledger_grid_model.h"

#include "commands/category_list.h"
#include "ledger/categories.h"
#include "ledger/ledger_table.h"

#include <QGuiApplication>
#include <QPalette>
#include <QStringList>

#include <algorithm>

namespace pokori {

namespace {

bool isAmountColumn(int col) { return col == ColPayment || col == ColDeposit || col == ColBalance; }

// A screen reader says what a blank cell holds rather than nothing.
const QString BlankCell = QStringLiteral("空欄");
// %1: the row, %2: the rows, %3: its other cells as read.
const QString RowReading = QStringLiteral("%1行目 (全%2行): %3");

// %1: the description as read, %2: its 費目.
const QString SpokenCategory = QStringLiteral("%1 (費目: %2)");

// A cell as it is read: its column's header, then its text; a 内訳 its
// description, then its 費目 by name rather than with its brackets.
QString spokenCell(const LedgerTable &table, int row, int col)
{
    const QString &text = table.TextMatrix(row, col);
    const QString header = table.TextMatrix(0, col) + QLatin1Char(' ');
    if (col == ColDetail) {
        if (const CategorySplit split = splitCategory(text); split.hasCategory()) {
            const QString description =
                split.description.isEmpty() ? BlankCell : split.description.toString();
            return header + SpokenCategory.arg(description, split.category.toString());
        }
    }
    return header + (text.isEmpty() ? BlankCell : text);
}

} // namespace

LedgerGridModel::LedgerGridModel(LedgerTable &table, QObject *parent)
    : QAbstractTableModel(parent), m_table(&table)
{
    // Table rows 5 to 7 arrive as model rows 4 to 6. Qt requires the begin call before the rows
    // change and the end call after, so the table has to emit these signals in matching pairs
    // around a change, and a range must start at row 1 or later.
    connect(&table, &LedgerTable::rowsAboutToBeInserted, this,
            [this](int first, int last) { beginInsertRows({}, first - 1, last - 1); });
    connect(&table, &LedgerTable::rowsInserted, this, [this] { endInsertRows(); });
    connect(&table, &LedgerTable::rowsAboutToBeRemoved, this,
            [this](int first, int last) { beginRemoveRows({}, first - 1, last - 1); });
    connect(&table, &LedgerTable::rowsRemoved, this, [this] { endRemoveRows(); });
    connect(&table, &LedgerTable::cellsChanged, this, &LedgerGridModel::onCellsChanged);
}

int LedgerGridModel::rowCount(const QModelIndex &parent) const
{
    // Cells have no children, so a valid parent has no rows. A table holding only its header row
    // gives 0.
    return parent.isValid() ? 0 : m_table->Rows() - 1;
}

int LedgerGridModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_table->Cols();
}

QVariant LedgerGridModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= columnCount())
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return m_table->TextMatrix(index.row() + 1, index.column());
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(
            Qt::AlignVCenter | (isAmountColumn(index.column()) ? Qt::AlignRight : Qt::AlignLeft));
    case Qt::AccessibleTextRole:
        return spokenCell(*m_table, index.row() + 1, index.column());
    case Qt::AccessibleDescriptionRole: {
        // Where the cursor now stands, and the rest of its row: the cell
        // itself is the name, read just before, and never read twice.
        QStringList cells;
        for (int c = 0; c < m_table->Cols(); ++c) {
            if (c != index.column())
                cells << spokenCell(*m_table, index.row() + 1, c);
        }
        return RowReading.arg(index.row() + 1)
            .arg(rowCount())
            .arg(cells.join(QStringLiteral("、")));
    }
    case CategoryColorRole: {
        if (index.column() != ColDetail || !m_categories)
            return {};
        const QStringView category = categoryOf(m_table->TextMatrix(index.row() + 1, ColDetail));
        if (category.isEmpty())
            return {};
        return m_categories->color(category);
    }
    case Qt::BackgroundRole:
        // Cells in the system window colour; the view's own background (the
        // area beyond the last row) is grey.
        return QGuiApplication::palette().brush(QPalette::Base);
    default:
        return {};
    }
}

void LedgerGridModel::setCategoryList(const CategoryList *list)
{
    if (m_categories)
        disconnect(m_categories, nullptr, this, nullptr);
    m_categories = list;
    if (list) {
        connect(list, &CategoryList::changed, this, [this] {
            if (rowCount() > 0)
                Q_EMIT dataChanged(index(0, ColDetail), index(rowCount() - 1, ColDetail),
                                   {CategoryColorRole});
        });
        connect(list, &QObject::destroyed, this, [this] { m_categories = nullptr; });
    }
}

QVariant LedgerGridModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || section < 0 || section >= m_table->Cols())
        return {};
    if (role == Qt::DisplayRole)
        return m_table->TextMatrix(0, section);
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::AlignCenter);
    return {};
}

Qt::ItemFlags LedgerGridModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

// A change to table rows 0 to 3 announces the header and then model rows 0 to 2. A change to row 0
// alone leaves first at 1, past bottom, so only the header is announced.
void LedgerGridModel::onCellsChanged(int top, int left, int bottom, int right)
{
    if (top == 0)
        Q_EMIT headerDataChanged(Qt::Horizontal, left, right);
    const int first = std::max(top, 1);
    if (first <= bottom)
        Q_EMIT dataChanged(index(first - 1, left), index(bottom - 1, right), {Qt::DisplayRole});
}

} // namespace pokori
