#include "ledger/repeat_schedule.h"

#include <algorithm>

namespace pokori {

bool isValidRule(const RepeatRule &rule)
{
    if (rule.every == RepeatEvery::Month)
        return rule.day >= 1 && rule.day <= 31;
    return rule.day >= 1 && rule.day <= 7;
}

QDate monthlyDueDate(int year, int month, int day)
{
    const QDate first(year, month, 1);
    if (!first.isValid())
        return QDate();
    return QDate(year, month, std::clamp(day, 1, first.daysInMonth()));
}

QList<QDate> dueDates(const RepeatRule &rule, const QDate &after, const QDate &through, int limit)
{
    QList<QDate> dates;
    if (!isValidRule(rule) || !after.isValid() || !through.isValid() || after >= through ||
        limit <= 0)
        return dates;
    if (rule.every == RepeatEvery::Week) {
        // The first such weekday after `after`, then every seventh day.
        QDate date = after.addDays((rule.day - after.dayOfWeek() + 7) % 7);
        if (date == after)
            date = date.addDays(7);
        for (; date <= through && dates.size() < limit; date = date.addDays(7))
            dates.append(date);
        return dates;
    }
    // Month by month from the month of `after`: each month's day is counted
    // afresh from the rule, so a 31st stays the 31st after a short month.
    int year = after.year();
    int month = after.month();
    for (;;) {
        const QDate date = monthlyDueDate(year, month, rule.day);
        if (!date.isValid() || date > through || dates.size() >= limit)
            break;
        if (date > after)
            dates.append(date);
        if (++month > 12) {
            month = 1;
            ++year;
        }
    }
    return dates;
}

} // namespace pokori
