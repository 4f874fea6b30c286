/*
 * Drives the 費目 page of the monthly totals window through a real ledger window and checks its
 * sums, its period choice, its ring chart and the selection it makes in the ledger. Most tests
 * post the same six entries, open the page and compare its rows as tab-separated text. Ledger
 * edits reach the page later, through the event loop, so tests poll for them or call updateNow().
 * The expected row numbers and percentages all rest on those six entries. One test runs the model
 * alone against a full recount.
 */
#include "commands/budget_data.h"
#include "commands/category_list.h"
#include "ledger/category_sums.h"
#include "ledger/ledger_table.h"
#include "ledger/posting.h"
#include "ui/common/message_box.h"
#include "ui/common/settings.h"
#include "ui/desktop/application_setup.h"
#include "ui/ledger/ledger_grid_view.h"
#include "ui/ledger/ledger_window.h"
#include "ui/months/category_chart.h"
#include "ui/months/category_totals_model.h"
#include "ui/months/monthly_totals_model.h"
#include "ui/months/monthly_totals_window.h"

#include "ledger_samples.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QComboBox>
#include <QPushButton>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>

using namespace pokori;
using namespace Qt::StringLiterals;

namespace {

// Owns one ledger window, shown and made active, for the length of a test. The monthly totals
// window is reached through it and must not be used after the fixture is gone.
struct WindowFixture {
    std::unique_ptr<LedgerWindow> window = std::make_unique<LedgerWindow>();

    WindowFixture()
    {
        window->showCentred();
        QApplication::setActiveWindow(window.get());
    }
    void post(const QString &date, bool income, const QString &amount, const QString &detail)
    {
        QCOMPARE(PostEntry(window->table(), samples::entry(date, income, amount, detail)),
                 EditResult::Done);
    }
    // The window opened on its 費目 page, brought up to date.
    MonthlyTotalsWindow *openCategories()
    {
        // The menu action opens the window as a user would. showCategories() then makes the page
        // and its model if they are not there yet, and updateNow() applies waiting edits, so
        // callers can compare at once.
        window->findChild<QAction *>(u"mnuMonthly"_s)->trigger();
        MonthlyTotalsWindow *monthly = window->monthlyTotalsWindow();
        if (!monthly)
            return nullptr;
        monthly->showCategories();
        if (monthly->categoryModel())
            monthly->categoryModel()->updateNow();
        return monthly;
    }
    // Found by its object name, so renaming the grid in the window breaks the selection checks
    // here.
    LedgerGridView *grid() const { return window->findChild<LedgerGridView *>(u"MSFlexGrid1"_s); }
    // The data rows the grid shows selected, top to bottom.
    QList<int> selectedRows() const
    {
        // selectedIndexes() lists cells, not rows, in no promised order, hence the check for
        // duplicates and the sort. The view's row 0 is the ledger's row 1, because row 0 of the
        // table is its heading.
        QList<int> rows;
        for (const QModelIndex &index : grid()->selectionModel()->selectedIndexes())
            if (!rows.contains(index.row() + 1))
                rows.append(index.row() + 1);
        std::sort(rows.begin(), rows.end());
        return rows;
    }
};

// A March and an April of pocket money.
void fillSpring(WindowFixture &f)
{
    // These become ledger rows 1 to 6, and the tests below name them by number. Payments come to
    // 760 (本 500, おやつ 120 + 80 = 200, the untagged ノート 60) and deposits to 2,000; a change here
    // changes nearly all expected texts.
    f.post(u"2026/03/01"_s, true, u"1000"_s, u"【おこづかい】3月分"_s);
    f.post(u"2026/03/05"_s, false, u"120"_s, u"【おやつ】ガム"_s);
    f.post(u"2026/03/20"_s, false, u"500"_s, u"【本】マンガ"_s);
    f.post(u"2026/04/01"_s, true, u"1000"_s, u"【おこづかい】4月分"_s);
    f.post(u"2026/04/02"_s, false, u"80"_s, u"【おやつ】あめ"_s);
    f.post(u"2026/04/09"_s, false, u"60"_s, u"ノート"_s);
}

// The first line of shownCategoryTexts(), so the first 費目 is at index 1 of that list but at row 0
// of the model.
const QString Header = u"費目\t支払\t支払の割合\t入金\t入金の割合"_s;

void choosePeriod(MonthlyTotalsWindow *monthly, const QString &text)
{
    QComboBox *choice = monthly->periodChoice();
    const int at = choice->findText(text);
    QVERIFY2(at >= 0, qPrintable(text));
    choice->setCurrentIndex(at);
    Q_EMIT choice->activated(at);
}

} // namespace

