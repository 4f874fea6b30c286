/*
 * Checks how ledger dates are written and read: stored text and year/month pairs are formatted in
 * Gregorian or Japanese era style, and free text is turned back into a QDate. Each slot ending in
 * _data fills a table, and Qt Test then runs the slot of the same name once per row, where QFETCH
 * takes the columns by name. In the two reading tests an invalid QDate in the expected column
 * means the reader has to return nothing. Rows on both sides of each era change make a start date
 * that is one day off fail.
 */
#include "ledger/japanese_dates.h"

#include <QtTest>

using namespace pokori;
using namespace Qt::StringLiterals;

class TestJapaneseDates : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test pairs the slots by name alone, so renaming a test without its _data partner leaves
    // QFETCH with no columns to read.
    void entryDate_data();
    void entryDate();
    void yearMonth_data();
    void yearMonth();
    void writtenDate_data();
    void writtenDate();
    void typedDate_data();
    void typedDate();
};

void TestJapaneseDates::entryDate_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("gregorian");
    QTest::addColumn<QString>("era");

    QTest::newRow("令和8年") << u"2026/04/01"_s << u"2026/04/01"_s << u"令和8年4月1日"_s;
    // One Gregorian year can hold two era years: 2019 is 平成31 (2019 - 1988) up to April 30 and
    // 令和元年 from the next day. A first year is written 元年, not 1年.
    QTest::newRow("平成 ends 2019/04/30")
        << u"2019/04/30"_s << u"2019/04/30"_s << u"平成31年4月30日"_s;
    QTest::newRow("令和 begins 2019/05/01, 元年")
        << u"2019/05/01"_s << u"2019/05/01"_s << u"令和元年5月1日"_s;
    QTest::newRow("令和2年") << u"2020/01/01"_s << u"2020/01/01"_s << u"令和2年1月1日"_s;
    QTest::newRow("昭和 ends 1989/01/07")
        << u"1989/01/07"_s << u"1989/01/07"_s << u"昭和64年1月7日"_s;
    QTest::newRow("平成 begins 1989/01/08")
        << u"1989/01/08"_s << u"1989/01/08"_s << u"平成元年1月8日"_s;
    QTest::newRow("大正 ends 1926/12/24")
        << u"1926/12/24"_s << u"1926/12/24"_s << u"大正15年12月24日"_s;
    QTest::newRow("昭和 begins 1926/12/25")
        << u"1926/12/25"_s << u"1926/12/25"_s << u"昭和元年12月25日"_s;
    QTest::newRow("明治 ends 1912/07/29")
        << u"1912/07/29"_s << u"1912/07/29"_s << u"明治45年7月29日"_s;
    QTest::newRow("大正 begins 1912/07/30")
        << u"1912/07/30"_s << u"1912/07/30"_s << u"大正元年7月30日"_s;
    QTest::newRow("明治 begins 1868/10/23")
        << u"1868/10/23"_s << u"1868/10/23"_s << u"明治元年10月23日"_s;
    // The day before the earliest era has no era name, so the era style gives the stored text back
    // instead of an empty string.
    QTest::newRow("before 明治 stays as stored")
        << u"1868/10/22"_s << u"1868/10/22"_s << u"1868/10/22"_s;
    // Text that is no real day also passes through unchanged in both styles, so a bad stored value
    // stays visible in the ledger.
    QTest::newRow("no such day stays as stored")
        << u"2026/02/30"_s << u"2026/02/30"_s << u"2026/02/30"_s;
    QTest::newRow("not a date stays as stored") << u"きのう"_s << u"きのう"_s << u"きのう"_s;
    // QString compares a null and an empty string as equal, so this row accepts either as the
    // result.
    QTest::newRow("empty") << QString() << QString() << QString();
}

void TestJapaneseDates::entryDate()
{
    QFETCH(QString, text);
    QFETCH(QString, gregorian);
    QFETCH(QString, era);
    QCOMPARE(formatEntryDate(text, DateStyle::Gregorian), gregorian);
    QCOMPARE(formatEntryDate(text, DateStyle::JapaneseEra), era);
}

void TestJapaneseDates::yearMonth_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("month");
    QTest::addColumn<QString>("gregorian");
    QTest::addColumn<QString>("era");

    QTest::newRow("2026/04") << 2026 << 4 << u"2026年4月"_s << u"令和8年4月"_s;
    QTest::newRow("2019/04") << 2019 << 4 << u"2019年4月"_s << u"平成31年4月"_s;
    QTest::newRow("2019/05") << 2019 << 5 << u"2019年5月"_s << u"令和元年5月"_s;
    // A month in which an era begins goes by the era of its first day.
    QTest::newRow("1989/01") << 1989 << 1 << u"1989年1月"_s << u"昭和64年1月"_s;
    QTest::newRow("1989/02") << 1989 << 2 << u"1989年2月"_s << u"平成元年2月"_s;
    // 明治 begins on October 23, so the first day of this month has no era and the era style falls
    // back to the Gregorian form.
    QTest::newRow("1868/10 before 明治's first day")
        << 1868 << 10 << u"1868年10月"_s << u"1868年10月"_s;
}

