/*
 * Presents the ledger's sums by month as table rows, with a total as the last row. Signals of the
 * ledger table reach scheduleUpdate(), which gathers them into one queued updateNow(); that has
 * the sums brought up to date and hands the new list to applyMonths(). There the new list is
 * compared with the one shown, and replaceRange() inserts and removes rows where the months
 * differ, so that views keep their place. Changed figures are announced once the rows stand in
 * their final order, and monthsUpdated() comes last, when m_months and m_total agree.
 */
#include "ui/months/monthly_totals_model.h"

#include "ledger/amount_format.h"
#include "ledger/ledger_table.h"
#include "ui/months/totals_cells.h"

#include <QColor>
#include <QFont>
#include <QMetaObject>

#include <algorithm>
#include <vector>

namespace pokori {

namespace {

const QString TotalText = QStringLiteral("合計");
const QString NoDateText = QStringLiteral("日付不明");

// Decides whether a row is kept in an update: a month with new figures is still the same row.
bool sameMonth(const MonthSum &a, const MonthSum &b)
{
    return a.year == b.year && a.month == b.month;
}

// What a row shows; the rows it stands for are not shown.
bool sameFigures(const MonthSum &a, const MonthSum &b)
{
    return a.deposits == b.deposits && a.payments == b.payments && a.carriedOut == b.carriedOut;
}

MonthSum totalOf(const QList<MonthSum> &months)
{
    // Deposits and payments add up, but the balance is a running figure, so the last month's
    // stands for the whole: balances of 500 and then 700 give 700, not 1,200. An empty list leaves
    // the total as constructed.
    MonthSum total;
    for (const MonthSum &m : months) {
        total.deposits += m.deposits;
        total.payments += m.payments;
    }
    if (!months.isEmpty()) {
        total.firstRow = months.constFirst().firstRow;
        total.lastRow = months.constLast().lastRow;
        total.carriedOut = months.constLast().carriedOut;
    }
    return total;
}

// Beyond this many cells the matching of two runs of months is not worth its
// memory; the old run is then replaced whole. Edits touch one or two months,
// so only a file read out of date order could come near it.
constexpr qsizetype MaxMatchCells = 1 << 20;

} // namespace

MonthlyTotalsModel::MonthlyTotalsModel(LedgerTable &table, QObject *parent)
    : QAbstractTableModel(parent), m_table(&table)
{
    connect(&table, &LedgerTable::rowsInserted, this,
            [this](int first, int) { scheduleUpdate(first); });
    connect(&table, &LedgerTable::rowsRemoved, this,
            [this](int first, int) { scheduleUpdate(first); });
    connect(&table, &LedgerTable::cellsChanged, this,
            [this](int top, int left, int bottom, int right) {
                // The description plays no part in the sums; the header row is
                // never a month.
                if (bottom >= 1 && !(left == ColDetail && right == ColDetail))
                    scheduleUpdate(std::max(top, 1));
            });
    // From the table's kept running sums, where it has them.
    const auto months = updateMonthSums(table, {}, 1);
    // Without a result the list stays empty, and the flag makes the next update start from an
    // empty list too.
    m_summable = months.has_value();
    if (months)
        m_months = *months;
    m_total = totalOf(m_months);
}

int MonthlyTotalsModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : totalRow() + 1;
}

int MonthlyTotalsModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QString MonthlyTotalsModel::monthText(const MonthSum &month) const
{
    // Year 0 marks the entries without a usable date, which have no year and month to format.
    if (month.year == 0)
        return NoDateText;
    return formatYearMonth(month.year, month.month, m_dateStyle);
}

QString MonthlyTotalsModel::amountCell(const MonthSum &month, int column) const
{
    switch (column) {
    case ColDeposits:
        return month.deposits.groupedText();
    case ColPayments:
        return month.payments.groupedText();
    case ColDifference:
        // Worked out for the cell and not stored, so the total row's difference follows from its
        // own two sums.
        return (month.deposits - month.payments).groupedText();
    case ColBalance:
        return groupedAmount(month.carriedOut);
    default:
        return {};
    }
}

