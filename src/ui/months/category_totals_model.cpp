/*
 * Keeps sums for every month of the ledger and derives the shown rows from them in two steps: the
 * period's sums in ledger order, then a copy sorted by size. Table signals only note the lowest
 * row touched and queue one update, which recounts months, adjusts the period's sums and hands the
 * sorted copy on to be compared with the rows on show. That comparison picks the mildest
 * announcement that fits: changed figures, moved rows or a reset. Because the months are kept
 * whatever the period, choosing another period only sums them again.
 */
#include "ui/months/category_totals_model.h"

#include "ledger/ledger_table.h"
#include "ui/months/totals_cells.h"

#include <QFont>
#include <QLocale>
#include <QMetaObject>

#include <algorithm>

namespace pokori {

namespace {

const QString TotalText = QStringLiteral("合計");
const QString UncategorisedText = QStringLiteral("未分類");

// The four-iterator form of std::equal also compares lengths, so lists of different sizes count as
// different.
bool sameNames(const QList<CategorySum> &a, const QList<CategorySum> &b)
{
    return std::equal(
        a.begin(), a.end(), b.begin(), b.end(),
        [](const CategorySum &x, const CategorySum &y) { return x.category == y.category; });
}

CategorySum totalOf(const QList<CategorySum> &sums)
{
    CategorySum total;
    for (const CategorySum &c : sums) {
        total.deposits += c.deposits;
        total.payments += c.payments;
        total.entries += c.entries;
    }
    return total;
}

} // namespace

CategoryTotalsModel::CategoryTotalsModel(LedgerTable &table, QObject *parent)
    : QAbstractTableModel(parent), m_table(&table)
{
    connect(&table, &LedgerTable::rowsInserted, this,
            [this](int first, int) { scheduleUpdate(first); });
    connect(&table, &LedgerTable::rowsRemoved, this,
            [this](int first, int) { scheduleUpdate(first); });
    connect(&table, &LedgerTable::cellsChanged, this, [this](int top, int, int bottom, int right) {
        // The balance plays no part in the sums; the header row is no entry.
        if (bottom >= 1 && right != ColBalance)
            scheduleUpdate(std::max(top, 1));
    });
    // Worked out directly rather than through showSums: no view can be attached during
    // construction, so there is nothing to announce.
    m_months = computeCategoryMonths(table);
    m_sums = categorySums(m_months, m_period);
    m_totals = m_sums;
    sortBySize(m_totals);
    m_total = totalOf(m_totals);
}

int CategoryTotalsModel::rowCount(const QModelIndex &parent) const
{
    // The total row exists even when there are no sums, so an empty period still has one row. A
    // valid parent gets 0 because the table is flat.
    return parent.isValid() ? 0 : totalRow() + 1;
}

int CategoryTotalsModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QString CategoryTotalsModel::nameOf(const CategorySum &sum)
{
    return sum.category.isEmpty() ? UncategorisedText : sum.category;
}

std::optional<double> CategoryTotalsModel::share(const DecimalSum &part, const DecimalSum &whole)
{
    const double w = whole.toDouble();
    if (w == 0)
        return std::nullopt;
    // For example, 420 of 1200 gives 35.0. A negative part gives a negative percentage.
    return 100.0 * part.toDouble() / w;
}

QString CategoryTotalsModel::shareText(const DecimalSum &part, const DecimalSum &whole)
{
    const auto percent = share(part, whole);
    if (!percent)
        return QStringLiteral("-");
    return QString::number(*percent, 'f', 1) + u'%';
}

QVariant CategoryTotalsModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= ColumnCount)
        return {};
    const bool isTotal = index.row() == totalRow();
    // The total row lies one past the end of m_totals, so it must be told apart before at() is
    // called. With c standing for either, the columns below serve both kinds of row, and the
    // total's own share comes out as 100.0%, or "-" when the whole is zero.
    const CategorySum &c = isTotal ? m_total : m_totals.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        switch (index.column()) {
        case ColCategory:
            return isTotal ? TotalText : nameOf(c);
        case ColPayments:
            return c.payments.groupedText();
        case ColPaymentShare:
            return shareText(c.payments, m_total.payments);
        case ColDeposits:
            return c.deposits.groupedText();
        case ColDepositShare:
            return shareText(c.deposits, m_total.deposits);
        default:
            return {};
        }
    case Qt::DecorationRole:
        // The 費目's colour, as the chart draws it.
        if (index.column() == ColCategory && !isTotal)
            return colourOf(c);
        return {};
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(
            Qt::AlignVCenter | (index.column() == ColCategory ? Qt::AlignLeft : Qt::AlignRight));
    case Qt::ForegroundRole: {
        // Below zero in red, as cash books mark a shortfall.
        const bool negative = (index.column() == ColPayments && c.payments.isNegative()) ||
                              (index.column() == ColDeposits && c.deposits.isNegative());
        return totals_cells::shortfallColour(negative);
    }
    case Qt::AccessibleTextRole:
        return totals_cells::accessibleText(index, ColCategory);
    case Qt::FontRole:
        return totals_cells::totalRowFont(isTotal);
    default:
        return {};
    }
}

