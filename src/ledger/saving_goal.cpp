/*
 * Derives balances from the ledger's rows and turns them into a saving pace. The recent saving is
 * the difference of two end-of-day balances and the days between them; goalPace sets that against
 * one goal and answers with a state and the figures that go with it. Nothing is kept between
 * calls, and row dates are compared as text.
 */
#include "ledger/saving_goal.h"

#include "ledger/decimal_sum.h"
#include "ledger/ledger_table.h"
#include "ledger/month_sums.h"

#include <cmath>

namespace pokori {

namespace {

// A date text "yyyy/mm/dd" as text compares in date order.
QString dateText(QDate day) { return day.toString(u"yyyy/MM/dd"); }

bool isDateText(QStringView text) { return yearMonthOf(text).has_value(); }

// Integer division cuts toward zero, so one is added when a remainder is left and the signs agree:
// 7 / 2 gives 4, -7 / 2 gives -3. b must not be zero.
qint64 ceilDiv(qint64 a, qint64 b) { return a / b + ((a % b != 0 && (a > 0) == (b > 0)) ? 1 : 0); }

} // namespace

qint64 balanceAtEndOf(const LedgerTable &table, QDate day)
{
    const QString last = dateText(day);
    DecimalSum balance;
    const int n = table.Rows() - 1;
    for (int r = 1; r <= n; ++r) {
        const QString &date = table.TextMatrix(r, ColDate);
        if (!isDateText(date) || date > last)
            continue;
        const RowSums row =
            rowSums(table.TextMatrix(r, ColPayment), table.TextMatrix(r, ColDeposit));
        balance += row.deposits;
        balance -= row.payments;
    }
    return std::llround(balance.toDouble());
}

RecentSaving recentSaving(const LedgerTable &table, QDate today)
{
    QString first;
    const int n = table.Rows() - 1;
    for (int r = 1; r <= n; ++r) {
        const QString &date = table.TextMatrix(r, ColDate);
        if (isDateText(date) && (first.isEmpty() || date < first))
            first = date;
    }
    const QDate firstDay = QDate::fromString(first, u"yyyy/MM/dd");
    if (!firstDay.isValid() || firstDay >= today)
        return {};
    // The later of 56 days back and the first dated day; both lie before today, so the days
    // counted are at least 1.
    const QDate start = std::max(today.addDays(-7 * PaceWeeks), firstDay);
    return RecentSaving{balanceAtEndOf(table, today) - balanceAtEndOf(table, start),
                        static_cast<int>(start.daysTo(today))};
}

GoalPace goalPace(const SavingGoal &goal, qint64 balance, const RecentSaving &saving, QDate today)
{
    GoalPace pace;
    if (balance >= goal.amount) {
        pace.state = GoalPace::State::Reached;
        return pace;
    }
    pace.left = goal.amount - balance;
    if (goal.due) {
        const qint64 days = today.daysTo(*goal.due);
        if (days <= 0) {
            pace.state = GoalPace::State::DuePassed;
            return pace;
        }
        pace.state = GoalPace::State::ByDue;
        pace.daysLeft = static_cast<int>(days);
        // 1,000 yen in 10 days is 7000 / 10 = 700 a week. With 3 days left the divisor stays 7, so
        // the week asks for 1,000, not 2,334.
        pace.perWeek = ceilDiv(pace.left * 7, std::max<qint64>(days, 7));
        // A month is 1461 / 48 days (365.25 / 12).
        if (days * 48 >= 1461)
            pace.perMonth = ceilDiv(pace.left * 1461, days * 48);
        return pace;
    }
    if (saving.days <= 0 || saving.saved <= 0) {
        pace.state = GoalPace::State::NotSaving;
        return pace;
    }
    pace.state = GoalPace::State::OnPace;
    pace.perWeek = std::max<qint64>(1, std::llround(double(saving.saved) * 7 / saving.days));
    // perWeek is at least 1, so this never divides by zero: 1,000 yen at 300 a week is 7000 / 300,
    // up to 24 days.
    pace.reachDate = today.addDays(ceilDiv(pace.left * 7, pace.perWeek));
    return pace;
}

} // namespace pokori