class TestCategoryTotals : public QObject {
    Q_OBJECT

    QTemporaryDir config;
    // QTemporaryDir deletes its folder when destroyed, so both are members, to last as long as all
    // the tests.
    QTemporaryDir data;

private Q_SLOTS:
    void initTestCase()
    {
        // Window places and the ledger's own data go to folders of this test's own.
        QVERIFY(config.isValid() && data.isValid());
        // Set before prepareApplication() and before init() first touches Settings, so that
        // nothing is looked up in the user's own folders beforehand.
        qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
        qputenv("XDG_DATA_HOME", data.path().toLocal8Bit());
        prepareApplication(*qApp);
    }
    // Each test opens the window as the first time: on its months.
    void init() { Settings::instance().setMonthlyTotalsPage({}); }

    void workedOutOnlyWhenShown();
    void reopensOnThePageItWasLeftOn();
    void remembersOnlyPagesItHas_data();
    void remembersOnlyPagesItHas();
    void showsEditsMadeBeforeItWasFirstShown_data();
    void showsEditsMadeBeforeItWasFirstShown();
    void sumsOfEveryMonth();
    void periodChoice_data();
    void periodChoice();
    void periodChoiceFollowsNewMonths();
    void followsEdits();
    void followsUndoAndRedoWithoutReset();
    void modelMatchesACountFromTheTop();
    void choosingACategorySelectsItsEntries_data();
    void choosingACategorySelectsItsEntries();
    void deleteAfterChoosingTakesNoRowBetween();
    void ringChoosesAsItsRowDoes();
    void coloursAreTheListsColours();
};

void TestCategoryTotals::workedOutOnlyWhenShown()
{
    WindowFixture f;
    fillSpring(f);
    f.window->findChild<QAction *>(u"mnuMonthly"_s)->trigger();
    MonthlyTotalsWindow *monthly = f.window->monthlyTotalsWindow();
    QVERIFY(QTest::qWaitForWindowExposed(monthly));
    // Opening on the months costs nothing for the 費目.
    QCOMPARE(monthly->categoryModel(), nullptr);
    // The tab is there from the start; what is put off is the model behind it.
    QCOMPARE(monthly->views()->tabText(1), u"費目別(&K)"_s);
    monthly->showCategories();
    QVERIFY(monthly->categoryModel());
    QCOMPARE(monthly->categoryTable()->model(), monthly->categoryModel());
}

