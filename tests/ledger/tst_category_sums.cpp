/*
 * Checks the counting of 費目 over a ledger table, first in runs of rows of one month, then summed
 * over a period. Rows of text fill a table, computeCategoryMonths turns it into runs, and the
 * sums, row lists and month lists are read from those runs, so they hold only for the table as it
 * was counted. The two larger tests also use updateCategoryMonths, which takes the earlier months
 * and the first changed row, and hold its result against a full count, itself checked against
 * countedRowByRow. Each test sets up its own table.
 */
#include "ledger/categories.h"
#include "ledger/category_sums.h"
#include "ledger/ledger_table.h"
#include "ledger/posting.h"
#include "ledger_rows.h"

#include <QRandomGenerator>
#include <QtTest>

#include <algorithm>
#include <limits>

using namespace pokori;
using namespace Qt::StringLiterals;

namespace {

// "おやつ -350 +0 (2)", "未分類 -0 +1000 (1)"
QStringList describe(const QList<CategorySum> &sums)
{
    // Both sides are written even when nothing was paid or deposited, so an amount on the wrong
    // side shows up in the comparison.
    QStringList lines;
    for (const CategorySum &c : sums)
        lines.append(u"%1 -%2 +%3 (%4)"_s
                         .arg(c.category.isEmpty() ? u"未分類"_s : c.category,
                              c.payments.plainText(), c.deposits.plainText())
                         .arg(c.entries));
    return lines;
}

using Kind = CategoryPeriod::Kind;

// The months' 費目 counted the plain way, a row at a time: each run of rows
// of one month, each row's 費目 as splitCategory reads it, its amounts as
// rowSums reads them.
QList<MonthCategories> countedRowByRow(const LedgerTable &table)
{
    QList<MonthCategories> months;
    // Row 0 holds no entry; the ledger's rows begin at 1.
    for (int r = 1; r < table.Rows(); ++r) {
        // A date that gives no month falls back to the default YearMonth, so neighbouring undated
        // rows share one run.
        const YearMonth key = yearMonthOf(table.TextMatrix(r, ColDate)).value_or(YearMonth{});
        // Only the last run is compared: rows of April, March and April give three runs, not two.
        if (months.isEmpty() || months.last().year != key.year || months.last().month != key.month)
            months.append({key.year, key.month, r, r, {}});
        MonthCategories &month = months.last();
        month.lastRow = r;
        const QString name = splitCategory(table.TextMatrix(r, ColDetail)).category.toString();
        // A 費目 keeps the place of its first row in the month. QList compares element by element,
        // so a count with the right sums in another order would not be equal.
        auto it = std::find_if(month.categories.begin(), month.categories.end(),
                               [&](const CategorySum &c) { return c.category == name; });
        if (it == month.categories.end()) {
            month.categories.append({name, {}, {}, 0});
            // The append may move the elements, so the iterator is taken afresh.
            it = month.categories.end() - 1;
        }
        const RowSums row =
            rowSums(table.TextMatrix(r, ColPayment), table.TextMatrix(r, ColDeposit));
        it->deposits += row.deposits;
        it->payments += row.payments;
        ++it->entries;
    }
    return months;
}

} // namespace

// Qt Test runs a slot ending in _data first and then the slot of the same name once for each of
// its rows; QFETCH finds a column by its name and type, so the two slots must agree on both.
class TestCategorySums : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void totals_data();
    void totals();
    void monthsAreTheMonthSumsRuns();
    void rowsOfACategory_data();
    void rowsOfACategory();
    void datedMonthsInCalendarOrder();
    void updatedSumsMatchACountFromTheTop_data();
    void updatedSumsMatchACountFromTheTop();
    void manyCategoriesInAMonth_data();
    void manyCategoriesInAMonth();
};

