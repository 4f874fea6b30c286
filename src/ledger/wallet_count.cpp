/*
 * Brings counted cash and the ledger to comparable amounts: typed counts become numbers, numbers a
 * total, dated rows a book balance, and two amounts one difference with its direction. The
 * functions share no state and do not call one another.
 */
#include "ledger/wallet_count.h"

#include "ledger/balances.h"
#include "ledger/ledger_table.h"

#include <QList>

namespace pokori {

std::optional<int> readWalletCount(QStringView text)
{
    const QStringView core = text.trimmed();
    if (core.isEmpty())
        return std::nullopt;
    qint64 value = 0;
    for (QChar c : core) {
        int digit = -1;
        if (c >= u'0' && c <= u'9')
            digit = c.unicode() - u'0';
        else if (c >= QChar(0xFF10) && c <= QChar(0xFF19)) // ０ .. ９
            digit = c.unicode() - 0xFF10;
        if (digit < 0)
            return std::nullopt;
        value = value * 10 + digit;
        // Tested after every digit, so value never passes 99,999 and a long input cannot overflow.
        // Leading zeros are accepted: 0005 reads as 5.
        if (value > MaxWalletCount)
            return std::nullopt;
    }
    return static_cast<int>(value);
}

qint64 walletTotal(const WalletCounts &counts)
{
    qint64 total = 0;
    for (std::size_t i = 0; i < counts.size(); ++i)
        total += qint64(WalletDenominations[i]) * counts[i];
    return total;
}

std::optional<qint64> balanceThrough(const LedgerTable &table, const QString &dateText)
{
    QList<int> rows;
    for (int r = 1; r < table.Rows(); ++r)
        if (QStringView(table.TextMatrix(r, ColDate)).compare(dateText) <= 0)
            rows.append(r);
    if (rows.isEmpty())
        return 0;
    // The callback's i counts from 1, hence i - 1 into the picked rows. rows is not empty here,
    // and the last balance is the one wanted.
    const auto balances = computeBalances(static_cast<int>(rows.size()), [&](int i) {
        const int r = rows.at(i - 1);
        return readRowAmount(table.TextMatrix(r, ColPayment), table.TextMatrix(r, ColDeposit));
    });
    if (!balances)
        return std::nullopt;
    return balances->constLast();
}

CashDifference cashDifference(qint64 counted, qint64 balance)
{
    CashDifference d;
    d.deposit = counted > balance;
    d.amount = counted > balance ? counted - balance : balance - counted;
    return d;
}

} // namespace pokori