QVariant MonthlyTotalsModel::data(const QModelIndex &index, int role) const
{
    // The row is checked as well as validity, since an index held from before a removal may point
    // past the end.
    if (!index.isValid() || index.row() >= rowCount() || index.column() >= ColumnCount)
        return {};
    const bool total = index.row() == totalRow();
    switch (role) {
    case Qt::DisplayRole: {
        if (index.column() == ColMonth)
            return total ? TotalText : monthText(m_months.at(index.row()));
        return amountCell(total ? m_total : m_months.at(index.row()), index.column());
    }
    case Qt::TextAlignmentRole:
        return QVariant::fromValue(Qt::AlignVCenter |
                                   (index.column() == ColMonth ? Qt::AlignLeft : Qt::AlignRight));
    case Qt::ForegroundRole: {
        // Below zero in red, as cash books mark a shortfall.
        if (index.column() == ColMonth)
            return {};
        const MonthSum &m = total ? m_total : m_months.at(index.row());
        const bool negative = index.column() == ColDeposits   ? m.deposits.isNegative()
                              : index.column() == ColPayments ? m.payments.isNegative()
                              : index.column() == ColBalance
                                  ? m.carriedOut < 0
                                  : (m.deposits - m.payments).isNegative();
        return totals_cells::shortfallColour(negative);
    }
    case Qt::AccessibleTextRole:
        return totals_cells::accessibleText(index, ColMonth);
    case Qt::FontRole:
        return totals_cells::totalRowFont(total);
    default:
        return {};
    }
}

QVariant MonthlyTotalsModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    static const QStringList headers = {QStringLiteral("年月"), QStringLiteral("入金合計"),
                                        QStringLiteral("支払合計"), QStringLiteral("差引"),
                                        QStringLiteral("月末残高")};
    return totals_cells::header(headers, section, orientation, role);
}

Qt::ItemFlags MonthlyTotalsModel::flags(const QModelIndex &index) const
{
    return totals_cells::cellFlags(index);
}

void MonthlyTotalsModel::setDateStyle(DateStyle style)
{
    if (style == m_dateStyle)
        return;
    m_dateStyle = style;
    // Only the month names depend on the style; the range ends one row above the total, whose
    // label stays the same.
    if (!m_months.isEmpty())
        Q_EMIT dataChanged(index(0, ColMonth), index(totalRow() - 1, ColMonth), {Qt::DisplayRole});
    // The sums are unchanged, but listeners that write month names themselves, such as the chart's
    // axis, must fetch them again.
    Q_EMIT monthsUpdated();
}

void MonthlyTotalsModel::scheduleUpdate(int fromRow)
{
    // An update is already queued, so only its starting row is widened: changes at rows 40 and
    // then 12 lead to one run from row 12.
    if (m_pending) {
        m_changedFrom = std::min(m_changedFrom, fromRow);
        return;
    }
    m_changedFrom = fromRow;
    m_pending = true;
    // Queued, so the sums are worked out after the current edit returns to the event loop, not
    // once for every signal it sends.
    QMetaObject::invokeMethod(this, &MonthlyTotalsModel::updateNow, Qt::QueuedConnection);
}

void MonthlyTotalsModel::updateNow()
{
    // Called with nothing pending, it starts from row 1, the first below the header.
    const int from = m_pending ? m_changedFrom : 1;
    // Cleared before the work, so that a change reported during the announcements below queues a
    // new update instead of being lost.
    m_pending = false;
    if (!m_table)
        return;
    auto months = updateMonthSums(*m_table, m_summable ? m_months : QList<MonthSum>{}, from);
    m_summable = months.has_value();
    m_following = true;
    // No result empties the model down to its total row.
    applyMonths(months ? std::move(*months) : QList<MonthSum>{});
    m_following = false;
    Q_EMIT monthsUpdated();
}

// Turns m_months into the new list with as few row changes as the matching finds. With January,
// February, April shown and March added, the prefix is 2 and the suffix 1, so replaceRange() gets
// an empty old run and inserts March at row 2.
void MonthlyTotalsModel::applyMonths(QList<MonthSum> next)
{
    // Kept for the comparisons, as m_months is changed in place from here on.
    const QList<MonthSum> old = m_months;
    // The total as it will stand, already while the rows are announced.
    const MonthSum oldTotal = m_total;
    m_total = totalOf(next);
    const qsizetype oldN = old.size(), newN = next.size();

    // The months before and after the change stay where they are.
    qsizetype prefix = 0;
    while (prefix < oldN && prefix < newN && sameMonth(old[prefix], next[prefix]))
        ++prefix;
    qsizetype suffix = 0;
    // Bounded by what the prefix left, so that no month counts for both ends: from one January to
    // two in a row, the prefix takes the old one and the suffix stays 0.
    while (suffix < oldN - prefix && suffix < newN - prefix &&
           sameMonth(old[oldN - 1 - suffix], next[newN - 1 - suffix]))
        ++suffix;

    QList<int> changed;
    for (qsizetype i = 0; i < prefix; ++i) {
        if (!sameFigures(old[i], next[i]))
            changed.append(static_cast<int>(i));
        // Stored even when the figures are equal, because the ledger rows a month stands for may
        // have moved.
        m_months[i] = next[i];
    }
    replaceRange(static_cast<int>(prefix), old.mid(prefix, oldN - prefix - suffix),
                 next.mid(prefix, newN - prefix - suffix), changed);
    // replaceRange() has brought the list to its new length, so the suffix is addressed by its new
    // positions.
    for (qsizetype k = 0; k < suffix; ++k) {
        const qsizetype from = oldN - suffix + k, to = newN - suffix + k;
        if (!sameFigures(old[from], next[to]))
            changed.append(static_cast<int>(to));
        m_months[to] = next[to];
    }
    Q_ASSERT(m_months.size() == newN);

    if (!sameFigures(oldTotal, m_total))
        changed.append(totalRow());

    std::sort(changed.begin(), changed.end());
    // Neighbouring rows share one signal, which needs the ascending order: rows 3, 4 and 7 give
    // one for 3 to 4 and one for 7. The month column is left out, as a kept row keeps its month.
    for (qsizetype i = 0; i < changed.size();) {
        qsizetype j = i;
        while (j + 1 < changed.size() && changed[j + 1] == changed[j] + 1)
            ++j;
        Q_EMIT dataChanged(index(changed[i], ColDeposits), index(changed[j], ColBalance),
                           {Qt::DisplayRole});
        i = j + 1;
    }
}

