/*
 * Checks the arithmetic behind a saving goal: the pace towards its amount, the balance at the end
 * of a given day and the net saving of the last weeks. The pace rows hand plain numbers to
 * goalPace, while the other two tests first build a LedgerTable from short text rows through fill.
 * Today is passed in as a fixed date, so no result depends on the clock. A data function's columns
 * have to agree in name and type with what its test fetches or compares.
 */
#include "ledger/ledger_table.h"
#include "ledger/saving_goal.h"

#include <QtTest>

using namespace pokori;
using namespace Qt::StringLiterals;

// QTest keeps a column's values by metatype. The macro specialises a template, so it has to stand
// outside any namespace and spell the type out in full.
Q_DECLARE_METATYPE(pokori::GoalPace::State)

namespace {

// Rows written as "date payment deposit", "-" for an empty amount.
void fill(LedgerTable &table, const QStringList &rows)
{
    for (const QString &text : rows) {
        const QStringList parts = text.split(u' ');
        // Read before the insertion, the row count is the index the new row gets, so the row goes
        // to the end and the cells below land in it.
        const int r = table.Rows();
        table.AddItem(parts.value(0), r);
        // value(i) gives an empty string for a part that is not there, so a short row ends up with
        // empty amounts just as "-" does. "2028/02/29 300 -" gives the payment 300 and an empty
        // deposit.
        const auto cell = [&](int i) {
            return parts.value(i) == u"-" ? QString() : parts.value(i);
        };
        table.SetTextMatrix(r, ColPayment, cell(1));
        table.SetTextMatrix(r, ColDeposit, cell(2));
        table.SetTextMatrix(r, ColDetail, u"内訳"_s);
    }
}

} // namespace

class TestSavingGoal : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void pace_data();
    void pace();
    void balanceCountsDaysUpToTheEnd();
    void recent_data();
    void recent();
};

// The first five columns are what goes into goalPace, the last five what has to come out.
void TestSavingGoal::pace_data()
{
    QTest::addColumn<qint64>("amount");
    QTest::addColumn<QDate>("due");
    QTest::addColumn<qint64>("balance");
    QTest::addColumn<qint64>("saved");
    QTest::addColumn<int>("days");
    QTest::addColumn<GoalPace::State>("state");
    QTest::addColumn<qint64>("left");
    QTest::addColumn<qint64>("perWeek");
    QTest::addColumn<qint64>("perMonth");
    QTest::addColumn<QDate>("reachDate");

    using S = GoalPace::State;
    // The null date means "no day" here; pace() turns it into an empty optional.
    const QDate none;
    // Today is 2027/01/06 throughout.
    QTest::newRow("no day: 8 weeks of 1,500 a week reach 12,000 in 8 weeks")
        << qint64(30000) << none << qint64(18000) << qint64(12000) << 56 << S::OnPace
        << qint64(12000) << qint64(1500) << qint64(0) << QDate(2027, 3, 3);
    // 1,500 a week leaves 2,000 / 1,500 weeks, or 9.33 days; rounded up to 10, that is January 16.
    QTest::newRow("no day: a part of a week is a day more, rounded up")
        << qint64(30000) << none << qint64(28000) << qint64(12000) << 56 << S::OnPace
        << qint64(2000) << qint64(1500) << qint64(0) << QDate(2027, 1, 16);
    // 3,000 in 14 days is 1,500 a week, so 6,000 takes 28 days.
    QTest::newRow("no day: a young ledger's days scale to a week")
        << qint64(10000) << none << qint64(4000) << qint64(3000) << 14 << S::OnPace << qint64(6000)
        << qint64(1500) << qint64(0) << QDate(2027, 2, 3);
    // 1 yen in 56 days is an eighth of a yen a week. The date follows from the raised rate too: 7
    // days, not 56.
    QTest::newRow("no day: a tiny saving is at least 1 yen a week")
        << qint64(100) << none << qint64(99) << qint64(1) << 56 << S::OnPace << qint64(1)
        << qint64(1) << qint64(0) << QDate(2027, 1, 13);
    QTest::newRow("no day: nothing saved lately")
        << qint64(30000) << none << qint64(18000) << qint64(0) << 56 << S::NotSaving
        << qint64(12000) << qint64(0) << qint64(0) << QDate();
    // A loss counts as no saving: the weekly part stays 0 rather than going negative, and there is
    // no date.
    QTest::newRow("no day: more spent than came in")
        << qint64(30000) << none << qint64(18000) << qint64(-500) << 56 << S::NotSaving
        << qint64(12000) << qint64(0) << qint64(0) << QDate();
    // With 0 days there is no span to divide by.
    QTest::newRow("no day: no history at all")
        << qint64(30000) << none << qint64(0) << qint64(0) << 0 << S::NotSaving << qint64(30000)
        << qint64(0) << qint64(0) << QDate();
    QTest::newRow("already reached")
        << qint64(30000) << none << qint64(30000) << qint64(0) << 0 << S::Reached << qint64(0)
        << qint64(0) << qint64(0) << QDate();
    // Being reached comes before the day, and 1,000 too much leaves 0, not -1,000.
    QTest::newRow("reached with a day too")
        << qint64(30000) << QDate(2027, 3, 10) << qint64(31000) << qint64(0) << 0 << S::Reached
        << qint64(0) << qint64(0) << qint64(0) << QDate();
    // From January 6 to March 10 is 63 days, so 9,000 is 1,000 for each of 9 weeks. The recent
    // saving of 0 plays no part once there is a day.
    QTest::newRow("a day 9 weeks away: a week's and a month's part")
        << qint64(30000) << QDate(2027, 3, 10) << qint64(21000) << qint64(0) << 0 << S::ByDue
        << qint64(9000) << qint64(1000) << qint64(4349) << QDate();
    // Three days are left, yet the weekly part is the whole 1,000 and is not scaled up to more
    // than is needed.
    QTest::newRow("a day within the week asks for all of it in a week")
        << qint64(30000) << QDate(2027, 1, 9) << qint64(29000) << qint64(700) << 56 << S::ByDue
        << qint64(1000) << qint64(1000) << qint64(0) << QDate();
    QTest::newRow("a day today is a day come")
        << qint64(30000) << QDate(2027, 1, 6) << qint64(29000) << qint64(700) << 56 << S::DuePassed
        << qint64(1000) << qint64(0) << qint64(0) << QDate();
    QTest::newRow("a day gone") << qint64(30000) << QDate(2026, 12, 24) << qint64(29000)
                                << qint64(700) << 56 << S::DuePassed << qint64(1000) << qint64(0)
                                << qint64(0) << QDate();
    // 1,000 - (-500) leaves 1,500; at 700 in 7 days that takes 15 days.
    QTest::newRow("a negative balance is further to go")
        << qint64(1000) << none << qint64(-500) << qint64(700) << 7 << S::OnPace << qint64(1500)
        << qint64(700) << qint64(0) << QDate(2027, 1, 21);
}

