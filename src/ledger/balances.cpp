#include "ledger/balances.h"

#include "ledger/amount.h"
#include "ledger/ledger_table.h"

#include <algorithm>
#include <cfenv>
#include <cmath>
#include <cstdint>
#include <iterator>
#include <limits>

namespace pokori {

namespace {

constexpr double Int32Min = std::numeric_limits<std::int32_t>::min();
constexpr double Int32Max = std::numeric_limits<std::int32_t>::max();

// sum + amount in double precision, rounded to the nearest integer with halves
// to the even neighbour; nothing when the result does not fit 32 bits.
std::optional<std::int32_t> addRounded(std::int32_t sum, double amount)
{
    const double exact = static_cast<double>(sum) + amount;
    const double rounded = std::nearbyint(exact); // FE_TONEAREST: halves go to even
    if (!(rounded >= Int32Min && rounded <= Int32Max))
        return std::nullopt; // also catches infinity and NaN
    return static_cast<std::int32_t>(rounded);
}

} // namespace

RowAmount readRowAmount(const QString &payment, const QString &deposit)
{
    if (const auto amount = readAmount(deposit))
        return {true, *amount};
    // A row with neither amount readable (only a data file brings one) counts as
    // a payment of 0; ParseAmount gives 0 for it.
    return {false, ParseAmount(payment)};
}

namespace {

// One step of the pass: the sums through a row of `row`'s amount, and its
// balance; nothing when either leaves the 32-bit range.
std::optional<qint32> addRow(RunningSums &sums, const RowAmount &row)
{
    std::int32_t &sum = row.deposit ? sums.deposits : sums.payments;
    const auto next = addRounded(sum, row.amount);
    if (!next)
        return std::nullopt;
    sum = *next;
    const std::int64_t balance = std::int64_t{sums.deposits} - sums.payments;
    if (balance < std::numeric_limits<std::int32_t>::min() ||
        balance > std::numeric_limits<std::int32_t>::max())
        return std::nullopt;
    return static_cast<qint32>(balance);
}

// The digits of a balance, written backwards from the end of an 11-unit buffer
// (at most ten digits and a sign); returns where they start.
char16_t *writeBalance(qint32 balance, char16_t *end)
{
    char16_t *p = end;
    // Negated as unsigned, so that the least 32-bit value needs no special case.
    std::uint32_t magnitude = balance < 0 ? 0u - static_cast<std::uint32_t>(balance)
                                          : static_cast<std::uint32_t>(balance);
    do {
        *--p = static_cast<char16_t>(u'0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (balance < 0)
        *--p = u'-';
    return p;
}

} // namespace

QString balanceText(qint32 balance)
{
    char16_t buffer[11];
    char16_t *const end = buffer + std::size(buffer);
    const char16_t *p = writeBalance(balance, end);
    return QString(reinterpret_cast<const QChar *>(p), end - p);
}

namespace {

// readRowAmount, with the usual rows (a plain whole deposit, or no deposit and
// a plain whole payment) read in one scan: learning reads every row of a file.
RowAmount learnRowAmount(const QString &payment, const QString &deposit)
{
    if (const auto value = readPlainWholeAmount(deposit))
        return {true, *value};
    if (deposit.isEmpty())
        if (const auto value = readPlainWholeAmount(payment))
            return {false, *value};
    return readRowAmount(payment, deposit);
}

} // namespace

void learnBalances(LedgerTable &table)
{
    table.datesInOrder();
    const int n = table.Rows() - 1;
    int r = table.balancesKnownThrough();
    if (r >= n)
        return;
    RunningSums sums = table.runningSums(r);
    QList<RunningSums> learnt;
    learnt.reserve(n - r);
    char16_t buffer[11];
    char16_t *const end = buffer + std::size(buffer);
    for (++r; r <= n; ++r) {
        const auto balance = addRow(
            sums, learnRowAmount(table.TextMatrix(r, ColPayment), table.TextMatrix(r, ColDeposit)));
        if (!balance)
            break;
        const char16_t *p = writeBalance(*balance, end);
        if (QStringView(p, end) != QStringView(table.TextMatrix(r, ColBalance)))
            break;
        learnt.append(sums);
    }
    table.learnRunningSums(learnt);
}

std::optional<BalanceRun>
computeBalanceRun(RunningSums before, int first, int last,
                  const std::function<RowAmount(int)> &rowAt,
                  const std::function<bool(int, const RunningSums &)> &stopAt)
{
    Q_ASSERT(std::fegetround() == FE_TONEAREST);
    BalanceRun run;
    const qsizetype count = std::max(0, last - first + 1);
    run.texts.reserve(count);
    run.sums.reserve(count);
    RunningSums sums = before;
    for (int r = first; r <= last; ++r) {
        const auto balance = addRow(sums, rowAt(r));
        if (!balance)
            return std::nullopt;
        if (stopAt && stopAt(r, sums))
            break;
        run.texts.append(balanceText(*balance));
        run.sums.append(sums);
    }
    return run;
}

std::optional<QList<qint32>> computeBalances(int n, const std::function<RowAmount(int)> &rowAt)
{
    Q_ASSERT(std::fegetround() == FE_TONEAREST);
    QList<qint32> balances;
    balances.reserve(n);
    RunningSums sums;
    for (int r = 1; r <= n; ++r) {
        const auto balance = addRow(sums, rowAt(r));
        if (!balance)
            return std::nullopt;
        balances.append(*balance);
    }
    return balances;
}

bool RecomputeBalances(LedgerTable &table, int n)
{
    if (n <= 0)
        return true;
    const auto run = computeBalanceRun({}, 1, n, [&table](int r) {
        return readRowAmount(table.TextMatrix(r, ColPayment), table.TextMatrix(r, ColDeposit));
    });
    if (!run)
        return false;
    table.setBalances(1, run->texts, run->sums, n);
    return true;
}

} // namespace pokori
