#include "ledger/balances.h"

#include "ledger/amount.h"
#include "ledger/ledger_table.h"

#include <cfenv>
#include <cmath>
#include <cstdint>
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

std::optional<QList<qint32>> computeBalances(int n, const std::function<RowAmount(int)> &rowAt)
{
    Q_ASSERT(std::fegetround() == FE_TONEAREST);
    QList<qint32> balances;
    balances.reserve(n);
    std::int32_t deposits = 0;
    std::int32_t payments = 0;
    for (int r = 1; r <= n; ++r) {
        const RowAmount row = rowAt(r);
        std::int32_t &sum = row.deposit ? deposits : payments;
        const auto next = addRounded(sum, row.amount);
        if (!next)
            return std::nullopt;
        sum = *next;
        const std::int64_t balance = std::int64_t{deposits} - payments;
        if (balance < std::numeric_limits<std::int32_t>::min() ||
            balance > std::numeric_limits<std::int32_t>::max())
            return std::nullopt;
        balances.append(static_cast<qint32>(balance));
    }
    return balances;
}

std::optional<QStringList> computeBalanceTexts(int n, const std::function<RowAmount(int)> &rowAt)
{
    const auto balances = computeBalances(n, rowAt);
    if (!balances)
        return std::nullopt;
    QStringList texts;
    texts.reserve(balances->size());
    for (const qint32 balance : *balances)
        texts.append(QString::number(balance));
    return texts;
}

bool RecomputeBalances(LedgerTable &table, int n)
{
    if (n <= 0)
        return true;
    const auto texts = computeBalanceTexts(n, [&table](int r) {
        return readRowAmount(table.TextMatrix(r, ColPayment), table.TextMatrix(r, ColDeposit));
    });
    if (!texts)
        return false;
    table.setColumnTexts(ColBalance, 1, *texts);
    return true;
}

} // namespace pokori