void TestSavingGoal::pace()
{
    QFETCH(qint64, amount);
    QFETCH(QDate, due);
    QFETCH(qint64, balance);
    QFETCH(qint64, saved);
    QFETCH(int, days);
    SavingGoal goal{u"ゲーム機"_s, amount, due.isValid() ? std::optional(due) : std::nullopt};
    const GoalPace pace = goalPace(goal, balance, RecentSaving{saved, days}, QDate(2027, 1, 6));
    // QTEST compares with the current row's column of that name and leaves the test at the first
    // difference.
    QTEST(pace.state, "state");
    QTEST(pace.left, "left");
    QTEST(pace.perWeek, "perWeek");
    QTEST(pace.perMonth, "perMonth");
    QTEST(pace.reachDate, "reachDate");
}

// 2028 is a leap year, so the days step over February 29: 1,000, then 700, then 750. The 9,999 of
// the row with an unreadable date must not turn up in any of them.
void TestSavingGoal::balanceCountsDaysUpToTheEnd()
{
    LedgerTable table;
    fill(table,
         {u"2028/02/28 - 1000"_s, u"2028/02/29 300 -"_s, u"2028/03/01 - 50"_s, u"bad - 9999"_s});
    QCOMPARE(balanceAtEndOf(table, QDate(2028, 2, 27)), qint64(0));
    QCOMPARE(balanceAtEndOf(table, QDate(2028, 2, 28)), qint64(1000));
    QCOMPARE(balanceAtEndOf(table, QDate(2028, 2, 29)), qint64(700));
    QCOMPARE(balanceAtEndOf(table, QDate(2028, 3, 1)), qint64(750));
}

void TestSavingGoal::recent_data()
{
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<qint64>("saved");
    QTest::addColumn<int>("days");

    // Today is 2027/03/03; eight weeks before is 2027/01/06.
    QTest::newRow("empty ledger") << QStringList{} << qint64(0) << 0;
    QTest::newRow("only today's entries: no history yet")
        << QStringList{u"2027/03/03 - 5000"_s} << qint64(0) << 0;
    // The span begins on January 7: 3,000 - 500 + 1,000 is 3,500. The two earlier deposits belong
    // to the balance before it.
    QTest::newRow("eight weeks: entries on the first day are before the span")
        << QStringList{u"2026/12/01 - 10000"_s, u"2027/01/06 - 3000"_s, u"2027/01/07 - 3000"_s,
                       u"2027/02/01 500 -"_s, u"2027/03/03 - 1000"_s}
        << qint64(3500) << 56;
    // The first entry's day, 14 days back, opens the ledger, so its 10,000 is left out and 1,500 -
    // 300 remains.
    QTest::newRow("a young ledger: its opening balance is no saving")
        << QStringList{u"2027/02/17 - 10000"_s, u"2027/02/24 - 1500"_s, u"2027/03/01 300 -"_s}
        << qint64(1200) << 14;
    // The 100 of the first day is the opening balance and April lies after today, which leaves 700
    // over the 30 days since February 1.
    QTest::newRow("entries written ahead do not count yet")
        << QStringList{u"2027/02/01 - 100"_s, u"2027/02/10 - 700"_s, u"2027/04/01 - 9000"_s}
        << qint64(700) << 30;
}

void TestSavingGoal::recent()
{
    QFETCH(QStringList, rows);
    LedgerTable table;
    fill(table, rows);
    const RecentSaving saving = recentSaving(table, QDate(2027, 3, 3));
    QTEST(saving.saved, "saved");
    QTEST(saving.days, "days");
}

QTEST_APPLESS_MAIN(TestSavingGoal)
#include "tst_saving_goal.moc"