// Left on 費目別, the window opens there again: the months page is made only
// when its tab is chosen, and then shows the ledger as it stands, edits made
// meanwhile included, its latest months in view.
void TestCategoryTotals::reopensOnThePageItWasLeftOn()
{
    WindowFixture f;
    fillSpring(f);
    MonthlyTotalsWindow *monthly = f.openCategories();
    QVERIFY(QTest::qWaitForWindowExposed(monthly));
    monthly->close();
    // Closing takes effect later, through the event loop. Without this wait the menu action below
    // could meet the old window instead of making a new one.
    QTRY_COMPARE(f.window->monthlyTotalsWindow(), nullptr);
    // One payment of 70 a month from May 2026 to October 2028, posted while no monthly window is
    // open to follow it.
    for (int m = 0; m < 30; ++m)
        f.post(dateText(QDate(2026, 5, 3).addMonths(m)), false, u"70"_s, u"【おやつ】グミ"_s);

    f.window->findChild<QAction *>(u"mnuMonthly"_s)->trigger();
    monthly = f.window->monthlyTotalsWindow();
    QVERIFY(QTest::qWaitForWindowExposed(monthly));
    QCOMPARE(monthly->views()->currentWidget()->objectName(), u"categoryPage"_s);
    QVERIFY(monthly->categoryTable()->isVisible());
    // おやつ is now 200 + 30 * 70 = 2,300 of 2,860 paid, or 80.4%. That is more than おこづかい's 2,000,
    // so it moves up to the first row.
    QCOMPARE(monthly->shownCategoryTexts().at(1), u"おやつ\t2,300\t80.4%\t0\t0.0%"_s);
    QWidget *monthsPage = monthly->views()->widget(0);
    // The months page is there as an empty tab; its table must not have been made yet.
    QCOMPARE(monthsPage->findChild<QTableView *>(), nullptr);

    monthly->showMonths();
    QTableView *months = monthly->monthTable();
    QVERIFY(months->isVisible());
    QCOMPARE(monthsPage->findChild<QTableView *>(), months);
    const MonthlyTotalsModel fresh(f.window->table());
    QCOMPARE(months->model()->rowCount(), fresh.rowCount());
    // March 2026 to October 2028 makes 32 months, and the model has one row more. Row 32, compared
    // below, is thus the last one.
    QCOMPARE(fresh.rowCount(), 33);
    for (int c = 0; c < fresh.columnCount(); ++c)
        QCOMPARE(months->model()->index(32, c).data(), fresh.index(32, c).data());
    // The scroll to the latest months happens after the page is laid out, so it is polled for.
    QTRY_COMPARE(months->verticalScrollBar()->value(), months->verticalScrollBar()->maximum());
    // Were there nothing to scroll, value and maximum would both be 0 and the comparison above
    // would prove nothing.
    QVERIFY(months->verticalScrollBar()->maximum() > 0);

    // Left on its months, it opens on them, the 費目 not worked out.
    monthly->close();
    QTRY_COMPARE(f.window->monthlyTotalsWindow(), nullptr);
    f.window->findChild<QAction *>(u"mnuMonthly"_s)->trigger();
    monthly = f.window->monthlyTotalsWindow();
    QVERIFY(QTest::qWaitForWindowExposed(monthly));
    QCOMPARE(monthly->views()->currentWidget()->objectName(), u"monthsPage"_s);
    QCOMPARE(monthly->categoryModel(), nullptr);
}

// A page the settings name that the window does not have (the budget's,
// for a ledger without one; a name it never wrote) opens the months.
void TestCategoryTotals::remembersOnlyPagesItHas_data()
{
    // Gives the name kept in the settings, whether the ledger has a budget, and the object name of
    // the page that must open. The budget's name comes twice, since its page exists only with a
    // budget or goal.
    QTest::addColumn<QString>("remembered");
    QTest::addColumn<bool>("budget");
    QTest::addColumn<QString>("opened");
    QTest::newRow("費目別") << u"categories"_s << false << u"categoryPage"_s;
    QTest::newRow("月ごと") << u"months"_s << false << u"monthsPage"_s;
    QTest::newRow("予算と目標") << u"budget"_s << true << u"budgetPanel"_s;
    QTest::newRow("予算と目標, no budget") << u"budget"_s << false << u"monthsPage"_s;
    QTest::newRow("a name it never wrote") << u"charts"_s << true << u"monthsPage"_s;
}

void TestCategoryTotals::remembersOnlyPagesItHas()
{
    QFETCH(QString, remembered);
    QFETCH(bool, budget);
    QFETCH(QString, opened);
    Settings::instance().setMonthlyTotalsPage(remembered);
    WindowFixture f;
    fillSpring(f);
    // The budget is set before the window opens, so the page exists by the time the remembered
    // name is looked up.
    if (budget) {
        Budget monthly;
        monthly.monthly = *DecimalSum::fromAmountText(u"3000");
        QVERIFY(setLedgerBudget(f.window->document(), monthly));
    }
    f.window->findChild<QAction *>(u"mnuMonthly"_s)->trigger();
    MonthlyTotalsWindow *monthly = f.window->monthlyTotalsWindow();
    QVERIFY(QTest::qWaitForWindowExposed(monthly));
    QCOMPARE(monthly->views()->currentWidget()->objectName(), opened);
    QVERIFY(monthly->views()->currentWidget()->isVisible());
    if (opened != u"budgetPanel") {
        // The two table pages are made when first shown, so the one opened must have a visible
        // table with more than a single row. The budget page is left out, having neither of these
        // tables.
        QTableView *shown =
            opened == u"monthsPage" ? monthly->monthTable() : monthly->categoryTable();
        QVERIFY(shown->isVisible());
        QVERIFY(shown->model()->rowCount() > 1);
    }
}