QVariant CategoryTotalsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    static const QStringList headers = {QStringLiteral("費目"), QStringLiteral("支払"),
                                        QStringLiteral("支払の割合"), QStringLiteral("入金"),
                                        QStringLiteral("入金の割合")};
    return totals_cells::header(headers, section, orientation, role);
}

Qt::ItemFlags CategoryTotalsModel::flags(const QModelIndex &index) const
{
    return totals_cells::cellFlags(index);
}

void CategoryTotalsModel::setPeriod(const CategoryPeriod &period)
{
    if (period == m_period)
        return;
    // Brings m_months up to date while the old period still holds; otherwise the new period would
    // be summed from months that lack the latest edits.
    if (m_pending)
        updateNow();
    m_period = period;
    m_sums = categorySums(m_months, m_period);
    showSums();
}

QList<YearMonth> CategoryTotalsModel::datedMonths() const { return pokori::datedMonths(m_months); }

void CategoryTotalsModel::setColours(Colours colours)
{
    m_colours = std::move(colours);
    coloursChanged();
}

QColor CategoryTotalsModel::colourOf(const CategorySum &sum) const
{
    if (m_colours)
        return m_colours(sum.category);
    // Without the ledger's list (a model of a bare table): a colour that
    // depends on the name alone.
    static const QList<QColor> palette = {QColor(0x2C, 0x7E, 0xCF), QColor(0xB1, 0x6B, 0x26),
                                          QColor(0xD8, 0x49, 0x54), QColor(0x1D, 0x8A, 0x78),
                                          QColor(0x31, 0x8D, 0x1E), QColor(0xB6, 0x4C, 0xD9)};
    // Grey is not in the palette, so no named row can share it by hash.
    if (sum.category.isEmpty())
        return QColor(0x88, 0x88, 0x88);
    // The remainder is always a valid position: a hash of 20 gives 20 % 6 = 2, the third colour.
    // Two names may get the same one.
    return palette.at(qHash(sum.category) % palette.size());
}

void CategoryTotalsModel::coloursChanged()
{
    // Without rows the last index would be row -1. The total row is left out because it has no
    // colour mark.
    if (!m_totals.isEmpty())
        Q_EMIT dataChanged(index(0, ColCategory), index(totalRow() - 1, ColCategory),
                           {Qt::DecorationRole});
    Q_EMIT totalsUpdated();
}

QList<int> CategoryTotalsModel::rowsOf(int modelRow)
{
    // The months must match the table before rows are looked up in it. This may shorten m_totals,
    // so the range check comes afterwards; it also turns away the total row, which gives an empty
    // list.
    if (m_pending)
        updateNow();
    if (!m_table || modelRow < 0 || modelRow >= m_totals.size())
        return {};
    return categoryRows(*m_table, m_months, m_period, m_totals.at(modelRow).category);
}

void CategoryTotalsModel::scheduleUpdate(int fromRow)
{
    // Changes arriving before the queued call share it: rows 40, 12 and 90 lead to one update from
    // row 12.
    if (m_pending) {
        m_changedFrom = std::min(m_changedFrom, fromRow);
        return;
    }
    m_changedFrom = fromRow;
    m_pending = true;
    QMetaObject::invokeMethod(this, &CategoryTotalsModel::updateNow, Qt::QueuedConnection);
}

