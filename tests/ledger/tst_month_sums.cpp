/*
 * Tests how a ledger table is summed by month: neighbouring rows of the same month form one
 * MonthSum with exact deposits and payments and the rounded running balance before and after them.
 * The fixed cases fill a table from short row strings, run computeMonthSums and compare the
 * result, mostly as text. Further tests take the month list on to monthsBetween and calendarAxis.
 * The last test makes random edits to one table and, after each, holds the months that
 * updateMonthSums works out from the first changed row against a full count.
 */
#include "ledger/ledger_table.h"
#include "ledger/month_sums.h"
#include "ledger/posting.h"
#include "ledger_rows.h"

#include <QRandomGenerator>
#include <QtTest>

using namespace pokori;
using namespace Qt::StringLiterals;

namespace {

// "2026/04 r1-2 +1000 -350 in 0 out 650"
QString describe(const MonthSum &m)
{
    // Each arg() fills the lowest-numbered marker still left, so the calls have to follow the
    // order of the markers. The zero padding makes a month without a readable date print as
    // 0000/00.
    return u"%1/%2 r%3-%4 +%5 -%6 in %7 out %8"_s.arg(m.year, 4, 10, QLatin1Char('0'))
        .arg(m.month, 2, 10, QLatin1Char('0'))
        .arg(m.firstRow)
        .arg(m.lastRow)
        .arg(m.deposits.plainText())
        .arg(m.payments.plainText())
        .arg(m.broughtIn)
        .arg(m.carriedOut);
}

} // namespace

class TestMonthSums : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void months_data();
    void months();
    void rowBalances();
    void outOfRangeGivesNothing();
    void yearMonthOfText_data();
    void yearMonthOfText();
    void between();
    void calendarAxisHasNoHoles_data();
    void calendarAxisHasNoHoles();
    void updatedMonthsMatchAFreshCount_data();
    void updatedMonthsMatchAFreshCount();
};