void TestJapaneseDates::yearMonth()
{
    QFETCH(int, year);
    QFETCH(int, month);
    QFETCH(QString, gregorian);
    QFETCH(QString, era);
    QCOMPARE(formatYearMonth(year, month, DateStyle::Gregorian), gregorian);
    QCOMPARE(formatYearMonth(year, month, DateStyle::JapaneseEra), era);
}

void TestJapaneseDates::writtenDate_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDate>("date"); // invalid: not a date
    const QDate d(2026, 12, 20);
    QTest::newRow("slashes") << u"2026/12/20"_s << d;
    QTest::newRow("hyphens") << u"2026-12-20"_s << d;
    QTest::newRow("points") << u"2026.12.20"_s << d;
    // One-digit months and days are accepted only because marks separate them; a date without
    // marks needs its full eight digits.
    QTest::newRow("one digit") << u"2026/1/5"_s << QDate(2026, 1, 5);
    QTest::newRow("eight digits") << u"20261220"_s << d;
    QTest::newRow("kanji") << u"2026年12月20日"_s << d;
    QTest::newRow("kanji without day mark") << u"2026年1月5"_s << QDate(2026, 1, 5);
    QTest::newRow("full-width") << u"２０２６／１２／２０"_s << d;
    // Blanks at the ends and a time of day after the date are dropped, not taken as a reason to
    // refuse.
    QTest::newRow("blanks and a time") << u"  2026/12/20 10:15:00 "_s << d;
    QTest::newRow("reiwa") << u"令和8年12月20日"_s << d;
    QTest::newRow("reiwa full-width") << u"令和８年１２月２０日"_s << d;
    QTest::newRow("reiwa initial") << u"R8.12.20"_s << d;
    QTest::newRow("reiwa initial, lower case, slashes") << u"r08/12/20"_s << d;
    QTest::newRow("reiwa mark") << u"㋿8年12月20日"_s << d;
    QTest::newRow("first year") << u"令和元年5月1日"_s << QDate(2019, 5, 1);
    // Era years convert by a fixed offset: 平成30 is 30 + 1988 = 2018.
    QTest::newRow("heisei") << u"H30.1.5"_s << QDate(2018, 1, 5);
    QTest::newRow("heisei last day") << u"平成31年4月30日"_s << QDate(2019, 4, 30);
    // An era date must lie within its era. 平成31 would be 2019, but May 1 of that year already
    // belongs to 令和, so the text is refused and not converted.
    QTest::newRow("heisei after its end") << u"平成31年5月1日"_s << QDate();
    QTest::newRow("reiwa before its start") << u"令和元年4月30日"_s << QDate();
    QTest::newRow("showa") << u"S64.1.7"_s << QDate(1989, 1, 7);
    QTest::newRow("no such day") << u"2026/2/30"_s << QDate();
    // Both separators have to be of the same kind; the next row holds kanji marks and slashes to
    // the same rule.
    QTest::newRow("mixed marks") << u"2026/12-20"_s << QDate();
    QTest::newRow("kanji and slash") << u"2026年12/20"_s << QDate();
    QTest::newRow("two-digit year") << u"26/12/20"_s << QDate();
    QTest::newRow("before 1601") << u"1600/12/31"_s << QDate();
    QTest::newRow("words") << u"お年玉"_s << QDate();
    QTest::newRow("empty") << u""_s << QDate();
    // Seven digits are ambiguous: 2026122 could be 2026/1/22 or 2026/12/2.
    QTest::newRow("seven digits") << u"2026122"_s << QDate();
    QTest::newRow("unknown era initial") << u"X8.12.20"_s << QDate();
}

void TestJapaneseDates::writtenDate()
{
    QFETCH(QString, text);
    QFETCH(QDate, date);
    const std::optional<QDate> read = readWrittenDate(text);
    // This comparison comes first: it fails the row when a date was read where none was expected,
    // or the reverse. After it, a value in read means that date is valid too.
    QCOMPARE(read.has_value(), date.isValid());
    if (read)
        QCOMPARE(*read, date);
}