void CategoryTotalsModel::updateNow()
{
    // With nothing pending, the count starts at row 1, the first entry below the header.
    const int from = m_pending ? m_changedFrom : 1;
    // Cleared before the work, so that a change signalled from here on queues a new update instead
    // of joining one already under way.
    m_pending = false;
    if (!m_table)
        return;
    // The old months are needed beside the new ones to adjust m_sums by their difference; where
    // that returns false, the period is summed afresh.
    const QList<MonthCategories> before = m_months;
    m_months = updateCategoryMonths(*m_table, m_months, from);
    if (!updateCategorySums(m_sums, before, m_months, m_period))
        m_sums = categorySums(m_months, m_period);
    showSums();
}

void CategoryTotalsModel::showSums()
{
    // A copy is sorted because m_sums has to stay in ledger order for the next adjustment.
    QList<CategorySum> sorted = m_sums;
    sortBySize(sorted);
    // Covers just the signals sent by applyTotals; it is off again before totalsUpdated goes out.
    m_following = true;
    applyTotals(std::move(sorted));
    m_following = false;
    Q_EMIT totalsUpdated();
}

void CategoryTotalsModel::applyTotals(QList<CategorySum> next)
{
    const CategorySum nextTotal = totalOf(next);
    if (sameNames(m_totals, next)) {
        // The same 費目 in the same order: only the figures that changed. A
        // change of the total changes every share.
        const bool totalChanged = !(nextTotal == m_total);
        // Filled in ascending order, so its first and last entries bound the announced range.
        // Moving 500 from one row to another leaves the total alone and lists just those two; if
        // they are rows 1 and 4, rows 1 to 4 are announced.
        QList<int> changed;
        for (qsizetype i = 0; i < next.size(); ++i)
            if (totalChanged || !(next.at(i) == m_totals.at(i)))
                changed.append(int(i));
        // The new figures are stored before dataChanged, since views may read them back while
        // handling it.
        m_totals = std::move(next);
        m_total = nextTotal;
        if (totalChanged)
            changed.append(totalRow());
        if (!changed.isEmpty())
            Q_EMIT dataChanged(index(changed.constFirst(), ColPayments),
                               index(changed.constLast(), ColDepositShare), {Qt::DisplayRole});
        return;
    }
    // Equal sizes plus every new name found among the old ones means the same set, as long as each
    // name is listed once.
    const bool sameSet =
        m_totals.size() == next.size() &&
        std::all_of(next.begin(), next.end(), [this](const CategorySum &c) {
            return std::any_of(m_totals.begin(), m_totals.end(),
                               [&](const CategorySum &o) { return o.category == c.category; });
        });
    if (!sameSet) {
        beginResetModel();
        m_totals = std::move(next);
        m_total = nextTotal;
        endResetModel();
        return;
    }
    // The same 費目 in another order: the rows move, a selection with them.
    Q_EMIT layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // Taken while m_totals still holds the old order, which is needed to turn each old row into a
    // name.
    const QModelIndexList before = persistentIndexList();
    QModelIndexList after;
    for (const QModelIndex &index : before) {
        int row = index.row();
        // The total row keeps its number because the size is unchanged. For other rows the search
        // always succeeds, as both lists hold the same names: if row 3 overtakes row 2, an index
        // on row 3 becomes row 2 in the same column.
        if (row < totalRow()) {
            const QString &name = m_totals.at(row).category;
            row = int(std::find_if(next.begin(), next.end(),
                                   [&](const CategorySum &c) { return c.category == name; }) -
                      next.begin());
        }
        after.append(this->index(row, index.column()));
    }
    m_totals = std::move(next);
    m_total = nextTotal;
    // Has to come before layoutChanged, when views go back to their persistent indexes; otherwise
    // a selection would stay on the row number instead of following its name.
    changePersistentIndexList(before, after);
    Q_EMIT layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

} // namespace pokori