// Turns the run of months at `at` from oldRun into newRun: the months both runs
// share (the longest common run of months, in order) are kept, the others
// removed or inserted, each contiguous block in one announcement.
void MonthlyTotalsModel::replaceRange(int at, const QList<MonthSum> &oldRun,
                                      const QList<MonthSum> &newRun, QList<int> &changed)
{
    const qsizetype a = oldRun.size(), b = newRun.size();
    if (a == 0 && b == 0)
        return;

    enum class Step { Keep, Remove, Insert };
    std::vector<Step> steps;
    // The table has one row and one column more than the runs, so two runs of 1,023 months need
    // 1,024 × 1,024 cells, exactly the limit, and are still matched.
    if (a > 0 && b > 0 && (a + 1) * (b + 1) <= MaxMatchCells) {
        // common[i][j]: length of the longest common run of oldRun[i..] and newRun[j..].
        std::vector<int> common(static_cast<std::size_t>((a + 1) * (b + 1)), 0);
        const auto at2 = [&](qsizetype i, qsizetype j) -> int & {
            return common[static_cast<std::size_t>(i * (b + 1) + j)];
        };
        // Filled from the end, since a cell reads its neighbours below and to the right; the extra
        // row and column of zeros stand for a run that is used up.
        for (qsizetype i = a - 1; i >= 0; --i)
            for (qsizetype j = b - 1; j >= 0; --j)
                at2(i, j) = sameMonth(oldRun[i], newRun[j])
                                ? at2(i + 1, j + 1) + 1
                                : std::max(at2(i + 1, j), at2(i, j + 1));
        qsizetype i = 0, j = 0;
        while (i < a || j < b) {
            if (i < a && j < b && sameMonth(oldRun[i], newRun[j]) &&
                at2(i, j) == at2(i + 1, j + 1) + 1) {
                steps.push_back(Step::Keep);
                ++i;
                ++j;
            } else if (i < a && (j == b || at2(i + 1, j) >= at2(i, j + 1))) {
                // A tie removes before it inserts, which keeps the blocks whole: March, April
                // replaced by May, June gives two removals and then two insertions, so two
                // announcements instead of four.
                steps.push_back(Step::Remove);
                ++i;
            } else {
                steps.push_back(Step::Insert);
                ++j;
            }
        }
    } else {
        steps.assign(static_cast<std::size_t>(a), Step::Remove);
        steps.insert(steps.end(), static_cast<std::size_t>(b), Step::Insert);
    }

    // The row counts in m_months as it stands at that moment, while i and j count in the old and
    // new runs. Removing leaves the row where it is, since the following months move up to it;
    // keeping and inserting move it on.
    int row = at;
    qsizetype i = 0, j = 0;
    for (std::size_t s = 0; s < steps.size();) {
        std::size_t e = s;
        while (e + 1 < steps.size() && steps[e + 1] == steps[s])
            ++e;
        const int count = static_cast<int>(e - s + 1);
        switch (steps[s]) {
        case Step::Keep:
            for (int k = 0; k < count; ++k, ++row, ++i, ++j) {
                if (!sameFigures(oldRun[i], newRun[j]))
                    changed.append(row);
                m_months[row] = newRun[j];
            }
            break;
        case Step::Remove:
            // Qt requires the list to change between the begin and end calls, with the row numbers
            // as they are before the removal.
            beginRemoveRows({}, row, row + count - 1);
            m_months.remove(row, count);
            endRemoveRows();
            i += count;
            break;
        case Step::Insert:
            beginInsertRows({}, row, row + count - 1);
            for (int k = 0; k < count; ++k)
                m_months.insert(row + k, newRun[j + k]);
            endInsertRows();
            row += count;
            j += count;
            break;
        }
        s = e + 1;
    }
}

} // namespace pokori