void TestJapaneseDates::typedDate_data()
{
    QTest::addColumn<QDate>("shown");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDate>("date"); // invalid: refused
    // The date shown supplies whatever the typed text leaves out: year and month for a lone day,
    // the year for month and day.
    const QDate shown(2026, 12, 20);
    const QDate d(2026, 12, 5);
    QTest::newRow("day") << shown << u"5"_s << d;
    QTest::newRow("day with a zero") << shown << u"05"_s << d;
    QTest::newRow("day, two digits") << shown << u"31"_s << QDate(2026, 12, 31);
    QTest::newRow("day, full-width") << shown << u"５"_s << d;
    QTest::newRow("day with 日") << shown << u"5日"_s << d;
    QTest::newRow("day in the month shown, not today's")
        << QDate(2003, 8, 15) << u"5"_s << QDate(2003, 8, 5);
    // February 2026 has 28 days, so 30 is refused and does not roll over into March.
    QTest::newRow("day the month shown does not have") << QDate(2026, 2, 1) << u"30"_s << QDate();
    QTest::newRow("day 0") << shown << u"0"_s << QDate();
    QTest::newRow("day 32") << shown << u"32"_s << QDate();
    QTest::newRow("month/day") << shown << u"12/5"_s << d;
    QTest::newRow("month-day") << shown << u"12-5"_s << d;
    QTest::newRow("month.day") << shown << u"12.5"_s << d;
    QTest::newRow("month/day in the year shown")
        << QDate(2003, 8, 15) << u"1/5"_s << QDate(2003, 1, 5);
    QTest::newRow("month/day, full-width") << shown << u"１２／５"_s << d;
    // The middle dot here and the long vowel mark in the next row count as separators between
    // month and day, like the slash and the hyphen.
    QTest::newRow("month/day, kana mode marks") << shown << u"１２・５"_s << d;
    QTest::newRow("month-day, kana mode minus") << shown << u"１２ー５"_s << d;
    QTest::newRow("月日") << shown << u"12月5日"_s << d;
    QTest::newRow("月日 without 日") << shown << u"12月5"_s << d;
    // Four digits are always two for the month and two for the day, so 1205 is 12/05 and January
    // needs its zero, as in 0105.
    QTest::newRow("four digits") << shown << u"1205"_s << d;
    QTest::newRow("four digits, full-width") << shown << u"１２０５"_s << d;
    QTest::newRow("four digits, January") << shown << u"0105"_s << QDate(2026, 1, 5);
    QTest::newRow("year/month/day") << shown << u"2026/12/5"_s << d;
    QTest::newRow("another year") << shown << u"2025/12/5"_s << QDate(2025, 12, 5);
    QTest::newRow("eight digits") << shown << u"20261205"_s << d;
    QTest::newRow("eight digits, full-width") << shown << u"２０２６１２０５"_s << d;
    QTest::newRow("era initial") << shown << u"R8.12.5"_s << d;
    QTest::newRow("era name") << shown << u"令和8年12月5日"_s << d;
    QTest::newRow("era name, full-width") << shown << u"令和８年１２月５日"_s << d;
    QTest::newRow("blanks around") << shown << u" 12/5 "_s << d;
    QTest::newRow("three digits could be 1/25 or 12/5") << shown << u"125"_s << QDate();
    QTest::newRow("six digits could be two ways") << shown << u"261205"_s << QDate();
    QTest::newRow("month 13") << shown << u"13/5"_s << QDate();
    QTest::newRow("four digits, month 13") << shown << u"1305"_s << QDate();
    QTest::newRow("no such day") << shown << u"2/30"_s << QDate();
    QTest::newRow("mixed marks") << shown << u"12/5日"_s << QDate();
    QTest::newRow("the old //5") << shown << u"//5"_s << QDate();
    QTest::newRow("words") << shown << u"きのう"_s << QDate();
    QTest::newRow("letters") << shown << u"abc"_s << QDate();
    QTest::newRow("empty") << shown << u""_s << QDate();
    QTest::newRow("blank") << shown << u"  "_s << QDate();
    // A leading hyphen is neither skipped nor taken as a separator with the month left out, so
    // this does not become day 5.
    QTest::newRow("negative") << shown << u"-5"_s << QDate();
}

void TestJapaneseDates::typedDate()
{
    QFETCH(QDate, shown);
    QFETCH(QString, text);
    QFETCH(QDate, date);
    const std::optional<QDate> read = readTypedDate(text, shown);
    QCOMPARE(read.has_value(), date.isValid());
    if (read)
        QCOMPARE(*read, date);
}

// The test class is declared in a .cpp file, so its moc output has to be included here, after the
// class. The main made by this macro creates no application object, which these tests do not need.
QTEST_APPLESS_MAIN(TestJapaneseDates)
#include "tst_japanese_dates.moc"
