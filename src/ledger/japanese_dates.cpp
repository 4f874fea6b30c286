#include "ledger/japanese_dates.h"

#include "ledger/posting.h"

#include <QRegularExpression>

#include <algorithm>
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

namespace {

// The era of a name or of its initial (R, H, S, T, M, either case).
const Era *eraNamed(QStringView name)
{
    static constexpr std::array<char16_t, 5> Initials{u'R', u'H', u'S', u'T', u'M'};
    for (std::size_t i = 0; i < Eras.size(); ++i) {
        if (name == QStringView(Eras[i].name) ||
            (name.size() == 1 && name[0].toUpper() == QChar(Initials[i])))
            return &Eras[i];
    }
    return nullptr;
}

std::optional<QDate> checkedDate(int year, int month, int day)
{
    const QDate date(year, month, day);
    if (!date.isValid() || date < QDate(1601, 1, 1) || date > QDate(9999, 12, 31))
        return std::nullopt;
    return date;
}

} // namespace

std::optional<QDate> readWrittenDate(QStringView text)
{
    // The stored form, as our own export writes it, needs no more.
    if (text.size() == 10 && text[4] == u'/' && text[7] == u'/') {
        const QDate date = parseDateText(text);
        if (date.isValid())
            return date;
    }
    // NFKC takes full-width digits, slashes and blanks to their plain forms
    // and the one-character era marks (㋿, ㍻) to their names.
    QString s = text.trimmed().toString();
    if (std::any_of(s.cbegin(), s.cend(), [](QChar c) { return c.unicode() >= 0x80; }))
        s = s.normalized(QString::NormalizationForm_KC).trimmed();
    // A time of day after the date: 2026/12/20 10:15.
    static const QRegularExpression time(QStringLiteral("\\s+\\d{1,2}:\\d{2}(:\\d{2})?$"));
    s.remove(time);
    if (s.size() == 8 &&
        std::all_of(s.cbegin(), s.cend(), [](QChar c) { return c >= u'0' && c <= u'9'; }))
        return checkedDate(s.left(4).toInt(), s.mid(4, 2).toInt(), s.mid(6, 2).toInt());

    static const QRegularExpression written(QStringLiteral(
        "^(令和|平成|昭和|大正|明治|[RHSTMrhstm])?\\s*(\\d{1,4}|元)\\s*([年/.-])\\s*(\\d{1,2})"
        "\\s*([月/.-])\\s*(\\d{1,2})\\s*(日)?$"));
    const QRegularExpressionMatch m = written.match(s);
    if (!m.hasMatch())
        return std::nullopt;
    const QStringView eraName = m.capturedView(1);
    const QStringView yearText = m.capturedView(2);
    const QStringView sep = m.capturedView(3);
    // 2026年12月20日 or 2026/12/20, never a mixture.
    const bool kanji = sep == u"年";
    if (kanji ? m.capturedView(5) != u"月"
              : (m.capturedView(5) != sep || !m.capturedView(7).isEmpty()))
        return std::nullopt;
    if (eraName.isEmpty()) {
        if (yearText.size() != 4)
            return std::nullopt;
        return checkedDate(yearText.toInt(), m.capturedView(4).toInt(), m.capturedView(6).toInt());
    }
    const Era *era = eraNamed(eraName);
    const int eraYear = yearText == u"元" ? 1 : yearText.toInt();
    if (!era || eraYear < 1 || yearText.size() > 2)
        return std::nullopt;
    const auto date =
        checkedDate(era->year + eraYear - 1, m.capturedView(4).toInt(), m.capturedView(6).toInt());
    if (!date)
        return std::nullopt;
    const auto in = eraYearOf(*date);
    if (!in || in->era != QStringView(era->name))
        return std::nullopt;
    return date;
}

std::optional<QDate> readTypedDate(QStringView text, QDate shown)
{
    // An input method in kana mode types ・ for the slash key, ー for the
    // minus key and 。 for the full stop.
    QString s = text.toString();
    s.replace(u'・', u'/').replace(u'ー', u'-').replace(u'。', u'.');
    if (const auto written = readWrittenDate(s))
        return written;
    if (!shown.isValid())
        return std::nullopt;
    s = s.normalized(QString::NormalizationForm_KC).trimmed();
    // The day alone (5, 05, 5日), in the month shown.
    static const QRegularExpression day(QStringLiteral("^(\\d{1,2})\\s*日?$"));
    if (const QRegularExpressionMatch m = day.match(s); m.hasMatch())
        return checkedDate(shown.year(), shown.month(), m.capturedView(1).toInt());
    // Month and day (12/5, 12-5, 12.5, 12月5日), or four digits (1205), in
    // the year shown.
    static const QRegularExpression monthDay(
        QStringLiteral("^(\\d{1,2})\\s*([/.-]|月)\\s*(\\d{1,2})\\s*(日)?$|^(\\d{2})(\\d{2})$"));
    const QRegularExpressionMatch m = monthDay.match(s);
    if (!m.hasMatch())
        return std::nullopt;
    if (m.capturedLength(5) > 0)
        return checkedDate(shown.year(), m.capturedView(5).toInt(), m.capturedView(6).toInt());
    if (m.capturedLength(4) > 0 && m.capturedView(2) != u"月")
        return std::nullopt;
    return checkedDate(shown.year(), m.capturedView(1).toInt(), m.capturedView(3).toInt());
}

} // namespace pokori
