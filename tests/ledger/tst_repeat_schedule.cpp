/*
 * Checks how due dates follow from a repeat rule: first the date in one given month, then the list
 * of dates in a span, by month or by week. Cases write their dates as text, d() turns them into
 * QDate, and texts() joins a result into one line, so a failure shows the whole list. The cases
 * centre on month ends, leap years and the two ends of the span.
 */
#include "ledger/repeat_schedule.h"

#include <QtTest>

using namespace pokori;

namespace {

QDate d(const char *text) { return QDate::fromString(QString::fromLatin1(text), u"yyyy/MM/dd"); }

// An empty list gives an empty text, which equals the "" of the cases where nothing is due.
QString texts(const QList<QDate> &dates)
{
    QStringList out;
    for (const QDate &date : dates)
        out.append(date.toString(u"yyyy/MM/dd"));
    return out.join(u' ');
}

} // namespace

class TestRepeatSchedule : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // A day the month lacks becomes its last day: 31 gives 30 in April and 28 or 29 in February.
    // 2100 has no leap day because it divides by 100 but not by 400.
    void monthlyDay_data()
    {
        QTest::addColumn<int>("year");
        QTest::addColumn<int>("month");
        QTest::addColumn<int>("day");
        QTest::addColumn<QDate>("expected");
        QTest::newRow("the day itself") << 2026 << 12 << 5 << d("2026/12/05");
        QTest::newRow("31st in a month of 31") << 2027 << 1 << 31 << d("2027/01/31");
        QTest::newRow("31st in April is the 30th") << 2027 << 4 << 31 << d("2027/04/30");
        QTest::newRow("31st in February") << 2027 << 2 << 31 << d("2027/02/28");
        QTest::newRow("31st in a leap February") << 2028 << 2 << 31 << d("2028/02/29");
        QTest::newRow("29th in February of 2100 (no leap year)")
            << 2100 << 2 << 29 << d("2100/02/28");
        QTest::newRow("29th in February of 2000 (a leap year)")
            << 2000 << 2 << 29 << d("2000/02/29");
    }
    void monthlyDay()
    {
        QFETCH(int, year);
        QFETCH(int, month);
        QFETCH(int, day);
        QFETCH(QDate, expected);
        QCOMPARE(monthlyDueDate(year, month, day), expected);
    }

    void dueDates_data()
    {
        QTest::addColumn<int>("every");
        QTest::addColumn<int>("day");
        QTest::addColumn<QDate>("after");
        QTest::addColumn<QDate>("through");
        QTest::addColumn<QString>("expected");
        // The data column is an int, so the enum goes in as a number and dueDates() casts it back.
        const int month = int(RepeatEvery::Month);
        const int week = int(RepeatEvery::Week);
        QTest::newRow("monthly on the 31st through February")
            << month << 31 << d("2026/12/31") << d("2027/04/30")
            << "2027/01/31 2027/02/28 2027/03/31 2027/04/30";
        QTest::newRow("monthly on the 31st through a leap February")
            << month << 31 << d("2028/01/01") << d("2028/03/31")
            << "2028/01/31 2028/02/29 2028/03/31";
        // The day comes from the rule for each month, not from the date before: going on from
        // 2027/02/28 would give 2027/03/28.
        QTest::newRow("monthly on the 30th: February's last day, then the 30th again")
            << month << 30 << d("2027/01/30") << d("2027/03/31") << "2027/02/28 2027/03/30";
        QTest::newRow("the day after is excluded, the day through included")
            << month << 1 << d("2026/12/01") << d("2027/01/01") << "2027/01/01";
        QTest::newRow("across a year end")
            << month << 15 << d("2026/11/20") << d("2027/02/14") << "2026/12/15 2027/01/15";
        QTest::newRow("nothing due yet") << month << 25 << d("2026/12/01") << d("2026/12/24") << "";
        QTest::newRow("weekly on Monday across a year end")
            << week << 1 << d("2026/12/20") << d("2027/01/12")
            << "2026/12/21 2026/12/28 2027/01/04 2027/01/11";
        // 2026/12/31 is itself a Thursday, weekday 4, and is left out because the span starts on
        // the day after it.
        QTest::newRow("weekly: the weekday of `after` comes a week later")
            << week << 4 << d("2026/12/31") << d("2027/01/14") << "2027/01/07 2027/01/14";
        QTest::newRow("weekly on Sunday across a leap day")
            << week << 7 << d("2028/02/20") << d("2028/03/06") << "2028/02/27 2028/03/05";
        QTest::newRow("after later than through")
            << month << 1 << d("2027/01/02") << d("2027/01/01") << "";
        // Unlike the 31st in a short month, a day that no month has is not cut down to the last
        // day but yields no dates.
        QTest::newRow("a day of the month out of range")
            << month << 32 << d("2026/12/01") << d("2027/12/01") << "";
        QTest::newRow("a weekday out of range")
            << week << 8 << d("2026/12/01") << d("2027/12/01") << "";
    }
    void dueDates()
    {
        QFETCH(int, every);
        QFETCH(int, day);
        QFETCH(QDate, after);
        QFETCH(QDate, through);
        QFETCH(QString, expected);
        const RepeatRule rule{RepeatEvery(every), day};
        QCOMPARE(texts(pokori::dueDates(rule, after, through)), expected);
    }

    void dueDatesKeepsTheEarliestUpToTheLimit()
    {
        const RepeatRule weekly{RepeatEvery::Week, 3};
        // The last argument caps the list. The span holds years of Wednesdays, and the three kept
        // must be the first ones after 2020/01/01, itself a Wednesday and so excluded.
        const QList<QDate> dates = pokori::dueDates(weekly, d("2020/01/01"), d("2026/12/31"), 3);
        QCOMPARE(texts(dates), QStringLiteral("2020/01/08 2020/01/15 2020/01/22"));
    }
};

QTEST_GUILESS_MAIN(TestRepeatSchedule)
#include "tst_repeat_schedule.moc"