// The page is made when first shown: what it shows then counts every edit
// made while the window was open on its months, as a count from the top does.
void TestCategoryTotals::showsEditsMadeBeforeItWasFirstShown_data()
{
    // The number picks the branch of the switch in the test below; 4 is taken by its default.
    QTest::addColumn<int>("edit");
    QTest::newRow("an entry at the end") << 0;
    QTest::newRow("an entry removed") << 1;
    QTest::newRow("an amount changed") << 2;
    QTest::newRow("a 費目 written") << 3;
    QTest::newRow("a new month") << 4;
}

void TestCategoryTotals::showsEditsMadeBeforeItWasFirstShown()
{
    QFETCH(int, edit);
    WindowFixture f;
    fillSpring(f);
    f.window->findChild<QAction *>(u"mnuMonthly"_s)->trigger();
    MonthlyTotalsWindow *monthly = f.window->monthlyTotalsWindow();
    QVERIFY(QTest::qWaitForWindowExposed(monthly));
    LedgerTable &table = f.window->table();
    switch (edit) {
    case 0:
        f.post(u"2026/04/20"_s, false, u"900"_s, u"【おやつ】ケーキ"_s);
        break;
    case 1:
        // Row 3 is the one entry of 本, so this 費目 must be missing from the page altogether.
        QCOMPARE(RemoveEntryRow(table, 3), EditResult::Done);
        break;
    case 2:
        // Written with a thousands separator, which the sums must read as 1080.
        table.SetTextMatrix(5, ColPayment, u"1,080"_s);
        break;
    case 3:
        // Moves row 6 from 未分類 to a 費目 of its own by its detail alone; the amount stays.
        table.SetTextMatrix(6, ColDetail, u"【文房具】ノート"_s);
        break;
    default:
        f.post(u"2026/05/01"_s, true, u"1000"_s, u"【おこづかい】5月分"_s);
        break;
    }
    // Waits until the months' model has dealt with the edit. The 費目 page, made after that, has to
    // count the ledger itself, as no news of the edit is still to come.
    QTRY_VERIFY(!monthly->model()->updatePending());
    QCOMPARE(monthly->categoryModel(), nullptr);
    monthly->showCategories();
    QVERIFY(monthly->categoryTable()->isVisible());
    QVERIFY(monthly->periodChoice()->isVisible());
    // What a model counted afresh from the ledger as it now stands shows.
    CategoryTotalsModel fresh(table);
    QStringList expected{Header};
    // Rows are joined as shownCategoryTexts() joins them, the total included, so formatting is
    // compared along with the sums.
    for (int r = 0; r < fresh.rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < fresh.columnCount(); ++c)
            cells.append(fresh.index(r, c).data().toString());
        expected.append(cells.join(u'\t'));
    }
    QCOMPARE(monthly->shownCategoryTexts(), expected);
    QCOMPARE(monthly->categoryTable()->model()->rowCount(), fresh.rowCount());
}

void TestCategoryTotals::sumsOfEveryMonth()
{
    WindowFixture f;
    fillSpring(f);
    MonthlyTotalsWindow *monthly = f.openCategories();
    QVERIFY(QTest::qWaitForWindowExposed(monthly));
    QCOMPARE(monthly->periodChoice()->currentText(), u"すべての月"_s);
    // Biggest first (payments and deposits together), 未分類 last.
    QCOMPARE(monthly->shownCategoryTexts(),
             (QStringList{Header, u"おこづかい\t0\t0.0%\t2,000\t100.0%"_s,
                          u"本\t500\t65.8%\t0\t0.0%"_s, u"おやつ\t200\t26.3%\t0\t0.0%"_s,
                          u"未分類\t60\t7.9%\t0\t0.0%"_s, u"合計\t760\t100.0%\t2,000\t100.0%"_s}));
}

