#pragma once

#include "ledger/ledger_table.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace pokori {

class LedgerTable;

// How the balance pass reads one row: ColDeposit alone decides the direction.
struct RowAmount {
    bool deposit = false;
    double amount = 0.0;
};
RowAmount readRowAmount(const QString &payment, const QString &deposit);

// Running balances of rows 1 .. n, each read through rowAt(r). The two running
// sums are rounded half to even after every addition and, like the balance, must
// stay within 32-bit signed range; otherwise nothing is returned.
std::optional<QList<qint32>> computeBalances(int n, const std::function<RowAmount(int)> &rowAt);

// The balance pass over rows first .. last, each read through rowAt(r), from
// the running sums `before` of the row above `first`. Stops early, after
// fewer rows, once stopAt(r, sums) holds for the sums through row r: what
// the caller knows to follow from there is unchanged. Nothing when a sum or a
// balance leaves the 32-bit range.
struct BalanceRun {
    QStringList texts;
    QList<RunningSums> sums;
};
std::optional<BalanceRun>
computeBalanceRun(RunningSums before, int first, int last,
                  const std::function<RowAmount(int)> &rowAt,
                  const std::function<bool(int, const RunningSums &)> &stopAt = {});

// The decimal text of a balance: "-" and the digits, no leading zeros.
QString balanceText(qint32 balance);

// Brings what the table knows of its balances up to date without changing
// them, as a pass from the top would find them: the running sums of the rows
// whose balances read as the pass gives them, up to the first that does not
// (a file may hold other balances), and whether the dates are in order. The
// next edit then passes only over what it changes. Costs one pass when a file
// has just been read, nothing once the table knows every row.
void learnBalances(LedgerTable &table);

// Rewrites ColBalance of data rows 1 .. n. When a sum or a balance would leave
// the 32-bit range it writes nothing and returns false.
bool RecomputeBalances(LedgerTable &table, int n);

} // namespace pokori