void TestMonthSums::months_data()
{
    // A row reads "date payment deposit" with "-" for an empty amount, so "2004/04/03 350 -" is a
    // payment of 350.
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("empty ledger has no months") << QStringList{} << QStringList{};
    QTest::newRow("one entry") << QStringList{u"2026/04/01 - 1000"_s}
                               << QStringList{u"2026/04 r1-1 +1000 -0 in 0 out 1000"_s};
    QTest::newRow("one month, deposits and payments")
        << QStringList{u"2004/04/01 - 1000"_s, u"2004/04/03 350 -"_s, u"2004/04/10 120 -"_s}
        << QStringList{u"2004/04 r1-3 +1000 -470 in 0 out 530"_s};
    // February has no rows and so gets no MonthSum; March still brings in the 500 that January
    // carried out.
    QTest::newRow("empty months skipped")
        << QStringList{u"2026/01/05 - 500"_s, u"2026/03/02 200 -"_s}
        << QStringList{u"2026/01 r1-1 +500 -0 in 0 out 500"_s,
                       u"2026/03 r2-2 +0 -200 in 500 out 300"_s};
    QTest::newRow("year boundary")
        << QStringList{u"2025/12/31 - 3000"_s, u"2026/01/01 - 5000"_s, u"2026/01/02 1200 -"_s}
        << QStringList{u"2025/12 r1-1 +3000 -0 in 0 out 3000"_s,
                       u"2026/01 r2-3 +5000 -1200 in 3000 out 6800"_s};
    QTest::newRow("era boundary 2019/04/30 to 2019/05/01")
        << QStringList{u"2019/04/30 - 100"_s, u"2019/05/01 30 -"_s}
        << QStringList{u"2019/04 r1-1 +100 -0 in 0 out 100"_s,
                       u"2019/05 r2-2 +0 -30 in 100 out 70"_s};
    // The sums are of the amounts as written; the balances stay the running
    // balance column, whose sums are rounded after each addition: 100.5 makes
    // 100, then 0.5 leaves it at 100.
    QTest::newRow("sums exact, balances rounded per running sum")
        << QStringList{u"2026/04/01 - 100.5"_s, u"2026/05/01 - 0.5"_s, u"2026/05/02 - 1.5"_s}
        << QStringList{u"2026/04 r1-1 +100.5 -0 in 0 out 100"_s,
                       u"2026/05 r2-3 +2.0 -0 in 100 out 102"_s};
    // A half is rounded to the even neighbour: 101.5 made 102 in the case above, while 0 - 0.5
    // makes 0 here. The payment sum keeps its 0.5, so it need not match the change in the balance.
    QTest::newRow("one payment of 0.5")
        << QStringList{u"2026/04/01 0.5 -"_s} << QStringList{u"2026/04 r1-1 +0 -0.5 in 0 out 0"_s};
    // Binary floating point would give 0.30000000000000004 here. The balance stays 0 because -0.1
    // and then -0.2 are each rounded back to 0.
    QTest::newRow("decimal, not binary: 0.1 + 0.2")
        << QStringList{u"2026/04/01 0.1 -"_s, u"2026/04/02 0.2 -"_s}
        << QStringList{u"2026/04 r1-2 +0 -0.3 in 0 out 0"_s};
    // A sum keeps as many decimal places as its longest amount, hence 301.00. The balance goes
    // 100.5 to 100, then 300.5 to 300, then 299, one less than the exact difference of 300.
    QTest::newRow("the most decimal places written")
        << QStringList{u"2026/04/01 - 100.50"_s, u"2026/04/02 - 200.50"_s, u"2026/04/03 1 -"_s}
        << QStringList{u"2026/04 r1-3 +301.00 -1 in 0 out 299"_s};
    QTest::newRow("grouped amounts and blanks read as the balance reads them")
        << QStringList{u"2026/04/01 - 1,000.50"_s, u"2026/04/02 +2,000 -"_s}
        << QStringList{u"2026/04 r1-2 +1000.50 -2000 in 0 out -1000"_s};
    // ColDeposit alone decides: numeric deposit wins, anything else is a payment,
    // and a payment that is no number counts 0, as the balance pass has it.
    QTest::newRow("non-numeric amounts")
        << QStringList{u"2026/04/01 300 500"_s, u"2026/04/02 200 abc"_s, u"2026/04/03 xyz -"_s,
                       u"2026/04/04 - -"_s}
        << QStringList{u"2026/04 r1-4 +500 -200 in 0 out 300"_s};
    // A negative deposit lowers the balance and a negative payment raises it: -500 + 200 = -300.
    // The doubled signs come from describe(), which puts its own + or - before the number.
    QTest::newRow("negative amounts") << QStringList{u"2026/04/01 - -500"_s, u"2026/04/02 -200 -"_s}
                                      << QStringList{u"2026/04 r1-2 +-500 --200 in 0 out -300"_s};
    // A month is a run of neighbouring rows, not a key that gathers rows from the whole table. May
    // therefore appears twice, and each run brings in what the run above it carried out.
    QTest::newRow("rows out of date order keep their order")
        << QStringList{u"2026/05/01 - 100"_s, u"2026/04/01 - 10"_s, u"2026/05/02 - 1"_s}
        << QStringList{u"2026/05 r1-1 +100 -0 in 0 out 100"_s,
                       u"2026/04 r2-2 +10 -0 in 100 out 110"_s,
                       u"2026/05 r3-3 +1 -0 in 110 out 111"_s};
    // Neither "2026-04-02" nor "2026/13/01" gives a month, so both rows fall under 0000/00 and,
    // being neighbours, share one run. Their 10 + 1 still counts in the balance.
    QTest::newRow("unreadable dates make a month of their own")
        << QStringList{u"2026/04/01 - 100"_s, u"2026-04-02 - 10"_s, u"2026/13/01 - 1"_s}
        << QStringList{u"2026/04 r1-1 +100 -0 in 0 out 100"_s,
                       u"0000/00 r2-3 +11 -0 in 100 out 111"_s};
}

void TestMonthSums::months()
{
    QFETCH(QStringList, rows);
    QFETCH(QStringList, expected);
    LedgerTable table;
    fillLedger(table, rows);
    const auto sums = computeMonthSums(table);
    // The result is an optional that is empty when a balance leaves its range. QVERIFY returns
    // from the slot on failure, so the dereferences below are reached only with a value.
    QVERIFY(sums);
    QStringList got;
    for (const MonthSum &m : sums->months)
        got.append(describe(m));
    QCOMPARE(got, expected);
    // There is one balance per entry and none for the heading row, so the balance of table row r
    // is at index r - 1.
    QCOMPARE(sums->balances.size(), rows.size());
}

void TestMonthSums::rowBalances()
{
    LedgerTable table;
    fillLedger(table, {u"2004/04/01 - 900"_s, u"2004/04/02 300 -"_s, u"2004/05/01 200.5 -"_s});
    const auto sums = computeMonthSums(table);
    QVERIFY(sums);
    // 600 - 200.5 = 399.5 is rounded to 400, the even neighbour.
    QCOMPARE(sums->balances, (QList<qint32>{900, 600, 400}));
}

void TestMonthSums::outOfRangeGivesNothing()
{
    LedgerTable table;
    // The first deposit is the largest qint32 and one more cannot be held. The whole result is
    // then withheld, with no wrapped balance and no months up to that row.
    fillLedger(table, {u"2026/04/01 - 2147483647"_s, u"2026/04/02 - 1"_s});
    QVERIFY(!computeMonthSums(table));
}