void TestCategoryTotals::periodChoice_data()
{
    QTest::addColumn<QString>("period");
    QTest::addColumn<QStringList>("shown");
    // April alone: 80 + 60 = 140 paid, so おやつ has 57.1% and 未分類 42.9%. 本 has no entry in April and
    // gets no row.
    QTest::newRow("one month") << u"\u30002026年4月"_s
                               << QStringList{Header, u"おこづかい\t0\t0.0%\t1,000\t100.0%"_s,
                                              u"おやつ\t80\t57.1%\t0\t0.0%"_s,
                                              u"未分類\t60\t42.9%\t0\t0.0%"_s,
                                              u"合計\t140\t100.0%\t1,000\t100.0%"_s};
    // The 500 deposited in December 2025 stays out of this year's 2,000.
    QTest::newRow("one year") << u"2026年"_s
                              << QStringList{Header,
                                             u"おこづかい\t0\t0.0%\t2,000\t100.0%"_s,
                                             u"本\t500\t65.8%\t0\t0.0%"_s,
                                             u"おやつ\t200\t26.3%\t0\t0.0%"_s,
                                             u"未分類\t60\t7.9%\t0\t0.0%"_s,
                                             u"合計\t760\t100.0%\t2,000\t100.0%"_s};
    // Here "without entries" means without payments: 2025 has one deposit. With nothing paid there
    // is no total to take a share of, so a dash stands in place of 0.0%.
    QTest::newRow("a year without entries")
        << u"2025年"_s
        << QStringList{Header, u"おこづかい\t0\t-\t500\t100.0%"_s, u"合計\t0\t-\t500\t100.0%"_s};
    QTest::newRow("every month again") << u"すべての月"_s
                                       << QStringList{Header,
                                                      u"おこづかい\t0\t0.0%\t2,500\t100.0%"_s,
                                                      u"本\t500\t65.8%\t0\t0.0%"_s,
                                                      u"おやつ\t200\t26.3%\t0\t0.0%"_s,
                                                      u"未分類\t60\t7.9%\t0\t0.0%"_s,
                                                      u"合計\t760\t100.0%\t2,500\t100.0%"_s};
}

void TestCategoryTotals::periodChoice()
{
    QFETCH(QString, period);
    QFETCH(QStringList, shown);
    WindowFixture f;
    fillSpring(f);
    // An earlier year, posted last, so that the list of periods has two years to put in order.
    f.post(u"2025/12/01"_s, true, u"500"_s, u"【おこづかい】"_s);
    MonthlyTotalsWindow *monthly = f.openCategories();
    QVERIFY(QTest::qWaitForWindowExposed(monthly));
    // Every month, then the years newest first, each followed by its months.
    QStringList offered;
    for (int i = 0; i < monthly->periodChoice()->count(); ++i)
        offered.append(monthly->periodChoice()->itemText(i));
    QCOMPARE(offered, (QStringList{u"すべての月"_s, u"2026年"_s, u"\u30002026年4月"_s,
                                   u"\u30002026年3月"_s, u"2025年"_s, u"\u30002025年12月"_s}));
    if (period != u"すべての月")
        choosePeriod(monthly, u"\u30002026年3月"_s); // from another choice first
    choosePeriod(monthly, period);
    QCOMPARE(monthly->shownCategoryTexts(), shown);
}

// The list of periods follows the ledger without losing the user's choice. When the chosen month
// loses its last entry the choice falls back to every month. The entries are removed from the
// bottom up, so that a removal does not shift rows still to be looked at.
void TestCategoryTotals::periodChoiceFollowsNewMonths()
{
    WindowFixture f;
    fillSpring(f);
    MonthlyTotalsWindow *monthly = f.openCategories();
    QVERIFY(QTest::qWaitForWindowExposed(monthly));
    choosePeriod(monthly, u"\u30002026年4月"_s);
    f.post(u"2026/05/03"_s, false, u"300"_s, u"【おやつ】"_s);
    QTRY_VERIFY(monthly->periodChoice()->findText(u"\u30002026年5月"_s) >= 0);
    // The choice made stays, with the sums it names.
    QCOMPARE(monthly->periodChoice()->currentText(), u"\u30002026年4月"_s);
    // May's 300 is in the ledger by now, but April still shows 80 + 60 = 140.
    QCOMPARE(monthly->shownCategoryTexts().constLast(), u"合計\t140\t100.0%\t1,000\t100.0%"_s);
    // A month whose entries all go: every month again.
    for (int r = f.window->table().Rows() - 1; r >= 1; --r)
        if (f.window->table().TextMatrix(r, ColDate).startsWith(u"2026/04"))
            QCOMPARE(RemoveEntryRow(f.window->table(), r), EditResult::Done);
    // With April gone, 120 + 500 + 300 = 920 paid and March's 1,000 deposited are left.
    QTRY_COMPARE(monthly->periodChoice()->currentText(), u"すべての月"_s);
    QCOMPARE(monthly->shownCategoryTexts().constLast(), u"合計\t920\t100.0%\t1,000\t100.0%"_s);
}

