/*
 * Tests how much of a month's budget is left, by filling a ledger from short row texts and
 * comparing the result as one line of text. budgetUses adds up the payments of each month asked
 * for, in total and for each 費目 that has a budget, and budgetUse does so for one month. A day is
 * turned into its month by monthOfDate first. The stored balances of the rows are deliberately
 * wrong, so a sum that relied on them would show.
 */
#include "ledger/budget.h"
#include "ledger/ledger_table.h"
#include "ledger_rows.h"

#include <QtTest>

using namespace pokori;
using namespace Qt::StringLiterals;

namespace {

// The text must be a readable amount: the result is dereferenced without a check.
DecimalSum yen(const QString &text) { return *DecimalSum::fromAmountText(text); }

// "budget 3000 spent 450 left 2550", then one such part per 費目 budget.
QString describe(const MonthBudgetUse &use)
{
    QStringList parts;
    const auto one = [](const BudgetUse &u) {
        return u"budget %1 spent %2 left %3"_s.arg(u.budget.plainText(), u.spent.plainText(),
                                                   u.remaining().plainText());
    };
    // The part for the whole month is there only when a monthly budget is set; without one the
    // text starts with the first 費目.
    if (use.whole)
        parts.append(one(*use.whole));
    for (const MonthBudgetUse::ForCategory &each : use.categories)
        parts.append(each.category + u": "_s + one(each.use));
    return parts.join(u"; "_s);
}

} // namespace

class TestBudget : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void remaining_data();
    void remaining();
    void overspentIsNegative();
    void severalMonthsInOnePass();
    void monthOfToday_data();
    void monthOfToday();
};

// The rows are all measured against the monthly budget of 3000 that remaining() sets, so in each
// expected text spent and left add up to 3000.
void TestBudget::remaining_data()
{
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QString>("expected");

    // Five rows over three months, with payments right at the edges. December takes 450 + 200 =
    // 650, which leaves 2350; the 100 of 30 November and the 300 of 1 January must stay out.
    const QStringList december{u"2026/11/30 100 - 前の月"_s, u"2026/12/01 - 3000 おこづかい"_s,
                               u"2026/12/05 450 - まんが"_s, u"2026/12/31 200 - 大みそか"_s,
                               u"2027/01/01 300 - 次の年"_s};
    QTest::newRow("the month's first day counts the whole month")
        << december << QDate(2026, 12, 1) << u"budget 3000 spent 650 left 2350"_s;
    QTest::newRow("its last day, 31 December, still December")
        << december << QDate(2026, 12, 31) << u"budget 3000 spent 650 left 2350"_s;
    QTest::newRow("the next day is the next year's January")
        << december << QDate(2027, 1, 1) << u"budget 3000 spent 300 left 2700"_s;
    QTest::newRow("a month without entries has all of it left")
        << december << QDate(2027, 2, 14) << u"budget 3000 spent 0 left 3000"_s;

    // February takes 100 + 250 = 350 with the leap day, and March just its own 400.
    const QStringList leap{u"2028/02/28 100 - 28日"_s, u"2028/02/29 250 - うるう日"_s,
                           u"2028/03/01 400 - 3月"_s};
    QTest::newRow("29 February of a leap year belongs to February")
        << leap << QDate(2028, 2, 29) << u"budget 3000 spent 350 left 2650"_s;
    QTest::newRow("1 March after a leap day starts afresh")
        << leap << QDate(2028, 3, 1) << u"budget 3000 spent 400 left 2600"_s;

    QTest::newRow("deposits do not lower what was spent")
        << QStringList{u"2026/12/01 - 3000 おこづかい"_s, u"2026/12/02 500 - 本"_s,
                       u"2026/12/03 - 1000 お年玉"_s}
        << QDate(2026, 12, 3) << u"budget 3000 spent 500 left 2500"_s;
    QTest::newRow("a payment written ahead in the month counts")
        << QStringList{u"2026/12/25 800 - ケーキ"_s} << QDate(2026, 12, 10)
        << u"budget 3000 spent 800 left 2200"_s;
    // 500 - 200 = 300 spent: the sign is kept when the payments are added.
    QTest::newRow("a refund written as a negative payment gives back")
        << QStringList{u"2026/12/02 500 - 本"_s, u"2026/12/03 -200 - 返品"_s} << QDate(2026, 12, 3)
        << u"budget 3000 spent 300 left 2700"_s;
    // 0.5 + 1,000 = 1000.5: the comma is read as a thousands separator, and the half isn't rounded
    // away.
    QTest::newRow("amounts as written, decimals exact")
        << QStringList{u"2026/12/02 0.5 - あめ"_s, u"2026/12/03 1,000 - 本"_s} << QDate(2026, 12, 3)
        << u"budget 3000 spent 1000.5 left 1999.5"_s;
    QTest::newRow("a row with no readable date counts for no month")
        << QStringList{u"2026/12/xx 500 - 本"_s, u"2026/12/03 100 - あめ"_s} << QDate(2026, 12, 3)
        << u"budget 3000 spent 100 left 2900"_s;
    // 100 + 200 = 300, with a November row in between: the sum can't stop at the first row of
    // another month.
    QTest::newRow("rows out of date order still count for their month")
        << QStringList{u"2026/12/20 100 - a"_s, u"2026/11/01 999 - b"_s, u"2026/12/01 200 - c"_s}
        << QDate(2026, 12, 20) << u"budget 3000 spent 300 left 2700"_s;
    QTest::newRow("the same month of another year is another month")
        << QStringList{u"2025/12/03 700 - 去年"_s, u"2026/12/03 100 - 今年"_s,
                       u"2026/11/03 50 - a"_s}
        << QDate(2026, 12, 3) << u"budget 3000 spent 100 left 2900"_s;
    // 999/12/03 lacks the leading zero and isn't read as a date, so its 50 is left out and 400
    // remains.
    QTest::newRow("a year before 1000, written with its leading zero")
        << QStringList{u"0999/12/03 400 - 昔"_s, u"999/12/03 50 - 読めない日付"_s}
        << QDate(999, 12, 3) << u"budget 3000 spent 400 left 2600"_s;
}