void TestCategorySums::totals_data()
{
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<CategoryPeriod>("period");
    QTest::addColumn<QStringList>("expected");

    // Each text reads date, payment, deposit, 内訳, with - for an absent amount. The rows span two
    // years and mix whole, fractional and comma-grouped amounts.
    const QStringList ledger{
        u"2026/03/01 - 1000 【おこづかい】3月分"_s, u"2026/03/05 120 - 【おやつ】ガム"_s,
        u"2026/03/09 500 - 【本】マンガ"_s,         u"2026/04/01 - 1000 【おこづかい】4月分"_s,
        u"2026/04/02 0.5 - 【おやつ】あめ"_s,       u"2026/04/03 80 - ノート"_s,
        u"2026/04/20 2,000 - 【本】図鑑"_s,         u"2027/01/01 - 5000 【お年玉】"_s,
    };
    QTest::newRow("empty ledger") << QStringList{} << CategoryPeriod{} << QStringList{};
    // Payments and deposits are ranked together by size: 5000, 2500 (500 + 2,000), 2000 (1000 +
    // 1000), 120.5 (120 + 0.5).
    QTest::newRow("every month, biggest first, 未分類 last")
        << ledger << CategoryPeriod{}
        << QStringList{u"お年玉 -0 +5000 (1)"_s, u"本 -2500 +0 (2)"_s, u"おこづかい -0 +2000 (2)"_s,
                       u"おやつ -120.5 +0 (2)"_s, u"未分類 -80 +0 (1)"_s};
    QTest::newRow("one month") << ledger << CategoryPeriod{Kind::Month, 2026, 3}
                               << QStringList{u"おこづかい -0 +1000 (1)"_s, u"本 -500 +0 (1)"_s,
                                              u"おやつ -120 +0 (1)"_s};
    // The year leaves out the 2027 row, so お年玉 is missing altogether instead of standing there
    // with zeros.
    QTest::newRow("one year") << ledger << CategoryPeriod{Kind::Year, 2026, 0}
                              << QStringList{u"本 -2500 +0 (2)"_s, u"おこづかい -0 +2000 (2)"_s,
                                             u"おやつ -120.5 +0 (2)"_s, u"未分類 -80 +0 (1)"_s};
    QTest::newRow("a month without entries")
        << ledger << CategoryPeriod{Kind::Month, 2026, 5} << QStringList{};
    // An unclosed or overlong bracket is part of the description: 未分類.
    QTest::newRow("malformed 費目 are 未分類")
        << QStringList{u"2026/04/01 100 - 【おやつジュース"_s,
                       u"2026/04/02 200 - 【12345678901】x"_s, u"2026/04/03 50 - 【】x"_s}
        << CategoryPeriod{} << QStringList{u"未分類 -350 +0 (3)"_s};
    // Undated rows count in every month, in no year.
    QTest::newRow("undated rows") << QStringList{u"不明 100 - 【おやつ】"_s,
                                                 u"2026/04/01 100 - 【おやつ】"_s}
                                  << CategoryPeriod{Kind::Year, 2026, 0}
                                  << QStringList{u"おやつ -100 +0 (1)"_s};
    // The same two rows as above, but the default period takes the undated one in: 100 + 100 over
    // 2 entries.
    QTest::newRow("undated rows, every month")
        << QStringList{u"不明 100 - 【おやつ】"_s, u"2026/04/01 100 - 【おやつ】"_s}
        << CategoryPeriod{} << QStringList{u"おやつ -200 +0 (2)"_s};
    // Rows read out of date order: one calendar month in two runs is one month.
    QTest::newRow("a month in two runs")
        << QStringList{u"2026/04/01 100 - 【a】"_s, u"2026/03/01 100 - 【a】"_s,
                       u"2026/04/09 30 - 【b】"_s}
        << CategoryPeriod{Kind::Month, 2026, 4}
        << QStringList{u"a -100 +0 (1)"_s, u"b -30 +0 (1)"_s};
    // Both come to 100, so b stays first because its row is first; sorting by name would turn them
    // round.
    QTest::newRow("equal sizes keep the ledger's order")
        << QStringList{u"2026/04/01 100 - 【b】"_s, u"2026/04/02 100 - 【a】"_s} << CategoryPeriod{}
        << QStringList{u"b -100 +0 (1)"_s, u"a -100 +0 (1)"_s};
}

