#pragma once

#include "ledger/budget.h"
#include "ledger/saving_goal.h"

#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>

namespace pokori {

class LedgerDocument;

// The keys the budget and the goals are kept under among the ledger's own data.
inline const QString BudgetKey = QStringLiteral("budget");
inline const QString GoalsKey = QStringLiteral("goals");

// The largest budget or goal the preferences take, in yen: far beyond any
// pocket money, and well inside the ledger's 32-bit sums.
inline constexpr qint64 MaxBudgetAmount = 99'999'999;

// A budget or goal amount as the user types it: whole yen, with or without
// thousands separators, full-width digits and a trailing 円 taken as typed by
// an input method. Nothing for an empty text, a negative or decimal amount,
// or one above MaxBudgetAmount.
std::optional<qint64> readBudgetAmount(const QString &text);

// A goal as the ledger keeps it: the goal, and the amount it was last said to
// be reached at (so that reaching it is said once, and again only when the
// user raises it and it is reached anew).
struct KeptGoal {
    SavingGoal goal;
    qint64 reachedSaidAt = 0; // 0: not said
    friend bool operator==(const KeptGoal &, const KeptGoal &) = default;
};

// The ledger's budget; an empty one where none is kept. A kept value that
// does not read (a hand-edited file) is left out item by item.
Budget ledgerBudget(const LedgerDocument &document);
// False when the ledger's data could not be written.
bool setLedgerBudget(LedgerDocument &document, const Budget &budget);

// A 費目 renamed keeps its budget: the budget kept under `from` is kept under
// `to`. False when the ledger's data could not be written.
bool renameBudgetCategory(LedgerDocument &document, const QString &from, const QString &to);

QList<KeptGoal> ledgerGoals(const LedgerDocument &document);
bool setLedgerGoals(LedgerDocument &document, const QList<KeptGoal> &goals);

// Their form among the ledger's data, and back.
QJsonValue budgetToJson(const Budget &budget);
Budget budgetFromJson(const QJsonValue &value);
QJsonValue goalsToJson(const QList<KeptGoal> &goals);
QList<KeptGoal> goalsFromJson(const QJsonValue &value);

} // namespace pokori
