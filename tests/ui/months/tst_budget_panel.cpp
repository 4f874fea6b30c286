// The page 予算と目標 of 月ごとの集計: each month's budget against what was
// spent, per 費目 too, and the goals with their pace; the chart's goal lines.
#include "commands/budget_data.h"
#include "commands/ledger_document.h"
#include "ledger/ledger_table.h"
#include "ui/common/readable_colour.h"
#include "ui/desktop/application_setup.h"
#include "ui/ledger/ledger_window.h"
#include "ui/months/budget_panel.h"
#include "ui/months/monthly_chart.h"
#include "ui/months/monthly_totals_window.h"

#include "ledger/ledger_window_fixture.h"

#include <QTabWidget>
#include <QTreeWidget>
#include <QtTest>

using namespace pokori;
using namespace Qt::StringLiterals;

namespace {

// fromAmountText gives an optional whose value is taken at once, so this is for amounts known to
// parse, such as 3000.
DecimalSum yen(qint64 amount) { return *DecimalSum::fromAmountText(QString::number(amount)); }

// A row of the tree as "name | budget | spent | left | share".
QString rowText(const QTreeWidgetItem *item)
{
    QStringList cells;
    for (int c = 0; c < 5; ++c)
        cells.append(item->text(c));
    return cells.join(u" | "_s);
}

} // namespace

// The base class supplies the ledger window, its table and showWindow(). init() builds a fresh
// window for each test, so a budget or goal set in one does not reach the next.
class TestBudgetPanel : public QObject, LedgerWindowFixture {
    Q_OBJECT

    MonthlyTotalsWindow *months() const { return window->monthlyTotalsWindow(); }
    BudgetPanel *panel() const { return months()->budgetPanel(); }
    // init() finds a panel even when the ledger has no budget or goal, so its existence proves
    // nothing. What counts is whether it is a page of the tab widget: indexOf gives -1 while it is
    // not.
    bool pageShown() const
    {
        QTabWidget *views = months()->views();
        const int page = views->indexOf(panel());
        return page >= 0 && views->tabText(page) == u"予算と目標(&Y)"_s;
    }

private Q_SLOTS:
    void initTestCase() { prepareApplication(*qApp); }
    void init()
    {
        // The cells are date, payment, deposit, detail and balance. November's payment carries the
        // 費目 文房具 and December's carries none; the balance ends at 4,350, from which the goals are
        // measured.
        showWindow({{u"2026/11/01"_s, u""_s, u"3000"_s, u"おこづかい"_s, u"3000"_s},
                    {u"2026/11/20"_s, u"1200"_s, u""_s, u"【文房具】ノート"_s, u"1800"_s},
                    {u"2026/12/01"_s, u""_s, u"3000"_s, u"おこづかい"_s, u"4800"_s},
                    {u"2026/12/05"_s, u"450"_s, u""_s, u"まんが"_s, u"4350"_s}});
        window->mnuMonthly_Click();
        QVERIFY(months());
        QVERIFY(panel());
        // A fixed today keeps the newest month and the goals' dates the same whenever the tests
        // run.
        panel()->setClock([] { return QDate(2026, 12, 15); });
    }
    void cleanup() { window.reset(); }

    // A window opened without a budget or goal makes the page once one is set
    // (nobody has asked it for the page before).
    void pageComesWithTheFirstBudgetOrGoal_data()
    {
        QTest::addColumn<bool>("goal");
        QTest::newRow("a budget") << false;
        QTest::newRow("a goal") << true;
    }
    void pageComesWithTheFirstBudgetOrGoal()
    {
        QFETCH(bool, goal);
        window.reset();
        showWindow({{u"2026/12/01"_s, u""_s, u"3000"_s, u"おこづかい"_s, u"3000"_s}});
        window->mnuMonthly_Click();
        QTabWidget *views = months()->views();
        QCOMPARE(views->count(), 2);
        if (goal) {
            QVERIFY(
                setLedgerGoals(window->document(), {{{u"ゲーム機"_s, 30000, std::nullopt}, 0}}));
        } else {
            Budget budget;
            budget.monthly = yen(3000);
            QVERIFY(setLedgerBudget(window->document(), budget));
        }
        // The page is added after the setter has returned, so the count is polled.
        QTRY_COMPARE(views->count(), 3);
        QCOMPARE(views->tabText(2), u"予算と目標(&Y)"_s);
        // panel() is first asked for here, after the count was checked, so that asking cannot be
        // what made the page.
        QCOMPARE(views->widget(2), panel());
        if (goal)
            QCOMPARE(months()->chart()->goalLines(),
                     (QList<MonthlyChart::GoalLine>{{u"ゲーム機"_s, 30000}}));
    }