void TestCategoryTotals::followsEdits()
{
    WindowFixture f;
    fillSpring(f);
    MonthlyTotalsWindow *monthly = f.openCategories();
    QVERIFY(QTest::qWaitForWindowExposed(monthly));
    // Counts full resets from here on, leaving out any from opening the page. A reset makes a view
    // drop its selection, so changed sums or a changed order should do without one.
    QSignalSpy reset(monthly->categoryModel(), &QAbstractItemModel::modelReset);
    // A payment at the end makes おやつ the biggest payment; 本 stays where it is.
    f.post(u"2026/04/20"_s, false, u"900"_s, u"【おやつ】ケーキ"_s);
    // 200 + 900 = 1,100 of 1,660 paid is 66.3%, which takes おやつ past 本's 500.
    QTRY_COMPARE(monthly->shownCategoryTexts().at(2), u"おやつ\t1,100\t66.3%\t0\t0.0%"_s);
    QCOMPARE(monthly->shownCategoryTexts().at(3), u"本\t500\t30.1%\t0\t0.0%"_s);
    // A 費目 written in a corrected 内訳 only: the description counts for the 費目.
    f.window->table().SetTextMatrix(6, ColDetail, u"【文房具】ノート"_s);
    QTRY_VERIFY(monthly->shownCategoryTexts().contains(u"文房具\t60\t3.6%\t0\t0.0%"_s));
    QVERIFY(!monthly->shownCategoryTexts().join(u'\n').contains(u"未分類"_s));
    // Only a 費目 that came or went reset the rows.
    QCOMPARE(reset.size(), 1);
}

void TestCategoryTotals::followsUndoAndRedoWithoutReset()
{
    WindowFixture f;
    fillSpring(f);
    MonthlyTotalsWindow *monthly = f.openCategories();
    QVERIFY(QTest::qWaitForWindowExposed(monthly));
    QSignalSpy reset(monthly->categoryModel(), &QAbstractItemModel::modelReset);
    // Row 5 (おやつ, 80) deleted through the window, undone and redone.
    f.window->selectRows(5, 5);
    MessageBoxSeam::reset();
    // The delete button asks for confirmation, so the answer must be ready before the click. The
    // reset after it leaves no answer waiting for a later message box.
    MessageBoxSeam::setNextAnswer(MessageAnswer::Ok);
    f.window->findChild<QPushButton *>(u"DeleteBtn"_s)->click();
    MessageBoxSeam::reset();
    QTRY_COMPARE(monthly->shownCategoryTexts().constLast(), u"合計\t680\t100.0%\t2,000\t100.0%"_s);
    f.window->findChild<QAction *>(u"mnuUndo"_s)->trigger();
    QTRY_COMPARE(monthly->shownCategoryTexts().constLast(), u"合計\t760\t100.0%\t2,000\t100.0%"_s);
    f.window->findChild<QAction *>(u"mnuRedo"_s)->trigger();
    QTRY_COMPARE(monthly->shownCategoryTexts().constLast(), u"合計\t680\t100.0%\t2,000\t100.0%"_s);
    QCOMPARE(reset.size(), 0);
}

