#include "ledger/japanese_dates.h"

#include <array>

namespace pokori {

namespace {

struct Era {
    const char16_t *name;
    int year, month, day; // the first day, in the Gregorian calendar
};

// Latest first. 明治 begins on the day of its proclamation (慶応4年9月8日,
// 1868/10/23); the later eras on the day after the previous emperor's last.
constexpr std::array<Era, 5> Eras{{
    {u"令和", 2019, 5, 1},
    {u"平成", 1989, 1, 8},
    {u"昭和", 1926, 12, 25},
    {u"大正", 1912, 7, 30},
    {u"明治", 1868, 10, 23},
}};

} // namespace

std::optional<EraYear> eraYearOf(QDate date)
{
    if (!date.isValid())
        return std::nullopt;
    for (const Era &era : Eras) {
        if (date >= QDate(era.year, era.month, era.day))
            return EraYear{QString::fromUtf16(era.name), date.year() - era.year + 1};
    }
    return std::nullopt;
}

namespace {

QString eraYearText(const EraYear &e)
{
    return e.era + (e.year == 1 ? QStringLiteral("元") : QString::number(e.year)) + u'年';
}

} // namespace

std::optional<QString> japaneseEraDate(QDate date)
{
    const auto e = eraYearOf(date);
    if (!e)
        return std::nullopt;
    return eraYearText(*e) + QString::number(date.month()) + u'月' + QString::number(date.day()) +
           u'日';
}

QString formatEntryDate(const QString &dateText, DateStyle style)
{
    if (style == DateStyle::Gregorian)
        return dateText;
    const QDate date = QDate::fromString(dateText, u"yyyy/MM/dd");
    return japaneseEraDate(date).value_or(dateText);
}

QString formatYearMonth(int year, int month, DateStyle style)
{
    if (style == DateStyle::JapaneseEra) {
        if (const auto e = eraYearOf(QDate(year, month, 1)))
            return eraYearText(*e) + QString::number(month) + u'月';
    }
    return QString::number(year) + u'年' + QString::number(month) + u'月';
}

} // namespace pokori