void TestBudget::remaining()
{
    QFETCH(QStringList, rows);
    QFETCH(QDate, today);
    QFETCH(QString, expected);
    LedgerTable table;
    fillLedger(table, rows);
    Budget budget;
    budget.monthly = yen(u"3000"_s);
    QCOMPARE(describe(budgetUse(table, budget, monthOfDate(today))), expected);
}

// 2000 + 1250 = 3250 spent of 3000 leaves -250. With a budget of exactly 3250 nothing is left, and
// that is not yet overspent.
void TestBudget::overspentIsNegative()
{
    LedgerTable table;
    fillLedger(table, {u"2026/12/02 2000 - ゲーム"_s, u"2026/12/03 1250 - 本"_s});
    Budget budget;
    budget.monthly = yen(u"3000"_s);
    const MonthBudgetUse use = budgetUse(table, budget, {2026, 12});
    // Checked before the lines below dereference it; QVERIFY leaves the test when it is empty.
    QVERIFY(use.whole);
    QVERIFY(use.whole->overspent());
    QCOMPARE(use.whole->remaining().plainText(), u"-250"_s);
    budget.monthly = yen(u"3250"_s);
    QVERIFY(!budgetUse(table, budget, {2026, 12}).whole->overspent());
}

void TestBudget::severalMonthsInOnePass()
{
    LedgerTable table;
    fillLedger(table,
               {u"2026/11/02 300 - 【おやつ】ジュース"_s, u"2026/11/03 1200 - 【本】まんが"_s,
                u"2026/12/01 - 500 【おやつ】お礼"_s, u"2026/12/04 150 - 【おやつ】あめ"_s,
                u"2026/12/05 80 - おやつ"_s, u"2026/12/06 90 - 【おやつ 】ガム"_s});
    Budget budget;
    // The parts come out in the order given here, which the expected texts rely on.
    budget.categories = {{u"おやつ"_s, yen(u"1000"_s)}, {u"本"_s, yen(u"1000"_s)}};
    // Only the 費目 budgets: no monthly part. 「おやつ」 without brackets and a
    // name with a blank are 未分類; a deposit of the 費目 is no spending.
    const QList<MonthBudgetUse> uses = budgetUses(table, budget, {{2026, 11}, {2026, 12}});
    // One result for each month asked for, in the order of the request: November, then December.
    QCOMPARE(uses.size(), 2);
    QCOMPARE(describe(uses.at(0)),
             u"おやつ: budget 1000 spent 300 left 700; 本: budget 1000 spent 1200 left -200"_s);
    QCOMPARE(describe(uses.at(1)),
             u"おやつ: budget 1000 spent 150 left 850; 本: budget 1000 spent 0 left 1000"_s);
    QVERIFY(uses.at(0).categories.at(1).use.overspent());

    // The whole month counts payments without a budgeted 費目 too: 150 + 80 + 90 = 320, leaving 1680
    // of 2000, while おやつ alone has 150. The deposit of 500 is in neither sum.
    budget.monthly = yen(u"2000"_s);
    QCOMPARE(describe(budgetUse(table, budget, {2026, 12})),
             u"budget 2000 spent 320 left 1680; おやつ: budget 1000 spent 150 left 850; "
             u"本: budget 1000 spent 0 left 1000"_s);
}

// The last and first day of a year are next to each other, so a month or year that is off by one
// shows up.
void TestBudget::monthOfToday_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("month");
    QTest::newRow("new year's eve") << QDate(2026, 12, 31) << 2026 << 12;
    QTest::newRow("new year's day") << QDate(2027, 1, 1) << 2027 << 1;
    QTest::newRow("leap day") << QDate(2028, 2, 29) << 2028 << 2;
}

void TestBudget::monthOfToday()
{
    QFETCH(QDate, date);
    QFETCH(int, year);
    QFETCH(int, month);
    // The parentheses keep the comma inside the braces from splitting the macro's arguments.
    QCOMPARE(monthOfDate(date), (YearMonth{year, month}));
}

// These tests need no application object, as nothing in them waits for events.
QTEST_APPLESS_MAIN(TestBudget)
#include "tst_budget.moc"