// After a seeded run of random edits, each followed as the window follows it,
// the rows are those a count from the top gives, in every period.
void TestCategoryTotals::modelMatchesACountFromTheTop()
{
    LedgerTable table;
    setUpLedgerTable(table);
    CategoryTotalsModel model(table);
    // Watches the model's signals all through the run and fails the test if rows are moved,
    // inserted or removed against Qt's rules.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    // The fixed seed makes a failing run repeatable.
    QRandomGenerator random(31);
    const QStringList details{u"【おやつ】"_s, u"【本】"_s, u"ノート"_s, u"【おこづかい】"_s,
                              u"【文房具】"_s};
    // The empty braces stand for every month. The dates drawn below fall in January to March of
    // 2025 or 2026, so the year and the month each leave some entries out.
    const QList<CategoryPeriod> periods{
        {}, {CategoryPeriod::Kind::Year, 2026, 0}, {CategoryPeriod::Kind::Month, 2026, 2}};
    for (int step = 0; step < 200; ++step) {
        const int n = table.Rows() - 1;
        // Days stop at 28, so a drawn date is valid in any month.
        const EntryValues e{QDate(2025 + int(random.bounded(2)), 1 + int(random.bounded(3)),
                                  1 + int(random.bounded(28))),
                            random.bounded(2) == 0, QString::number(1 + random.bounded(900)),
                            details.at(random.bounded(5))};
        // Two of the five kinds add an entry, so the ledger tends to grow. An empty one has no row
        // to remove or change, so there an entry is added whatever was drawn.
        const int kind = int(random.bounded(5));
        if (n == 0 || kind <= 1)
            QCOMPARE(PostEntry(table, e), EditResult::Done);
        else if (kind == 2)
            QCOMPARE(RemoveEntryRow(table, 1 + int(random.bounded(n))), EditResult::Done);
        else if (kind == 3)
            QCOMPARE(replaceEntry(table, 1 + int(random.bounded(n)), e), EditResult::Done);
        else
            table.SetTextMatrix(1 + int(random.bounded(n)), ColDetail,
                                details.at(random.bounded(5)));
        if (random.bounded(4) == 0)
            model.setPeriod(periods.at(random.bounded(3)));
        // No event loop runs here, so the waiting update is carried out by hand before the
        // comparison.
        model.updateNow();
        QCOMPARE(model.categories(), categoryTotals(computeCategoryMonths(table), model.period()));
    }
}

// categoryRow counts from 0 in the model: おこづかい, 本, おやつ, 未分類 when every month is shown. The
// entries are ledger rows. For April, おこづかい must give row 4 alone, not row 1 of March.
void TestCategoryTotals::choosingACategorySelectsItsEntries_data()
{
    QTest::addColumn<QString>("period");
    QTest::addColumn<int>("categoryRow");
    QTest::addColumn<QList<int>>("entries");
    // おこづかい: rows 1 and 4; おやつ 2 and 5; 本 3; 未分類 6.
    QTest::newRow("apart, every month") << u"すべての月"_s << 2 << QList<int>{2, 5};
    QTest::newRow("one row") << u"すべての月"_s << 1 << QList<int>{3};
    QTest::newRow("in one month") << u"\u30002026年4月"_s << 0 << QList<int>{4};
    QTest::newRow("未分類") << u"すべての月"_s << 3 << QList<int>{6};
}

void TestCategoryTotals::choosingACategorySelectsItsEntries()
{
    QFETCH(QString, period);
    QFETCH(int, categoryRow);
    QFETCH(QList<int>, entries);
    WindowFixture f;
    fillSpring(f);
    MonthlyTotalsWindow *monthly = f.openCategories();
    QVERIFY(QTest::qWaitForWindowExposed(monthly));
    choosePeriod(monthly, period);
    QTableView *view = monthly->categoryTable();
    // Getting the focus makes a current row, which is no choice of the user's.
    view->setFocus();
    // Still on the heading row: focus on its own must not move the ledger's selection.
    QCOMPARE(f.window->table().Row(), 0);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                      view->visualRect(view->model()->index(categoryRow, 1)).center());
    QCOMPARE(f.selectedRows(), entries);
    // The table's block, what the commands act on, is the first of them.
    const LedgerTable &table = f.window->table();
    // The grid can show rows 2 and 5 selected, but the table holds one unbroken block. Stretching
    // it from 2 to 5 would take in 本 and おこづかい, so it covers the first entry alone, over columns 0
    // to 4.
    QCOMPARE(table.Row(), entries.constFirst());
    QCOMPARE(table.RowSel(), entries.constFirst());
    QCOMPARE(table.Col(), 0);
    QCOMPARE(table.ColSel(), 4);
    // The total is no 費目: the ledger's selection stays.
    QTest::mouseClick(
        view->viewport(), Qt::LeftButton, {},
        view->visualRect(view->model()->index(view->model()->rowCount() - 1, 1)).center());
    QCOMPARE(table.Row(), entries.constFirst());
}