    void shownOnlyWithABudgetOrAGoal()
    {
        QVERIFY(!pageShown());
        QVERIFY(setLedgerGoals(window->document(), {{{u"ゲーム機"_s, 30000, std::nullopt}, 0}}));
        QTRY_VERIFY(pageShown());
        // An empty list takes the goals away, and with no budget either the page must go again.
        QVERIFY(setLedgerGoals(window->document(), {}));
        QTRY_VERIFY(!pageShown());
        Budget budget;
        budget.monthly = yen(3000);
        QVERIFY(setLedgerBudget(window->document(), budget));
        QTRY_VERIFY(pageShown());
    }

    void monthsNewestFirstWithTheirCategories()
    {
        Budget budget;
        budget.monthly = yen(3000);
        budget.categories = {{u"文房具"_s, yen(1000)}};
        QVERIFY(setLedgerBudget(window->document(), budget));
        QTreeWidget *tree = panel()->budgetTable();
        QTRY_COMPARE(tree->topLevelItemCount(), 2);
        // 3,000 - 450 leaves 2,550, and 450 / 3,000 is 15%. まんが has no 費目, so it counts for the
        // month but leaves 文房具 below at 0.
        QCOMPARE(rowText(tree->topLevelItem(0)), u"2026年12月 | 3,000 | 450 | 2,550 | 15%"_s);
        QCOMPARE(rowText(tree->topLevelItem(0)->child(0)), u"文房具 | 1,000 | 0 | 1,000 | 0%"_s);
        QCOMPARE(rowText(tree->topLevelItem(1)), u"2026年11月 | 3,000 | 1,200 | 1,800 | 40%"_s);
        QTreeWidgetItem *over = tree->topLevelItem(1)->child(0);
        // 1,200 spent of 1,000 is 120%: the share is not capped and what is left goes below zero.
        QCOMPARE(rowText(over), u"文房具 | 1,000 | 1,200 | -200 | 120%"_s);
        // What is left in red where it is overspent, and readable.
        const QColor red = over->foreground(3).color();
        QVERIFY(contrastRatio(red, tree->palette().color(QPalette::Base)) >= 4.5);
        QVERIFY(tree->topLevelItem(0)->isExpanded());

        // An edit is followed at once.
        table().SetTextMatrix(4, ColPayment, u"3500"_s);
        // The new 3,500 of 3,000 is 116.67%, shown as 117%. The row is fetched anew on each try,
        // so no item from before the edit is held.
        QTRY_COMPARE(rowText(panel()->budgetTable()->topLevelItem(0)),
                     u"2026年12月 | 3,000 | 3,500 | -500 | 117%"_s);
    }

    void thisMonthEvenWithoutEntries()
    {
        Budget budget;
        budget.monthly = yen(3000);
        QVERIFY(setLedgerBudget(window->document(), budget));
        panel()->setClock([] { return QDate(2027, 1, 2); });
        QTreeWidget *tree = panel()->budgetTable();
        // January 2027 has no entries but is today's month, so it joins December and November.
        // Nothing is waited for: the rows must be right as soon as the clock is changed.
        QCOMPARE(tree->topLevelItemCount(), 3);
        QCOMPARE(rowText(tree->topLevelItem(0)), u"2027年1月 | 3,000 | 0 | 3,000 | 0%"_s);
    }

    void goalsWithTheirPaceAndTheirLines()
    {
        QVERIFY(
            setLedgerGoals(window->document(), {{{u"ゲーム機"_s, 30000, std::nullopt}, 0},
                                                {{u"自転車"_s, 20000, QDate(2027, 3, 10)}, 0}}));
        // Saved since the first day: 4,350 - 3,000 over 44 days.
        QTRY_COMPARE(
            panel()->goalTexts(),
            (QStringList{
                // 1,350 saved in 44 days is 214.8 a week, shown as 215. The missing 25,650 takes
                // 25,650 * 44 / 1,350 = 836 days from 15 December 2026, which is 30 March 2029.
                u"ゲーム機まで あと25,650円。毎週215円ずつ貯めれば2029年3月30日に届きます"_s,
                u"自転車まで あと15,650円。2027年3月10日までに届くには毎週1,289円（毎月5,605円）ずつ貯めます"_s}));
        QCOMPARE(months()->chart()->goalLines(),
                 (QList<MonthlyChart::GoalLine>{{u"ゲーム機"_s, 30000}, {u"自転車"_s, 20000}}));
    }
};

QTEST_MAIN(TestBudgetPanel)
#include "tst_budget_panel.moc"