void TestCategorySums::totals()
{
    QFETCH(QStringList, rows);
    QFETCH(CategoryPeriod, period);
    QFETCH(QStringList, expected);
    LedgerTable table;
    setUpLedgerTable(table);
    fillLedger(table, rows);
    QCOMPARE(describe(categoryTotals(computeCategoryMonths(table), period)), expected);
}

void TestCategorySums::monthsAreTheMonthSumsRuns()
{
    LedgerTable table;
    setUpLedgerTable(table);
    // Four runs are expected: row 1, rows 2 to 3, the undated row 4, and row 5. April stands
    // before March to show that runs follow the rows, not the calendar.
    fillLedger(table, {u"2026/04/01 100 - x"_s, u"2026/03/01 - 100 x"_s, u"2026/03/02 - 100 x"_s,
                       u"bad 1 - x"_s, u"2026/05/01 1 - x"_s});
    const auto sums = computeMonthSums(table);
    QVERIFY(sums);
    const QList<MonthCategories> months = computeCategoryMonths(table);
    // A failed QCOMPARE leaves the function, so the loop below can use one index for both lists.
    QCOMPARE(months.size(), sums->months.size());
    for (qsizetype i = 0; i < months.size(); ++i) {
        const MonthSum &m = sums->months.at(i);
        QCOMPARE(months.at(i).year, m.year);
        QCOMPARE(months.at(i).month, m.month);
        QCOMPARE(months.at(i).firstRow, m.firstRow);
        QCOMPARE(months.at(i).lastRow, m.lastRow);
    }
}

void TestCategorySums::rowsOfACategory_data()
{
    QTest::addColumn<CategoryPeriod>("period");
    QTest::addColumn<QString>("category");
    QTest::addColumn<QList<int>>("rows");
    QTest::newRow("every month") << CategoryPeriod{} << u"おやつ"_s << QList<int>{2, 4, 6};
    QTest::newRow("one month") << CategoryPeriod{Kind::Month, 2026, 4} << u"おやつ"_s
                               << QList<int>{4};
    // An empty name asks for the rows without a 費目, here only ノート in row 3.
    QTest::newRow("未分類") << CategoryPeriod{} << QString() << QList<int>{3};
    QTest::newRow("a name not used") << CategoryPeriod{} << u"本"_s << QList<int>{};
}

void TestCategorySums::rowsOfACategory()
{
    QFETCH(CategoryPeriod, period);
    QFETCH(QString, category);
    QFETCH(QList<int>, rows);
    LedgerTable table;
    setUpLedgerTable(table);
    fillLedger(table, {u"2026/03/01 - 1000 【おこづかい】"_s, u"2026/03/05 120 - 【おやつ】ガム"_s,
                       u"2026/04/01 80 - ノート"_s, u"2026/04/02 10 - 【おやつ】あめ"_s,
                       u"2026/05/01 - 1000 【おこづかい】"_s, u"2026/05/02 30 - 【おやつ】"_s});
    // The months must come from this same table, since they refer to its rows by number.
    QCOMPARE(categoryRows(table, computeCategoryMonths(table), period, category), rows);
}

void TestCategorySums::datedMonthsInCalendarOrder()
{
    LedgerTable table;
    setUpLedgerTable(table);
    fillLedger(table, {u"2026/04/01 1 - x"_s, u"2025/12/01 1 - x"_s, u"bad 1 - x"_s,
                       u"2026/04/09 1 - x"_s});
    // April 2026 lies in two runs but is listed once, and the undated row gives no month. The
    // inner parentheses keep the commas of the braces from splitting the macro's arguments.
    QCOMPARE(datedMonths(computeCategoryMonths(table)), (QList<YearMonth>{{2025, 12}, {2026, 4}}));
}

// After every edit, the 費目 worked out from the first row it reached (and the
// months before) are those a count from the top gives.
void TestCategorySums::updatedSumsMatchACountFromTheTop_data()
{
    QTest::addColumn<quint32>("seed");
    QTest::newRow("seed 21") << 21u;
    QTest::newRow("seed 22") << 22u;
    QTest::newRow("seed 23") << 23u;
}

