#pragma once

#include <QString>
#include <QStringView>

#include <array>
#include <optional>

namespace pokori {

class LedgerTable;

// The notes and coins of a wallet, largest first (円).
inline constexpr std::array<int, 10> WalletDenominations = {10000, 5000, 2000, 1000, 500,
                                                            100,   50,   10,   5,    1};
using WalletCounts = std::array<int, WalletDenominations.size()>;

// The most of one note or coin a count takes: the whole wallet then stays far
// inside the range a balance can hold.
inline constexpr int MaxWalletCount = 9999;

// A count as typed: a whole number from 0 to MaxWalletCount, in half- or
// full-width digits, blanks around it allowed. Nothing for anything else (a
// decimal, a sign, a letter, an empty box).
std::optional<int> readWalletCount(QStringView text);

// What the counted notes and coins come to.
qint64 walletTotal(const WalletCounts &counts);

// The ledger's balance as of `dateText` ("yyyy/mm/dd"): the balance pass over
// the rows dated on or before it, in table order (entries dated later are not
// in the wallet yet). Nothing when a sum leaves the balance's range.
std::optional<qint64> balanceThrough(const LedgerTable &table, const QString &dateText);

// The one entry that makes the book agree with the wallet: a deposit when the
// wallet holds more than the book, a payment when less; no entry when they agree.
struct CashDifference {
    bool deposit = false;
    qint64 amount = 0; // 0: they agree
};
CashDifference cashDifference(qint64 counted, qint64 balance);

} // namespace pokori
