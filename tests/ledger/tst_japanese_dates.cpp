#include "ledger/japanese_dates.h"

#include <QtTest>

using namespace pokori;
using namespace Qt::StringLiterals;

class TestJapaneseDates : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void entryDate_data();
    void entryDate();
    void yearMonth_data();
    void yearMonth();
};

void TestJapaneseDates::entryDate_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("gregorian");
    QTest::addColumn<QString>("era");

    QTest::newRow("令和8年") << u"2026/04/01"_s << u"2026/04/01"_s << u"令和8年4月1日"_s;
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
    QTest::newRow("before 明治 stays as stored")
        << u"1868/10/22"_s << u"1868/10/22"_s << u"1868/10/22"_s;
    QTest::newRow("no such day stays as stored")
        << u"2026/02/30"_s << u"2026/02/30"_s << u"2026/02/30"_s;
    QTest::newRow("not a date stays as stored") << u"きのう"_s << u"きのう"_s << u"きのう"_s;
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

QTEST_APPLESS_MAIN(TestJapaneseDates)
#include "tst_japanese_dates.moc"
