#pragma once

#include <QDate>
#include <QString>
#include <QStringView>

#include <optional>

namespace pokori {

// How dates are written on the printed page and in the monthly totals.
enum class DateStyle {
    Gregorian,   // 西暦: 2026/04/01, 2026年4月
    JapaneseEra, // 和暦: 令和8年4月1日, 令和8年4月
};

// A date in the Japanese era calendar: the era's name and the year within it
// (1 is written 元年).
struct EraYear {
    QString era;
    int year = 0;
};

// The era a date falls in, from 明治 on; nothing before 明治's first day.
std::optional<EraYear> eraYearOf(QDate date);

// "令和8年4月1日", "令和元年5月1日"; nothing for a date before 明治 or invalid.
std::optional<QString> japaneseEraDate(QDate date);

// A stored date text written in the given style. A text that is not a valid
// "yyyy/mm/dd" date, or one before 明治, stays as it is.
QString formatEntryDate(const QString &dateText, DateStyle style);

// A month written in the given style: "2026年4月" or "令和8年4月". A month in
// which an era begins is named by the era of its first day.
QString formatYearMonth(int year, int month, DateStyle style);

// A date as people and banks write it: 2026/12/20, 2026-12-20, 2026.12.20,
// 2026/1/5, 20261220, 2026年12月20日, 令和8年12月20日 (令和元年 too), R8.12.20,
// H30/1/5; full-width digits and marks as the input method types them, blanks
// around it, and a time of day after a blank (as bank statements add it).
// Nothing for anything else, a day the calendar does not have, a date outside
// 1601/01/01 .. 9999/12/31, or an era's year that lies outside that era.
std::optional<QDate> readWrittenDate(QStringView text);

// A date as people type it into a date box that shows `shown`: 5 (that day
// of the month shown), 12/5, 12-5, 12.5, 12月5日 and 1205 (that day in the
// year shown), and everything readWrittenDate reads (2026/12/5, 20261205,
// R8.12.5, 令和8年12月5日); full-width digits too. Nothing for anything else,
// and nothing for digits that could be read two ways (125, 261205): a date
// is never guessed.
std::optional<QDate> readTypedDate(QStringView text, QDate shown);

} // namespace pokori
