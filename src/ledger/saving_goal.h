#pragma once

#include <QDate>
#include <QString>
#include <QtGlobal>

#include <optional>

namespace pokori {

class LedgerTable;

// Something the user saves for: ゲーム機, 30,000円, perhaps by a day.
struct SavingGoal {
    QString name;
    qint64 amount = 0;        // whole yen, above zero
    std::optional<QDate> due; // the day it is wanted by, if any
    friend bool operator==(const SavingGoal &, const SavingGoal &) = default;
};

// The weeks the saving pace is taken over: long enough that one big purchase
// or one allowance does not swing it, short enough to follow a change of habit.
inline constexpr int PaceWeeks = 8;

// What the ledger saved lately: the balance at the end of `today` less the
// balance at the end of the day PaceWeeks weeks before, over those days. A
// ledger younger than that is taken from the end of its first day (so an
// opening balance written on the first day is not taken for saving), over
// the days since.
struct RecentSaving {
    qint64 saved = 0; // yen, negative when more went out than came in
    int days = 0;     // 0 when the ledger has no entry dated before today
};

// The balance at the end of a day: the deposits less the payments of every
// data row dated on or before it, in whole yen. Rows without a readable date
// are left out; rows written ahead for later days do not count yet.
qint64 balanceAtEndOf(const LedgerTable &table, QDate day);

RecentSaving recentSaving(const LedgerTable &table, QDate today);

// Where a goal stands and what it takes to reach it.
struct GoalPace {
    enum class State {
        Reached,   // the balance is at or above the amount
        OnPace,    // no day given, saving: `perWeek` a week reaches it on `reachDate`
        NotSaving, // no day given, and the ledger saved nothing lately (or has no history)
        ByDue,     // a day given: `perWeek` a week (`perMonth` a month) reaches it on time
        DuePassed, // the day given is today or gone, and the amount not reached
    };
    State state = State::NotSaving;
    qint64 left = 0;     // yen still missing (0 when reached)
    qint64 perWeek = 0;  // OnPace: the recent weekly saving; ByDue: needed a week
    qint64 perMonth = 0; // ByDue: needed a month, when a month or more is left (else 0)
    QDate reachDate;     // OnPace
    int daysLeft = 0;    // ByDue: days from today to the day given
};

// The pace of one goal, with `balance` the balance at the end of today.
//
// Without a day: the weekly saving is the recent net saving over its days,
// scaled to a week and rounded to whole yen (at least 1円 when anything was
// saved), and the goal is reached on the day the missing amount is saved at
// that weekly amount (today plus the whole days it takes, rounded up).
// With a day: what must be saved each week (each month of 365.25 / 12 days)
// from today to reach it on that day, rounded up to whole yen; the weekly
// amount counts at least one week, the monthly one is given only when at
// least a month is left.
GoalPace goalPace(const SavingGoal &goal, qint64 balance, const RecentSaving &saving, QDate today);

} // namespace pokori