void TestMonthSums::yearMonthOfText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("month");
    QTest::newRow("stored date") << u"2026/04/01"_s << 2026 << 4;
    // Only the year and month are judged, so a row with an impossible day still counts in its
    // month.
    QTest::newRow("day not checked") << u"2026/02/30"_s << 2026 << 2;
    QTest::newRow("month 13") << u"2026/13/01"_s << 0 << 0;
    QTest::newRow("month 00") << u"2026/00/01"_s << 0 << 0;
    QTest::newRow("short month") << u"2026/4/01"_s << 0 << 0;
    QTest::newRow("dashes") << u"2026-04-01"_s << 0 << 0;
    QTest::newRow("empty") << QString() << 0 << 0;
    // Stored dates must use ASCII digits; only the readers of written and typed dates take
    // full-width ones.
    QTest::newRow("full-width digits") << u"２０２６/04/01"_s << 0 << 0;
}

void TestMonthSums::yearMonthOfText()
{
    QFETCH(QString, text);
    QFETCH(int, year);
    QFETCH(int, month);
    // A text without a month turns into year 0 and month 0, which is how the table above writes
    // that no value is expected.
    const YearMonth got = yearMonthOf(text).value_or(YearMonth{});
    QCOMPARE(got.year, year);
    QCOMPARE(got.month, month);
}

void TestMonthSums::between()
{
    LedgerTable table;
    fillLedger(table, {u"2025/12/01 - 1"_s, u"2026/01/01 - 2"_s, u"bad - 3"_s, u"2026/02/01 - 4"_s,
                       u"2026/03/01 - 5"_s, u"2026/01/09 - 6"_s});
    const auto sums = computeMonthSums(table);
    QVERIFY(sums);
    QList<int> firstRows;
    for (const MonthSum &m : monthsBetween(sums->months, {2026, 1}, {2026, 2}))
        firstRows.append(m.firstRow);
    // Both ends of the range are included, and the list is filtered, not cut at two positions: the
    // January run at row 6 is found after the March one at row 5. Row 3, whose date is unreadable,
    // is left out.
    QCOMPARE(firstRows, (QList<int>{2, 4, 6}));
    // A range whose start lies after its end gives an empty list; the ends are not swapped.
    QVERIFY(monthsBetween(sums->months, {2026, 3}, {2026, 1}).isEmpty());
}

void TestMonthSums::calendarAxisHasNoHoles_data()
{
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QStringList>("axis"); // "yyyy/mm index balance"
    QTest::newRow("no months") << QStringList{} << QStringList{};
    // January and February 2026 are put in with index -1, since no MonthSum stands behind them,
    // and repeat December's 700. Other entries hold their position in the month list.
    QTest::newRow("a gap over the new year")
        << QStringList{u"2025/11/03 - 1000"_s, u"2025/12/24 300 -"_s, u"2026/03/01 200 -"_s}
        << QStringList{u"2025/11 0 1000"_s, u"2025/12 1 700"_s, u"2026/01 -1 700"_s,
                       u"2026/02 -1 700"_s, u"2026/03 2 500"_s};
    QTest::newRow("consecutive months") << QStringList{u"2026/01/01 - 10"_s, u"2026/02/01 - 10"_s}
                                        << QStringList{u"2026/01 0 10"_s, u"2026/02 1 20"_s};
    // The step from May back to February is left as it is, but February to April goes forward, so
    // March is put in with February's balance of 20.
    QTest::newRow("rows out of date order: nothing put in going back")
        << QStringList{u"2026/05/01 - 10"_s, u"2026/02/01 - 10"_s, u"2026/04/01 - 1"_s}
        << QStringList{u"2026/05 0 10"_s, u"2026/02 1 20"_s, u"2026/03 -1 20"_s, u"2026/04 2 21"_s};
    // 0000/00 has no place in the calendar, so there is no gap to measure on either side of it,
    // although January and September are far apart.
    QTest::newRow("unreadable dates: nothing put in around them")
        << QStringList{u"2026/01/01 - 10"_s, u"2026-05-01 - 1"_s, u"2026/09/01 - 1"_s}
        << QStringList{u"2026/01 0 10"_s, u"0000/00 1 11"_s, u"2026/09 2 12"_s};
}

void TestMonthSums::calendarAxisHasNoHoles()
{
    QFETCH(QStringList, rows);
    QFETCH(QStringList, axis);
    LedgerTable table;
    fillLedger(table, rows);
    const auto sums = computeMonthSums(table);
    QVERIFY(sums);
    QStringList got;
    for (const CalendarMonth &m : calendarAxis(sums->months))
        got.append(u"%1/%2 %3 %4"_s.arg(m.year, 4, 10, QLatin1Char('0'))
                       .arg(m.month, 2, 10, QLatin1Char('0'))
                       .arg(m.monthIndex)
                       .arg(m.balance));
    QCOMPARE(got, axis);
}