void TestCategoryTotals::deleteAfterChoosingTakesNoRowBetween()
{
    WindowFixture f;
    fillSpring(f);
    MonthlyTotalsWindow *monthly = f.openCategories();
    QVERIFY(QTest::qWaitForWindowExposed(monthly));
    QTableView *view = monthly->categoryTable();
    // おやつ: rows 2 and 5, with 本 and おこづかい between them.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                      view->visualRect(view->model()->index(2, 0)).center());
    QCOMPARE(f.selectedRows(), (QList<int>{2, 5}));
    MessageBoxSeam::reset();
    MessageBoxSeam::setNextAnswer(MessageAnswer::Ok);
    f.window->findChild<QPushButton *>(u"DeleteBtn"_s)->click();
    MessageBoxSeam::reset();
    // Deleting acts on the table's block, so ガム in row 2 goes. あめ in row 5 stays although it was
    // shown selected, and so do the rows between.
    QCOMPARE(samples::details(f.window->table()),
             (QStringList{u"【おこづかい】3月分"_s, u"【本】マンガ"_s, u"【おこづかい】4月分"_s,
                          u"【おやつ】あめ"_s, u"ノート"_s}));
}

void TestCategoryTotals::ringChoosesAsItsRowDoes()
{
    WindowFixture f;
    fillSpring(f);
    MonthlyTotalsWindow *monthly = f.openCategories();
    QVERIFY(QTest::qWaitForWindowExposed(monthly));
    CategoryChart *chart = monthly->categoryChart();
    // The payments' ring: 本, おやつ, 未分類 clockwise from the top.
    const QList<CategoryChart::Part> parts = chart->parts(CategoryChart::Ring::Payments);
    QCOMPARE(parts.size(), 3);
    // Row 0 of the model, おこづかい, has no payments and so no part in this ring; the parts therefore
    // carry their model row instead of relying on their position.
    QCOMPARE(parts.at(0).modelRow, 1);
    QCOMPARE(parts.at(0).start, 0.0);
    QVERIFY(qAbs(parts.at(0).span - 360.0 * 500 / 760) < 1e-9);
    QCOMPARE(chart->parts(CategoryChart::Ring::Deposits).size(), 1);
    QCOMPARE(chart->hoverText(1, CategoryChart::Ring::Payments), u"本\n支払 500円 (65.8%)"_s);
    // A click in the middle of おやつ's part (clockwise after 本's).
    const QRectF ring = chart->ringRect(CategoryChart::Ring::Payments);
    // 本 spans 236.8 degrees and おやつ the next 94.7, so the middle of おやつ is at about 284.2 degrees,
    // turned into radians for sin and cos.
    const double angle = (parts.at(1).start + parts.at(1).span / 2) * std::numbers::pi / 180;
    // Eight tenths of the outer radius lies on the coloured band, clear of the hole.
    const double radius = ring.width() / 2 * 0.8;
    // Angles run clockwise from the top and y grows downwards, hence sin for x and a subtracted
    // cos for y. At 284.2 degrees the point is to the left and a little above the centre.
    const QPoint at(int(ring.center().x() + radius * std::sin(angle)),
                    int(ring.center().y() - radius * std::cos(angle)));
    QCOMPARE(chart->modelRowAt(at), 2);
    QTest::mouseClick(chart, Qt::LeftButton, {}, at);
    QCOMPARE(f.selectedRows(), (QList<int>{2, 5}));
    // A click on the ring selects the table's row as well, so both views show the same choice.
    QCOMPARE(monthly->categoryTable()->selectionModel()->selectedRows().value(0).row(), 2);
    // The hole in the middle chooses nothing.
    QCOMPARE(chart->modelRowAt(ring.center().toPoint()), -1);
}

void TestCategoryTotals::coloursAreTheListsColours()
{
    WindowFixture f;
    fillSpring(f);
    MonthlyTotalsWindow *monthly = f.openCategories();
    QVERIFY(QTest::qWaitForWindowExposed(monthly));
    const CategoryList &list = CategoryList::of(f.window->document());
    CategoryTotalsModel *model = monthly->categoryModel();
    // totalRow() is the row after the last 費目, so the loop leaves the total out; it has no entry
    // in categories() to look up.
    for (int row = 0; row < model->totalRow(); ++row)
        QCOMPARE(model->index(row, 0).data(Qt::DecorationRole).value<QColor>(),
                 list.color(model->categories().at(row).category));
    // 未分類 is sorted last, just above the total, and has a colour of its own.
    QCOMPARE(model->index(model->totalRow() - 1, 0).data(Qt::DecorationRole).value<QColor>(),
             uncategorisedColor());
    QCOMPARE(monthly->categoryChart()->parts(CategoryChart::Ring::Payments).at(0).colour,
             list.color(u"本"));
}

QTEST_MAIN(TestCategoryTotals)
#include "tst_category_totals.moc"
