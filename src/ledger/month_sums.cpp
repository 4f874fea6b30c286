#include "ledger/month_sums.h"

#include "ledger/balances.h"
#include "ledger/ledger_table.h"

#include <cstring>

namespace pokori {

namespace {

// Accepts ASCII digits only; QChar::isDigit would also accept full-width ones, which digitsValue
// would turn into wrong numbers.
bool isDigit(QChar c) { return c.unicode() >= u'0' && c.unicode() <= u'9'; }

int digitsValue(QStringView text)
{
    int value = 0;
    for (QChar c : text)
        value = value * 10 + (c.unicode() - u'0');
    return value;
}

} // namespace

// Checks the shape before converting, so digitsValue sees nothing but digits. "2026/02/31" gives
// February 2026, "2026/13/01" gives nothing.
std::optional<YearMonth> yearMonthOf(QStringView dateText)
{
    if (dateText.size() != 10 || dateText[4] != u'/' || dateText[7] != u'/')
        return std::nullopt;
    for (int i : {0, 1, 2, 3, 5, 6, 8, 9})
        if (!isDigit(dateText[i]))
            return std::nullopt;
    const int year = digitsValue(dateText.first(4));
    const int month = digitsValue(dateText.sliced(5, 2));
    if (month < 1 || month > 12)
        return std::nullopt;
    return YearMonth{year, month};
}

namespace {

// The usual amount, digits with or without thousands separators ("350",
// "1,000"), read in one scan; anything else goes the long way. Every month
// view reads every row's amounts when it opens.
std::optional<DecimalSum> plainWhole(QStringView text)
{
    if (text.isEmpty() || !isDigit(text.front()))
        return std::nullopt;
    qint64 whole = 0;
    int digits = 0;
    for (QChar c : text) {
        if (isDigit(c)) {
            whole = whole * 10 + (c.unicode() - u'0');
            if (++digits > 15)
                return std::nullopt;
        } else if (c != u',') {
            return std::nullopt;
        }
    }
    return DecimalSum::fromWhole(whole);
}

} // namespace

RowSums rowSums(const QString &payment, const QString &deposit)
{
    RowSums sums;
    if (const auto amount = plainWhole(deposit)) {
        sums.deposits = *amount;
        return sums;
    }
    if (deposit.isEmpty())
        if (const auto amount = plainWhole(payment)) {
            sums.payments = *amount;
            return sums;
        }
    if (const auto amount = DecimalSum::fromAmountText(deposit))
        sums.deposits = *amount;
    else
        sums.payments = DecimalSum::fromAmountText(payment).value_or(DecimalSum());
    return sums;
}

namespace {

// The months of rows from .. Rows() - 1 appended to `months`, `before` the
// balance above row `from`, balanceAt(r) the running balance after row r.
template <typename BalanceAt>
void appendMonths(const LedgerTable &table, QList<MonthSum> &months, int from, qint32 before,
                  const BalanceAt &balanceAt)
{
    const int n = table.Rows() - 1;
    for (int r = from; r <= n; ++r) {
        const YearMonth key = yearMonthOf(table.TextMatrix(r, ColDate)).value_or(YearMonth{});
        // Only the last run is compared, so rows of April, May and April give three entries.
        // Neighbouring rows with unreadable dates share the key 0/0 and form a run too.
        if (months.isEmpty() || months.last().year != key.year ||
            months.last().month != key.month) {
            MonthSum month;
            month.year = key.year;
            month.month = key.month;
            month.firstRow = r;
            month.broughtIn = before;
            months.append(month);
        }
        MonthSum &month = months.last();
        const qint32 after = balanceAt(r);
        const RowSums row =
            rowSums(table.TextMatrix(r, ColPayment), table.TextMatrix(r, ColDeposit));
        month.deposits += row.deposits;
        month.payments += row.payments;
        month.lastRow = r;
        month.carriedOut = after;
        before = after;
    }
}

// Whether a date text names the month of `runDate`, a "yyyy/mm/dd" whose
// month was read: the same "yyyy/mm" and a two-digit day.
bool sameMonthAs(const QString &date, QStringView runDate)
{
    if (date.size() != 10)
        return false;
    const QChar *d = date.constData();
    const auto isDigitAt = [d](int i) { return d[i].unicode() >= u'0' && d[i].unicode() <= u'9'; };
    return d[7] == u'/' && isDigitAt(8) && isDigitAt(9) &&
           std::memcmp(d, runDate.data(), 7 * sizeof(QChar)) == 0;
}

// appendMonths for a table that knows its running sums: the balances are
// read once a month (at its end) rather than once a row, a month's dates are
// compared with its first rather than read, and the usual amounts are added
// as whole numbers; what they give is what appendMonths gives. Every month
// view reads every row of the ledger when it opens.
void appendMonthsKnown(const LedgerTable &table, QList<MonthSum> &months, int from)
{
    const int n = table.Rows() - 1;
    const auto balanceAt = [&table](int r) {
        const RunningSums kept = table.runningSums(r);
        return static_cast<qint32>(qint64{kept.deposits} - kept.payments);
    };
    qint32 before = months.isEmpty() ? 0 : months.constLast().carriedOut;
    int r = from;
    while (r <= n) {
        const QString &first = table.TextMatrix(r, ColDate);
        const std::optional<YearMonth> dated = yearMonthOf(first);
        const YearMonth key = dated.value_or(YearMonth{});
        MonthSum month;
        month.year = key.year;
        month.month = key.month;
        month.firstRow = r;
        month.broughtIn = before;
        qint64 deposits = 0, payments = 0;
        DecimalSum otherDeposits, otherPayments;
        for (; r <= n; ++r) {
            const QString &date = table.TextMatrix(r, ColDate);
            if (r > month.firstRow) {
                const bool same = dated ? sameMonthAs(date, first) : !yearMonthOf(date).has_value();
                if (!same)
                    break;
            }
            const QString &deposit = table.TextMatrix(r, ColDeposit);
            const QString &payment = table.TextMatrix(r, ColPayment);
            if (const qint64 value = plainAmount(deposit.isEmpty() ? payment : deposit);
                value >= 0) {
                (deposit.isEmpty() ? payments : deposits) += value;
            } else {
                const RowSums row = rowSums(payment, deposit);
                otherDeposits += row.deposits;
                otherPayments += row.payments;
            }
        }
        month.lastRow = r - 1;
        month.deposits = DecimalSum::fromWhole(deposits) + otherDeposits;
        month.payments = DecimalSum::fromWhole(payments) + otherPayments;
        month.carriedOut = balanceAt(month.lastRow);
        before = month.carriedOut;
        months.append(month);
    }
}

} // namespace

std::optional<LedgerSums> computeMonthSums(const LedgerTable &table)
{
    const int n = table.Rows() - 1;
    LedgerSums sums;
    // An empty ledger is a success with empty lists, distinct from the nullopt for sums out of
    // range.
    if (n <= 0)
        return sums;

    // The balances come from the balance pass itself, so the carried balances
    // are the balance column's; the sums are of the amounts as written.
    auto balances = computeBalances(n, [&](int r) {
        return readRowAmount(table.TextMatrix(r, ColPayment), table.TextMatrix(r, ColDeposit));
    });
    if (!balances)
        return std::nullopt;
    sums.balances = std::move(*balances);

    // The balances list has no header entry, so row r is found at r - 1.
    appendMonths(table, sums.months, 1, 0, [&](int r) { return sums.balances[r - 1]; });
    return sums;
}

QList<CalendarMonth> calendarAxis(const QList<MonthSum> &months)
{
    QList<CalendarMonth> axis;
    for (int index = 0; index < months.size(); ++index) {
        const MonthSum &m = months.at(index);
        if (!axis.isEmpty() && m.year != 0 && axis.constLast().year != 0) {
            // Taken as a copy, since appending to axis below may move its elements.
            const CalendarMonth before = axis.constLast();
            YearMonth gap{before.year, before.month};
            const auto next = [&gap] {
                if (++gap.month > 12) {
                    gap.month = 1;
                    ++gap.year;
                }
            };
            // Starts one month after the previous entry. From November 2025 with balance 500 to
            // February 2026 it adds December and January, both with 500. For the same or an
            // earlier month the loop does not run.
            for (next(); gap < YearMonth{m.year, m.month}; next())
                axis.append({-1, gap.year, gap.month, before.balance});
        }
        axis.append({index, m.year, m.month, m.carriedOut});
    }
    return axis;
}

std::optional<QList<MonthSum>> updateMonthSums(const LedgerTable &table,
                                               const QList<MonthSum> &earlier, int fromRow)
{
    const int n = table.Rows() - 1;
    if (table.balancesKnownThrough() < n) {
        auto sums = computeMonthSums(table);
        if (!sums)
            return std::nullopt;
        return std::move(sums->months);
    }
    // The month that holds the row above the change may go on into it.
    QList<MonthSum> months;
    for (const MonthSum &m : earlier) {
        if (m.lastRow >= fromRow - 1 || m.lastRow >= n)
            break;
        months.append(m);
    }
    appendMonthsKnown(table, months, months.isEmpty() ? 1 : months.constLast().lastRow + 1);
    return months;
}

QList<MonthSum> monthsBetween(const QList<MonthSum> &months, YearMonth from, YearMonth to)
{
    QList<MonthSum> picked;
    for (const MonthSum &m : months) {
        const YearMonth key{m.year, m.month};
        // The year test keeps undated runs out even if `from` is 0/0. A `from` later than `to`
        // picks nothing.
        if (key.year != 0 && from <= key && key <= to)
            picked.append(m);
    }
    return picked;
}

} // namespace pokori
