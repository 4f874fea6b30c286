/*
 * Builds the sentences about budgets and goals by filling the msg templates with amounts from
 * yenText() and days from goalDayText(). The figures come ready in BudgetUse and GoalPace; what is
 * decided here is which template fits them.
 */
#include "commands/budget_texts.h"

#include "commands/messages.h"
#include "ledger/amount_format.h"

namespace pokori {

QString yenText(const DecimalSum &amount) { return amount.groupedText(); }

QString yenText(qint64 amount) { return groupedAmount(amount); }

QString budgetStatusText(const BudgetUse &use)
{
    const DecimalSum left = use.remaining();
    // A remainder of 0 is not negative, so a budget spent exactly still gets the BudgetLeft text.
    if (left.isNegative())
        return msg::BudgetOver.arg(yenText(-left), yenText(use.budget));
    return msg::BudgetLeft.arg(yenText(left), yenText(use.budget));
}

QString goalDayText(QDate day, QDate today)
{
    if (day.year() == today.year())
        return msg::GoalDay.arg(day.month()).arg(day.day());
    return msg::GoalDayWithYear.arg(day.year()).arg(day.month()).arg(day.day());
}

QString goalText(const SavingGoal &goal, const GoalPace &pace, QDate today)
{
    const QString left = yenText(pace.left);
    switch (pace.state) {
    case GoalPace::State::Reached:
        // One arg() call with several strings fills them in a single pass, so a goal name
        // containing %2 stays as typed.
        return msg::GoalReached.arg(goal.name, yenText(goal.amount));
    case GoalPace::State::OnPace:
        return msg::GoalOnPace.arg(goal.name, left, yenText(pace.perWeek),
                                   goalDayText(pace.reachDate, today));
    case GoalPace::State::NotSaving:
        return msg::GoalNotSaving.arg(goal.name, left);
    case GoalPace::State::ByDue:
        // ByDue and DuePassed dereference goal.due, so a pace in either state needs a goal with a
        // due day.
        if (pace.perMonth > 0)
            return msg::GoalByDueMonthly.arg(goal.name, left, goalDayText(*goal.due, today),
                                             yenText(pace.perWeek), yenText(pace.perMonth));
        return msg::GoalByDueWeekly.arg(goal.name, left, goalDayText(*goal.due, today),
                                        yenText(pace.perWeek));
    case GoalPace::State::DuePassed:
        return msg::GoalDuePassed.arg(goal.name, left, goalDayText(*goal.due, today));
    }
    return QString();
}

} // namespace pokori