// The macro only defines main(), and moc lists the slots from the class declaration, so the two
// slots defined below it run as well.
QTEST_APPLESS_MAIN(TestMonthSums)
// After every edit, the months worked out from the first row it reached
// (and the months before) are those a count from the top gives.
void TestMonthSums::updatedMonthsMatchAFreshCount_data()
{
    // Fixed seeds repeat the same edits on every run, so the step named in a failure can be
    // reached again.
    QTest::addColumn<quint32>("seed");
    QTest::newRow("edits in order") << 11u;
    QTest::newRow("another run") << 12u;
    QTest::newRow("and another") << 13u;
}

void TestMonthSums::updatedMonthsMatchAFreshCount()
{
    QFETCH(quint32, seed);
    QRandomGenerator random(seed);
    LedgerTable table;
    setUpLedgerTable(table);
    // Holds the lowest row that the edit's signals name. One edit may send several signals, and
    // since a balance depends on the rows above it, everything from the lowest one down may have
    // changed.
    int changedFrom = std::numeric_limits<int>::max();
    const auto reached = [&](int first) { changedFrom = std::min(changedFrom, first); };
    connect(&table, &LedgerTable::rowsInserted, this, [&](int first, int) { reached(first); });
    connect(&table, &LedgerTable::rowsRemoved, this, [&](int first, int) { reached(first); });
    // A changed range may start at the heading row 0, while entries and months begin at row 1.
    connect(&table, &LedgerTable::cellsChanged, this,
            [&](int top, int, int, int) { reached(std::max(top, 1)); });
    const QStringList amounts{u"100"_s, u"0.5"_s, u"1,200"_s, u"2.25"_s, u"30"_s, u"12,345"_s};
    QList<MonthSum> months;
    for (int step = 0; step < 300; ++step) {
        changedFrom = std::numeric_limits<int>::max();
        const int n = table.Rows() - 1;
        const int kind = int(random.bounded(6));
        // Days stop at 28 so that every drawn date exists in each of the five months.
        const EntryValues e{QDate(2026, 1 + int(random.bounded(5)), 1 + int(random.bounded(28))),
                            random.bounded(2) == 0, amounts.at(random.bounded(int(amounts.size()))),
                            u"x"_s};
        // An empty table has no row to remove or replace, so it gets a new entry whatever kind was
        // drawn. Otherwise about half the steps post one.
        if (n == 0 || kind <= 2)
            QCOMPARE(PostEntry(table, e), EditResult::Done);
        else if (kind == 3)
            QCOMPARE(RemoveEntryRow(table, 1 + int(random.bounded(n))), EditResult::Done);
        else if (kind == 4)
            QCOMPARE(replaceEntry(table, 1 + int(random.bounded(n)), e), EditResult::Done);
        else {
            const int first = 1 + int(random.bounded(n));
            // bounded() excludes its limit, so the last row lies between first and n: with n = 5
            // and first = 4 it draws 0 or 1 and removes up to row 4 or 5.
            QCOMPARE(removeEntryRows(table, first, first + int(random.bounded(n - first + 1))),
                     EditResult::Done);
        }
        // months still holds the result of the step before; the update may keep only those months
        // that the edit did not reach.
        const auto updated = updateMonthSums(table, months, changedFrom);
        // And from the top, as a months window that opens counts them (from
        // the running sums the edits leave the table knowing).
        QCOMPARE(table.balancesKnownThrough(), table.Rows() - 1);
        const auto fromTop = updateMonthSums(table, {}, 1);
        const auto fresh = computeMonthSums(table);
        QVERIFY(updated && fromTop && fresh);
        for (const QList<MonthSum> *got : {&*updated, &*fromTop}) {
            // The sizes have to agree before the loop, since it uses the same index on both lists.
            QCOMPARE(got->size(), fresh->months.size());
            for (qsizetype i = 0; i < got->size(); ++i) {
                const MonthSum &a = got->at(i), &b = fresh->months.at(i);
                QVERIFY2(a.year == b.year && a.month == b.month && a.firstRow == b.firstRow &&
                             a.lastRow == b.lastRow && a.deposits == b.deposits &&
                             a.payments == b.payments && a.broughtIn == b.broughtIn &&
                             a.carriedOut == b.carriedOut,
                         qPrintable(u"step %1, month %2"_s.arg(step).arg(i)));
            }
        }
        // The next step builds on this updated list and not on the fresh count, so an error in
        // carrying months over cannot be wiped out between steps.
        months = *updated;
    }
}

#include "tst_month_sums.moc"
