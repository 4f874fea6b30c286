#pragma once

#include <QDate>
#include <QList>

namespace pokori {

// How often a repeated entry (the monthly allowance, a weekly magazine) falls due.
enum class RepeatEvery { Month, Week };

struct RepeatRule {
    RepeatEvery every = RepeatEvery::Month;
    // Month: the day of the month, 1 to 31; a month without that day has it
    // on its last day. Week: the weekday, 1 (Monday) to 7 (Sunday), as Qt counts.
    int day = 1;
    friend bool operator==(const RepeatRule &, const RepeatRule &) = default;
};

// Whether the day fits the rule's kind.
bool isValidRule(const RepeatRule &rule);

// The day of year/month on which a monthly rule for `day` falls: that day, or
// the month's last day when the month is shorter (the 31st is the 30th in
// April, the 28th or 29th in February).
QDate monthlyDueDate(int year, int month, int day);

// The dates on which the rule falls due after `after` and on or before
// `through`, earliest first; at most `limit` of them (the earliest). Nothing
// for an invalid rule or dates.
QList<QDate> dueDates(const RepeatRule &rule, const QDate &after, const QDate &through,
                      int limit = 1000);

} // namespace pokori