void TestCategorySums::updatedSumsMatchACountFromTheTop()
{
    QFETCH(quint32, seed);
    QRandomGenerator random(seed);
    LedgerTable table;
    setUpLedgerTable(table);
    // The largest int means that no row was reached; any signal lowers it.
    int changedFrom = std::numeric_limits<int>::max();
    // One edit may send several signals, and the smallest row among them is where the recount has
    // to start.
    const auto reached = [&](int first) { changedFrom = std::min(changedFrom, first); };
    connect(&table, &LedgerTable::rowsInserted, this, [&](int first, int) { reached(first); });
    connect(&table, &LedgerTable::rowsRemoved, this, [&](int first, int) { reached(first); });
    // A change that begins in row 0 is taken as one from row 1, the first that can hold an entry.
    connect(&table, &LedgerTable::cellsChanged, this,
            [&](int top, int, int, int) { reached(std::max(top, 1)); });
    const QStringList amounts{u"100"_s, u"0.5"_s, u"1,200"_s, u"2.25"_s, u"30"_s};
    const QStringList details{u"【おやつ】ガム"_s, u"【本】"_s, u"ノート"_s,
                              u"【おこづかい】4月分"_s, u"【おやつ"_s};
    // Empty months and empty sums are right for the empty table, so the first step can already
    // build on them.
    QList<MonthCategories> months;
    const QList<CategoryPeriod> periods{
        {}, {Kind::Year, 2026, 0}, {Kind::Month, 2026, 3}, {Kind::Month, 2026, 5}};
    QList<QList<CategorySum>> sums(periods.size());
    for (int step = 0; step < 300; ++step) {
        // Without this reset the smallest row of all earlier steps would remain, and the later
        // updates would recount nearly everything and test little.
        changedFrom = std::numeric_limits<int>::max();
        const int n = table.Rows() - 1;
        const int kind = int(random.bounded(7));
        // Days stop at 28 so that every month has them. Braces evaluate their values from left to
        // right, so a seed gives the same entries each time.
        const EntryValues e{QDate(2026, 1 + int(random.bounded(5)), 1 + int(random.bounded(28))),
                            random.bounded(2) == 0, amounts.at(random.bounded(5)),
                            details.at(random.bounded(5))};
        // The other kinds pick an existing row, so an empty ledger can only be posted to.
        if (n == 0 || kind <= 2) {
            QCOMPARE(PostEntry(table, e), EditResult::Done);
        } else if (kind == 3) {
            QCOMPARE(RemoveEntryRow(table, 1 + int(random.bounded(n))), EditResult::Done);
        } else if (kind == 4) {
            QCOMPARE(replaceEntry(table, 1 + int(random.bounded(n)), e), EditResult::Done);
        } else if (kind == 5) {
            // Only the 内訳 changes, as a rename of a 費目 does.
            table.SetTextMatrix(1 + int(random.bounded(n)), ColDetail,
                                details.at(random.bounded(5)));
        } else {
            const int first = 1 + int(random.bounded(n));
            // The last row lies between first and n: with n = 10 and first = 8, bounded(3) adds 0
            // to 2 and gives 8 to 10.
            QCOMPARE(removeEntryRows(table, first, first + int(random.bounded(n - first + 1))),
                     EditResult::Done);
        }
        // Here months still describes the table before this edit, which is valid for the rows
        // above changedFrom.
        const QList<MonthCategories> updated = updateCategoryMonths(table, months, changedFrom);
        QVERIFY2(updated == computeCategoryMonths(table), qPrintable(u"step %1"_s.arg(step)));
        // The second check counts without the ledger's own month counting, so a mistake shared by
        // the update and the full count would still show.
        QVERIFY2(updated == countedRowByRow(table), qPrintable(u"step %1"_s.arg(step)));
        // The periods' sums, the changed months taken out and put in again.
        for (qsizetype p = 0; p < periods.size(); ++p) {
            // A false result means the old sums could not be carried over, and they are worked out
            // anew from all the months.
            if (!updateCategorySums(sums[p], months, updated, periods.at(p)))
                sums[p] = categorySums(updated, periods.at(p));
            QVERIFY2(sums.at(p) == categorySums(updated, periods.at(p)),
                     qPrintable(u"step %1, period %2"_s.arg(step).arg(p)));
        }
        // This comes last because the sums above need the months from both before and after the
        // edit.
        months = updated;
    }
}

// A month of many 費目, more than the few a month usually has, some of them
// alike at both ends and of one length ("あかい", "あきい", ...): each row
// counts in its own 費目, as a count a row at a time gives, also where the
// month goes on below rows already counted.
void TestCategorySums::manyCategoriesInAMonth_data()
{
    QTest::addColumn<int>("names");
    QTest::addColumn<bool>("alike");
    QTest::newRow("7 names") << 7 << false;
    QTest::newRow("8 names") << 8 << false;
    QTest::newRow("40 names alike at both ends") << 40 << true;
    QTest::newRow("300 names") << 300 << false;
    QTest::newRow("300 names alike at both ends") << 300 << true;
}

void TestCategorySums::manyCategoriesInAMonth()
{
    QFETCH(int, names);
    QFETCH(bool, alike);
    QStringList categories;
    // In the alike names only the middle character differs: i from 0 to 299 gives U+4E00 to
    // U+4F2B, one QChar each. The others differ in their number.
    for (int i = 0; i < names; ++i)
        categories.append(alike ? u"あ"_s + QChar(u'\u4e00' + i) + u"い"_s
                                : u"費目"_s + QString::number(i));
    LedgerTable table;
    setUpLedgerTable(table);
    QStringList rows;
    // Each name three times over two months, in an order of its own each time;
    // 未分類 and a 【 without its 】 among them.
    for (int pass = 0; pass < 3; ++pass)
        for (int i = 0; i < names; ++i) {
            // Pass 0 goes straight through, so April holds every name by itself. With 7 names pass
            // 1 gives 1, 4, 0, 3, 6, 2, 5, so a name seldom follows the one it followed before.
            const int at = (i * (2 * pass + 1) + pass) % names;
            const QString date = pass < 2 ? u"2026/04/01"_s : u"2026/05/01"_s;
            // The amount depends on the name, so a row counted under another name changes the sums
            // and not just the number of entries.
            rows.append(u"%1 %2 - 【%3】メモ"_s.arg(date).arg(100 + at).arg(categories.at(at)));
            // These come after i = 0, 50, 100 and so on; multiples of 100 get the unclosed
            // bracket, the rest ノート.
            if (i % 50 == 0)
                rows.append(u"%1 - 10 %2"_s.arg(date, i % 100 ? u"ノート"_s : u"【メモ"_s));
        }
    fillLedger(table, rows);
    const QList<MonthCategories> months = computeCategoryMonths(table);
    QCOMPARE(months, countedRowByRow(table));
    QCOMPARE(months.size(), 2);
    // The one more is 未分類, which takes both ノート and 【メモ.
    QCOMPARE(months.at(0).categories.size(), names + 1);

    // The months counted down to the middle of April, then on from there.
    LedgerTable top;
    setUpLedgerTable(top);
    // A third of the rows is exactly pass 0, so April has been counted with every name in it but
    // goes on for another pass.
    fillLedger(top, rows.mid(0, rows.size() / 3));
    const QList<MonthCategories> earlier = computeCategoryMonths(top);
    fillLedger(top, rows.mid(rows.size() / 3));
    // With 7 names there are 24 rows: 8 are counted already and the change starts at row 9.
    // April's run has to grow from rows 1 to 8 to rows 1 to 16; a second April run would not
    // match.
    QCOMPARE(updateCategoryMonths(top, earlier, rows.size() / 3 + 1), months);
}

// No application object is made. The signals are received in the thread that sends them, so the
// slots are called directly and need no event loop.
QTEST_APPLESS_MAIN(TestCategorySums)
#include "tst_category_sums.moc"
