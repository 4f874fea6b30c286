/*
 * Checks the monthly figures at three levels: the model alone, the model while its ledger is
 * edited, and the real windows with their tables and chart. Tests of the first two put text rows
 * into a LedgerTable, build a MonthlyTotalsModel on it and compare the model's cells as plain
 * lines of text; the window tests post entries through a whole ledger window and drive it with
 * clicks and keys. The model takes up a change of the table only when the event loop runs, so a
 * check after an edit has to wait with a QTRY macro or call updateNow() first. Settings, the
 * prepared message box answer and the delegate's drawing switch are shared by the whole process,
 * so a test that changes one puts it back before the next test starts.
 */
#include "files/ledger_file.h"
#include "ledger/balances.h"
#include "ledger/ledger_table.h"
#include "ledger/posting.h"
#include "ui/common/message_box.h"
#include "ui/common/settings.h"
#include "ui/desktop/application_setup.h"
#include "ui/ledger/ledger_grid_view.h"
#include "ui/ledger/ledger_window.h"
#include "ui/months/figures_delegate.h"
#include "ui/months/figures_table.h"
#include "ui/months/monthly_chart.h"
#include "ui/months/monthly_totals_model.h"
#include "ui/months/monthly_totals_window.h"

#include "ledger_samples.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QHeaderView>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTableView>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <memory>

using namespace pokori;
using namespace Qt::StringLiterals;

namespace {

// A ledger written as "date payment deposit" per row, "-" for an empty amount,
// put into the table as a file puts it: in the given order, with balances that
// are not the computed ones.
void fill(LedgerTable &table, const QStringList &rows)
{
    QList<QStringList> cells;
    for (const QString &text : rows) {
        // The parts are split at single spaces, so neither a date nor an amount may hold one. A
        // part left out at the end reads as empty, because QList::value() gives a default string
        // past the end.
        const QStringList parts = text.split(u' ');
        const auto cell = [&](int i) {
            return parts.value(i) == u"-" ? QString() : parts.value(i);
        };
        // The order is date, payment, deposit, text, balance. "2026/04/01 - 1000" becomes an empty
        // payment, a deposit of 1000 and a stored balance of 999, so an expected month-end balance
        // of 1,000 can only come from the amounts.
        cells.append({parts.value(0), cell(1), cell(2), u"内訳"_s, u"999"_s});
    }
    samples::appendRows(table, cells);
}

// What the model shows, a row a line: "2026年4月 1,000 350 650 650".
QStringList shown(const QAbstractItemModel &model)
{
    // The total is a row of the model like the months, so it comes out as the last line. Joining
    // with spaces keeps the columns readable as long as no cell text holds a space itself.
    QStringList lines;
    for (int r = 0; r < model.rowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < model.columnCount(); ++c)
            cells.append(model.index(r, c).data().toString());
        lines.append(cells.join(u' '));
    }
    return lines;
}

// The model's announcements, one line each: "insert 1-1", "remove 0-2",
// "change 0-3", "reset".
class Announcements {
public:
    // The lambdas keep this pointer, and the connections have no context object, so they last as
    // long as the model. The object must therefore not be copied or moved, and must be alive
    // whenever the model sends a signal.
    explicit Announcements(QAbstractItemModel &model)
    {
        QObject::connect(&model, &QAbstractItemModel::rowsInserted,
                         [this](const QModelIndex &, int first, int last) {
                             log.append(u"insert %1-%2"_s.arg(first).arg(last));
                         });
        QObject::connect(&model, &QAbstractItemModel::rowsRemoved,
                         [this](const QModelIndex &, int first, int last) {
                             log.append(u"remove %1-%2"_s.arg(first).arg(last));
                         });
        // Only the rows are noted. Which columns or roles changed is not part of the comparison.
        QObject::connect(&model, &QAbstractItemModel::dataChanged,
                         [this](const QModelIndex &tl, const QModelIndex &br) {
                             log.append(u"change %1-%2"_s.arg(tl.row()).arg(br.row()));
                         });
        QObject::connect(&model, &QAbstractItemModel::modelReset,
                         [this] { log.append(u"reset"_s); });
        // No expected list holds "layout" or "reset", so a model that answered an edit with either
        // would fail the comparison, even if its figures were right.
        QObject::connect(&model, &QAbstractItemModel::layoutChanged,
                         [this] { log.append(u"layout"_s); });
    }
    QStringList log;
};

// The chart as a person sees it: the labels under its months, and the scroll
// bar under it that moves through the months that do not fit.
QStringList monthLabels(const MonthlyChart &chart) { return chart.shownLabels(); }
// The bar is found by its object name, and the result is null if no child has that name. It is
// returned non-const from a const chart, so that a test can scroll with it.
QScrollBar *monthScrollBar(const MonthlyChart &chart)
{
    return chart.findChild<QScrollBar *>(u"chartScrollBar"_s);
}

} // namespace

// Qt Test runs initTestCase() once, init() before each test, and each test once for every row that
// its _data function adds. The temporary folder is a member so that it lasts through all tests:
// the remembered geometry has to survive from one window to the next within a test.
class TestMonthlyTotals : public QObject {
    Q_OBJECT

    QTemporaryDir config;

private Q_SLOTS:
    void initTestCase()
    {
        // The remembered window geometry goes to a folder of this test's own.
        QVERIFY(config.isValid());
        // This has to come before prepareApplication() and before init() first asks for the
        // Settings instance, so that neither can look up the configuration folder while it still
        // points to the user's own.
        qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
        prepareApplication(*qApp);
    }
    // Each test opens the window as the first time: on its months.
    void init() { Settings::instance().setMonthlyTotalsPage({}); }

    void monthSums_data();
    void monthSums();
    void ledgerReadFromFileOutOfDateOrder();
    void japaneseEraMonths();
    void amountsOutOfRange();

    void followsEdits_data();
    void followsEdits();
    void followsEveryStepOfACommand();

    void windowFromTheDataMenu();
    void datesFollowTheSetting();
    void opensOnTheLatestMonthsAndTheTotal();
    void selectingAMonthSelectsExactlyItsRows_data();
    void selectingAMonthSelectsExactlyItsRows();
    void deleteThenActsOnThatMonth();
    void enterGoesToTheLedgerWithTheMonthSelected();
    void followsReloadWithoutReset();
    void followsUndoAndRedo();
    void closesWithTheLedgerWindow();
    void remembersSizeAndPosition();

    void chartShowsWhatFits();
    void chartHoverTexts();
    void chartAxisHasNoHoles_data();
    void chartAxisHasNoHoles();
    void tablesDrawTheViewsGrid_data();
    void tablesDrawTheViewsGrid();
    void keptCellTextsLookAsDrawnAfresh_data();
    void keptCellTextsLookAsDrawnAfresh();
};

// The two lists name the amounts in opposite orders: a row is date, payment, deposit, while an
// expected line is month, deposits, payments, difference, month-end balance. So "2026/01/09 1200
// -" adds 1,200 to the third figure of its line, not to the second.
void TestMonthlyTotals::monthSums_data()
{
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("empty ledger: only the total")
        << QStringList{} << QStringList{u"合計 0 0 0 0"_s};
    QTest::newRow("one entry") << QStringList{u"2026/04/01 - 1000"_s}
                               << QStringList{u"2026年4月 1,000 0 1,000 1,000"_s,
                                              u"合計 1,000 0 1,000 1,000"_s};
    // January gives 5,000 - 1,200 = 3,800. March has only a payment, so its difference is -2,500
    // and its balance 3,800 - 2,500 = 1,300. February has no entry and gets no line.
    QTest::newRow("two months, empty months skipped")
        << QStringList{u"2026/01/05 - 5000"_s, u"2026/01/09 1200 -"_s, u"2026/03/02 2500 -"_s}
        << QStringList{u"2026年1月 5,000 1,200 3,800 3,800"_s, u"2026年3月 0 2,500 -2,500 1,300"_s,
                       u"合計 5,000 3,700 1,300 1,300"_s};
    // The balance runs on over the new year: 3,000 from December plus January's 3,800 is 6,800.
    // December and January stay apart although their days follow each other.
    QTest::newRow("year boundary")
        << QStringList{u"2025/12/31 - 3000"_s, u"2026/01/01 - 5000"_s, u"2026/01/02 1200 -"_s}
        << QStringList{u"2025年12月 3,000 0 3,000 3,000"_s, u"2026年1月 5,000 1,200 3,800 6,800"_s,
                       u"合計 8,000 1,200 6,800 6,800"_s};
    // The sums are of the amounts as written; 月末残高 is the balance column,
    // whose running sums are rounded after each addition.
    QTest::newRow("exact sums, balances as the balance column")
        << QStringList{u"2026/04/01 - 100.5"_s, u"2026/05/01 - 0.5"_s, u"2026/05/02 - 1.5"_s}
        << QStringList{u"2026年4月 100.5 0 100.5 100"_s, u"2026年5月 2.0 0 2.0 102"_s,
                       u"合計 102.5 0 102.5 102"_s};
    // A half is rounded to the even neighbour. Here 10 - 0.5 = 9.5 becomes a balance of 10 beside
    // an exact difference of 9.5. In the case above, 100.5 becomes 100, then 100 + 0.5 becomes 100
    // again, and 100 + 1.5 = 101.5 becomes 102, while the exact sum is 102.5.
    QTest::newRow("one payment of 0.5")
        << QStringList{u"2026/04/01 - 10"_s, u"2026/04/02 0.5 -"_s}
        << QStringList{u"2026年4月 10 0.5 9.5 10"_s, u"合計 10 0.5 9.5 10"_s};
    // The first entry has both amounts, and only its deposit of 500 counts, not its payment of
    // 300. In the second the deposit "abc" is no number, so the payment of 200 counts. The payment
    // "xyz" adds nothing. That leaves 500 - 200 = 300.
    QTest::newRow("non-numeric amounts count as the balance counts them")
        << QStringList{u"2026/04/01 300 500"_s, u"2026/04/02 200 abc"_s, u"2026/04/03 xyz -"_s}
        << QStringList{u"2026年4月 500 200 300 300"_s, u"合計 500 200 300 300"_s};
    QTest::newRow("millions with separators")
        << QStringList{u"2026/04/01 - 1234567"_s, u"2026/04/02 2000000 -"_s}
        << QStringList{u"2026年4月 1,234,567 2,000,000 -765,433 -765,433"_s,
                       u"合計 1,234,567 2,000,000 -765,433 -765,433"_s};
    // The second date is written with hyphens and belongs to no month. Its 10 is gathered under
    // 日付不明 instead of being dropped, so the total still agrees with the running balance: 100 + 10
    // = 110.
    QTest::newRow("unreadable dates")
        << QStringList{u"2026/04/01 - 100"_s, u"2026-04-02 - 10"_s}
        << QStringList{u"2026年4月 100 0 100 100"_s, u"日付不明 10 0 10 110"_s,
                       u"合計 110 0 110 110"_s};
    // Rows as they stand, not sorted: a month split by another is shown twice.
    QTest::newRow("rows out of date order")
        << QStringList{u"2026/05/01 - 100"_s, u"2026/04/01 - 10"_s, u"2026/05/02 30 -"_s}
        << QStringList{u"2026年5月 100 0 100 100"_s, u"2026年4月 10 0 10 110"_s,
                       u"2026年5月 0 30 -30 80"_s, u"合計 110 30 80 80"_s};
}

void TestMonthlyTotals::monthSums()
{
    QFETCH(QStringList, rows);
    QFETCH(QStringList, expected);
    LedgerTable table;
    setUpLedgerTable(table);
    fill(table, rows);
    MonthlyTotalsModel model(table);
    // The tester checks the model's structure when it is made and again on each signal. In this
    // reporting mode a broken rule becomes a failure of the running test.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QCOMPARE(shown(model), expected);
    // The total has to be the last row, so totalRow() is also the number of month rows: 0 for an
    // empty ledger.
    QCOMPARE(model.rowCount(), model.totalRow() + 1);
    // Amounts to the right, the months to the left.
    QCOMPARE(model.index(0, 1).data(Qt::TextAlignmentRole).value<Qt::Alignment>() &
                 Qt::AlignHorizontal_Mask,
             Qt::AlignRight);
    QCOMPARE(model.index(0, 0).data(Qt::TextAlignmentRole).value<Qt::Alignment>() &
                 Qt::AlignHorizontal_Mask,
             Qt::AlignLeft);
}

void TestMonthlyTotals::ledgerReadFromFileOutOfDateOrder()
{
    // The file holds 2004/04/10 before 2004/04/01 and stored balances that
    // disagree with its amounts: the sums follow the amounts, in file order.
    LedgerTable table;
    setUpLedgerTable(table);
    const QString path = QStringLiteral(POKORI_FIXTURES) + u"/unordered_wrong_balances.m&m"_s;
    QCOMPARE(ReadLedgerRecords(path, table).status, ReadResult::Status::Complete);
    // Rows() counts the heading row too, so 3 means two entries. Entry rows are numbered from 1
    // for the same reason.
    QCOMPARE(table.Rows(), 3);
    MonthlyTotalsModel model(table);
    QCOMPARE(shown(model),
             (QStringList{u"2004年4月 1,000 120 880 880"_s, u"合計 1,000 120 880 880"_s}));

    LedgerTable mixed;
    setUpLedgerTable(mixed);
    // The stored balances are all 0 and the first entry is the latest. May comes first with -200,
    // then April with 1,000 - 50 = 950, which brings the balance to -200 + 950 = 750.
    samples::appendRows(mixed, {{u"2004/05/03"_s, u"200"_s, QString(), u"a"_s, u"0"_s},
                                {u"2004/04/01"_s, QString(), u"1000"_s, u"b"_s, u"0"_s},
                                {u"2004/04/20"_s, u"50"_s, QString(), u"c"_s, u"0"_s}});
    MonthlyTotalsModel m2(mixed);
    QCOMPARE(shown(m2),
             (QStringList{u"2004年5月 0 200 -200 -200"_s, u"2004年4月 1,000 50 950 750"_s,
                          u"合計 1,000 250 750 750"_s}));
    // firstRow and lastRow are row numbers of the ledger table, where row 0 is the heading. April,
    // the second month shown, covers the second and third entries.
    QCOMPARE(m2.months().at(1).firstRow, 2);
    QCOMPARE(m2.months().at(1).lastRow, 3);
}

void TestMonthlyTotals::japaneseEraMonths()
{
    LedgerTable table;
    setUpLedgerTable(table);
    // The first two dates lie on both sides of a change of era, 昭和 to 平成, yet share one calendar
    // month and must stay one line. May 2019 is the first month of 令和, written 元年, and 2026 is its
    // eighth year.
    fill(table, {u"1989/01/07 - 1"_s, u"1989/01/08 - 1"_s, u"2019/04/30 - 100"_s,
                 u"2019/05/01 30 -"_s, u"2026/04/01 - 5"_s});
    MonthlyTotalsModel model(table);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    model.setDateStyle(DateStyle::JapaneseEra);
    // A new date style changes only texts, so it is announced as one dataChanged rather than as a
    // reset or as a signal for each row.
    QCOMPARE(changed.size(), 1);
    QStringList months;
    for (int r = 0; r < model.rowCount(); ++r)
        months.append(model.index(r, 0).data().toString());
    // A month in which an era begins is named by the era of its first day.
    QCOMPARE(months, (QStringList{u"昭和64年1月"_s, u"平成31年4月"_s, u"令和元年5月"_s,
                                  u"令和8年4月"_s, u"合計"_s}));
    model.setDateStyle(DateStyle::Gregorian);
    QCOMPARE(model.index(2, 0).data().toString(), u"2019年5月"_s);
}

void TestMonthlyTotals::amountsOutOfRange()
{
    LedgerTable table;
    setUpLedgerTable(table);
    // 2147483647 is the largest signed 32-bit number, so the second deposit takes the running sum
    // past it.
    fill(table, {u"2026/04/01 - 2147483647"_s, u"2026/04/02 - 1"_s});
    MonthlyTotalsModel model(table);
    QVERIFY(!model.summable());
    // A ledger that cannot be summed shows no month at all and a total of zeros, not the part that
    // was added before the limit was passed.
    QCOMPARE(shown(model), QStringList{u"合計 0 0 0 0"_s});
}

void TestMonthlyTotals::followsEdits_data()
{
    // An edit names ledger rows, which count from 1, while the announcements name model rows,
    // which count from 0 and end with the total. A plus sign makes the amount a deposit and a
    // minus sign a payment. Rows that come or go are announced first, so the numbers in "change"
    // are those after the insertion or removal.
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QString>("edit"); // "post DATE +|-AMOUNT", "remove FIRST LAST", "replace ROW
                                       // DATE +|-AMOUNT", "reset", "read"
    QTest::addColumn<QStringList>("announced");
    QTest::addColumn<QStringList>("expected");

    // April is ledger rows 1 and 2, with 1,000 - 300 = 700, and June is row 3, which brings the
    // balance to 1,200. In the model April is row 0, June row 1 and the total row 2.
    const QStringList two = {u"2026/04/01 - 1000"_s, u"2026/04/05 300 -"_s, u"2026/06/01 - 500"_s};
    // A payment in April lowers June's balance too, from 1,200 to 1,000, so the change reaches
    // from April down to the total.
    QTest::newRow("post into a month that has entries")
        << two << u"post 2026/04/10 -200"_s << QStringList{u"change 0-2"_s}
        << QStringList{u"2026年4月 1,000 500 500 500"_s, u"2026年6月 500 0 500 1,000"_s,
                       u"合計 1,500 500 1,000 1,000"_s};
    // May goes in at row 1 and pushes June to 2 and the total to 3. Only these two are announced
    // as changed: April lies before the new entry and keeps its figures.
    QTest::newRow("post into a new month between two")
        << two << u"post 2026/05/10 +50"_s << QStringList{u"insert 1-1"_s, u"change 2-3"_s}
        << QStringList{u"2026年4月 1,000 300 700 700"_s, u"2026年5月 50 0 50 750"_s,
                       u"2026年6月 500 0 500 1,250"_s, u"合計 1,550 300 1,250 1,250"_s};
    QTest::newRow("post into a new first month")
        << two << u"post 2026/03/01 -100"_s << QStringList{u"insert 0-0"_s, u"change 1-3"_s}
        << QStringList{u"2026年3月 0 100 -100 -100"_s, u"2026年4月 1,000 300 700 600"_s,
                       u"2026年6月 500 0 500 1,100"_s, u"合計 1,500 400 1,100 1,100"_s};
    // The total is there from the start as row 0. The first month is inserted above it, and the
    // total is then announced as changed at row 1.
    QTest::newRow("post a first entry")
        << QStringList{} << u"post 2026/04/01 +10"_s
        << QStringList{u"insert 0-0"_s, u"change 1-1"_s}
        << QStringList{u"2026年4月 10 0 10 10"_s, u"合計 10 0 10 10"_s};
    // Ledger row 3 is June's only entry, so the month goes with it. The total moves up to row 1
    // and is the only row whose figures change.
    QTest::newRow("remove a month's last row")
        << two << u"remove 3 3"_s << QStringList{u"remove 1-1"_s, u"change 1-1"_s}
        << QStringList{u"2026年4月 1,000 300 700 700"_s, u"合計 1,000 300 700 700"_s};
    // June's own amounts stay the same, but its balance loses April's 700 and falls from 1,200 to
    // 500, so it is announced as changed along with the total.
    QTest::newRow("remove a whole first month")
        << two << u"remove 1 2"_s << QStringList{u"remove 0-0"_s, u"change 0-1"_s}
        << QStringList{u"2026年6月 500 0 500 500"_s, u"合計 500 0 500 500"_s};
    QTest::newRow("remove one row of a month")
        << two << u"remove 2 2"_s << QStringList{u"change 0-2"_s}
        << QStringList{u"2026年4月 1,000 0 1,000 1,000"_s, u"2026年6月 500 0 500 1,500"_s,
                       u"合計 1,500 0 1,500 1,500"_s};
    // A correction that moves the only entry of June into a new month: June
    // goes, August comes; April stays untouched.
    QTest::newRow("correct an entry into another month")
        << two << u"replace 3 2026/08/01 +700"_s
        << QStringList{u"remove 1-1"_s, u"insert 1-1"_s, u"change 2-2"_s}
        << QStringList{u"2026年4月 1,000 300 700 700"_s, u"2026年8月 700 0 700 1,400"_s,
                       u"合計 1,700 300 1,400 1,400"_s};
    QTest::newRow("correct the amount only")
        << two << u"replace 1 2026/04/01 +2000"_s << QStringList{u"change 0-2"_s}
        << QStringList{u"2026年4月 2,000 300 1,700 1,700"_s, u"2026年6月 500 0 500 2,200"_s,
                       u"合計 2,500 300 2,200 2,200"_s};
    // Emptying the table is announced as the removal of both months, not as a model reset, so that
    // views attached to the model stay in step without starting over.
    QTest::newRow("New, Close, Open: the table starts afresh")
        << two << u"reset"_s << QStringList{u"remove 0-1"_s, u"change 0-0"_s}
        << QStringList{u"合計 0 0 0 0"_s};
    QTest::newRow("a file read into the emptied table")
        << QStringList{} << u"read"_s << QStringList{u"insert 0-0"_s, u"change 1-1"_s}
        << QStringList{u"2004年4月 1,000 120 880 880"_s, u"合計 1,000 120 880 880"_s};
}

void TestMonthlyTotals::followsEdits()
{
    QFETCH(QStringList, rows);
    QFETCH(QString, edit);
    QFETCH(QStringList, announced);
    QFETCH(QStringList, expected);

    LedgerTable table;
    setUpLedgerTable(table);
    fill(table, rows);
    // fill() stores 999 as every balance. Recomputing them gives the edit a ledger whose balances
    // agree with its amounts. An empty ledger has only its heading row and so nothing to
    // recompute.
    if (!rows.isEmpty())
        QVERIFY(RecomputeBalances(table, table.Rows() - 1));
    MonthlyTotalsModel model(table);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    // Made after the model and before the edit, so that the log holds what the edit causes and
    // nothing else.
    Announcements seen(model);

    const QStringList parts = edit.split(u' ');
    const auto values = [](const QString &date, const QString &amount) {
        // The sign becomes the deposit flag and is cut off the amount: "+700" is a deposit of 700,
        // "-200" a payment of 200.
        return samples::entry(date, amount.startsWith(u'+'), amount.mid(1), u"x"_s);
    };
    if (parts[0] == u"post")
        QCOMPARE(PostEntry(table, values(parts[1], parts[2])), EditResult::Done);
    else if (parts[0] == u"remove")
        QCOMPARE(removeEntryRows(table, parts[1].toInt(), parts[2].toInt()), EditResult::Done);
    else if (parts[0] == u"replace")
        QCOMPARE(replaceEntry(table, parts[1].toInt(), values(parts[2], parts[3])),
                 EditResult::Done);
    else if (parts[0] == u"reset")
        resetLedgerTable(table);
    else if (parts[0] == u"read")
        QCOMPARE(ReadLedgerRecords(
                     QStringLiteral(POKORI_FIXTURES) + u"/unordered_wrong_balances.m&m"_s, table)
                     .status,
                 ReadResult::Status::Complete);

    // The months follow once the change is complete, when the event loop runs.
    QVERIFY(model.updatePending());
    // The edit has only marked the model as out of date. Waiting here runs the event loop, which
    // does the update; without it the log would still be empty and the months the old ones.
    QTRY_VERIFY(!model.updatePending());
    QCOMPARE(seen.log, announced);
    QCOMPARE(shown(model), expected);
}

void TestMonthlyTotals::followsEveryStepOfACommand()
{
    // Several edits before the event loop runs: one update, and the model
    // ends where a fresh one starts.
    LedgerTable table;
    setUpLedgerTable(table);
    MonthlyTotalsModel model(table);
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QSignalSpy updated(&model, &MonthlyTotalsModel::monthsUpdated);
    // Odd months get a deposit and even ones a payment, 100 for January up to 1,200 for December.
    // The month is padded to two digits, so that the date reads "2026/01/01". The event loop does
    // not run between the posts.
    for (int m = 1; m <= 12; ++m)
        PostEntry(table, samples::entry(u"2026/%1/01"_s.arg(m, 2, 10, QLatin1Char('0')), m % 2,
                                        QString::number(m * 100), u"x"_s));
    // With one entry a month, ledger rows 3 and 4 are March and April. Ten months are left, which
    // with the total makes the 11 rows expected below.
    removeEntryRows(table, 3, 4);
    QTRY_COMPARE(updated.size(), 1);
    // A new model reads the table in its constructor, so it needs no event loop and serves as the
    // measure for the one that was updated.
    const MonthlyTotalsModel fresh(table);
    QCOMPARE(shown(model), shown(fresh));
    QCOMPARE(model.rowCount(), 11);
}

namespace {

// A shown and active ledger window with helpers that work it as a user would. The window is owned
// here and goes away at the end of the test's scope, so pointers got from the helpers must not be
// used after that.
struct WindowFixture {
    std::unique_ptr<LedgerWindow> window = std::make_unique<LedgerWindow>();

    WindowFixture()
    {
        window->showCentred();
        QApplication::setActiveWindow(window.get());
    }
    // A QCOMPARE that fails in here returns from this helper only. The test is marked as failed
    // but runs on without the entry.
    void post(const QString &date, bool income, const QString &amount)
    {
        QCOMPARE(PostEntry(window->table(), samples::entry(date, income, amount, u"x"_s)),
                 EditResult::Done);
    }
    // Opens the window through the menu action, or brings the open one forward. The model is then
    // updated at once, so that a test may use its rows without waiting for entries posted just
    // before. The result is null if the action opened no window.
    MonthlyTotalsWindow *openMonthly()
    {
        window->findChild<QAction *>(u"mnuMonthly"_s)->trigger();
        MonthlyTotalsWindow *monthly = window->monthlyTotalsWindow();
        if (monthly)
            monthly->model()->updateNow();
        return monthly;
    }
    LedgerGridView *grid() const { return window->findChild<LedgerGridView *>(u"MSFlexGrid1"_s); }
};

} // namespace

void TestMonthlyTotals::windowFromTheDataMenu()
{
    WindowFixture f;
    f.post(u"2026/04/01"_s, true, u"1000"_s);
    MonthlyTotalsWindow *monthly = f.openMonthly();
    QVERIFY(monthly);
    QVERIFY(QTest::qWaitForWindowExposed(monthly));
    QCOMPARE(monthly->windowTitle(), u"月ごとの集計"_s);
    QCOMPARE(monthly->objectName(), u"月ごとの集計"_s);
    QVERIFY(!monthly->isModal());
    QVERIFY(monthly->isWindow());
    // With this attribute off, a monthly window left open does not keep the application running
    // once the ledger window has closed.
    QVERIFY(!monthly->testAttribute(Qt::WA_QuitOnClose));
    QCOMPARE(monthly->monthTable()->model()->headerData(0, Qt::Horizontal).toString(), u"年月"_s);
    // The ledger window stays usable while it is open.
    QVERIFY(f.window->isEnabled());
    QVERIFY(!QApplication::activeModalWidget());
    // F7 again brings the same window forward.
    QCOMPARE(f.openMonthly(), monthly);
    // It follows the ledger while open.
    f.post(u"2026/05/01"_s, false, u"300"_s);
    // shownTexts() begins with the headings, so the four lines are headings, April, May and total.
    // The post is followed through the event loop, hence the wait.
    QTRY_COMPARE(monthly->shownTexts().size(), 4);
    QCOMPARE(monthly->shownTexts().constLast(), u"合計\t1,000\t300\t700\t700"_s);
}

void TestMonthlyTotals::opensOnTheLatestMonthsAndTheTotal()
{
    WindowFixture f;
    // Adding 0 to 47 months to January 2020 gives one entry in each month up to December 2023, so
    // the months are model rows 0 to 47 and the total is row 48.
    for (int m = 0; m < 48; ++m)
        f.post(dateText(QDate(2020, 1, 1).addMonths(m)), true, u"100"_s);
    MonthlyTotalsWindow *monthly = f.openMonthly();
    QVERIFY(QTest::qWaitForWindowExposed(monthly));
    QTableView *view = monthly->monthTable();
    const QScrollBar *bar = view->verticalScrollBar();
    // Without something to scroll, the next check would compare 0 with 0 and prove nothing.
    QVERIFY(bar->maximum() > 0);
    QTRY_COMPARE(bar->value(), bar->maximum());
    QVERIFY(
        view->viewport()->rect().contains(view->visualRect(view->model()->index(48, 0)).center()));
    const MonthlyChart &chart = *monthly->chart();
    // The bar's value is the index of the first month drawn. With 12 months drawn it would have to
    // be 36, so that the last one drawn is the 48th.
    QCOMPARE(monthScrollBar(chart)->value() + monthLabels(chart).size(), 48);
}

void TestMonthlyTotals::datesFollowTheSetting()
{
    WindowFixture f;
    f.post(u"2019/05/01"_s, true, u"1000"_s);
    Settings &settings = Settings::instance();
    settings.setDateStyle(DateStyle::JapaneseEra);
    MonthlyTotalsWindow *monthly = f.openMonthly();
    QVERIFY(QTest::qWaitForWindowExposed(monthly));
    QCOMPARE(monthly->model()->index(0, 0).data().toString(), u"令和元年5月"_s);
    // Changed while the window is open (in 設定 or the print options): the
    // window follows at once, without coming forward first.
    settings.setDateStyle(DateStyle::Gregorian);
    // Compared without waiting: the new style has to be in the model by the time the setter
    // returns, unlike an edit of the ledger.
    QCOMPARE(monthly->model()->index(0, 0).data().toString(), u"2019年5月"_s);
    settings.setDateStyle(DateStyle::JapaneseEra);
    QCOMPARE(monthly->model()->index(0, 0).data().toString(), u"令和元年5月"_s);
    QCOMPARE(f.openMonthly(), monthly);
    // Settings outlive this test, and init() puts back only the page of the window. Later tests
    // expect names such as 2026年7月.
    settings.setDateStyle(DateStyle::Gregorian);
}

void TestMonthlyTotals::selectingAMonthSelectsExactlyItsRows_data()
{
    // monthRow is a row of the model, from 0, while first and last are rows of the ledger table,
    // from 1. The six entries posted by the test give March rows 1 to 2, April 3 to 5 and May 6.
    QTest::addColumn<int>("monthRow");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("last");
    QTest::newRow("first month, two rows") << 0 << 1 << 2;
    QTest::newRow("middle month, three rows") << 1 << 3 << 5;
    QTest::newRow("last month, one row") << 2 << 6 << 6;
    // The total is no month: the ledger's selection stays as it was.
    QTest::newRow("total") << 3 << 0 << 0;
}

void TestMonthlyTotals::selectingAMonthSelectsExactlyItsRows()
{
    QFETCH(int, monthRow);
    QFETCH(int, first);
    QFETCH(int, last);
    WindowFixture f;
    for (const QString &date : {u"2026/03/01"_s, u"2026/03/31"_s, u"2026/04/01"_s, u"2026/04/15"_s,
                                u"2026/04/30"_s, u"2026/05/02"_s})
        f.post(date, true, u"100"_s);
    MonthlyTotalsWindow *monthly = f.openMonthly();
    QVERIFY(QTest::qWaitForWindowExposed(monthly));
    QTableView *view = monthly->monthTable();
    // Getting the focus makes a current row, which is no choice of the user's.
    view->setFocus();
    // Row 0 is the heading, so it stands for no entry chosen. Merely focusing the table must not
    // touch the ledger's selection.
    QCOMPARE(f.window->table().Row(), 0);

    QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                      view->visualRect(view->model()->index(monthRow, 2)).center());
    const LedgerTable &table = f.window->table();
    QCOMPARE(table.Row(), first);
    QCOMPARE(table.RowSel(), last);
    if (first == 0)
        return;
    QCOMPARE(table.Col(), 0);
    QCOMPARE(table.ColSel(), 4);
    // The grid shows exactly those rows selected, the cursor on the first.
    const QModelIndexList selected = f.grid()->selectionModel()->selectedIndexes();
    // Whole rows are selected, five cells each: April with its three entries makes 15 cells.
    QCOMPARE(selected.size(), (last - first + 1) * 5);
    // The grid's model has no row for the heading, so its row 0 is row 1 of the ledger table,
    // hence the + 1.
    for (const QModelIndex &index : selected)
        QVERIFY(index.row() + 1 >= first && index.row() + 1 <= last);

    // The keyboard chooses as the mouse does.
    QTest::keyClick(view, Qt::Key_Up);
    // Key_Up from the first month has nowhere to go. From the others it reaches the month before,
    // whose rows lie further up in the ledger.
    if (monthRow > 0)
        QVERIFY(table.Row() < first);
}

void TestMonthlyTotals::deleteThenActsOnThatMonth()
{
    WindowFixture f;
    for (const QString &date : {u"2026/03/01"_s, u"2026/04/01"_s, u"2026/04/15"_s, u"2026/05/02"_s})
        f.post(date, true, u"100"_s);
    MonthlyTotalsWindow *monthly = f.openMonthly();
    QVERIFY(QTest::qWaitForWindowExposed(monthly));
    QTableView *view = monthly->monthTable();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                      view->visualRect(view->model()->index(1, 0)).center());
    // Made after the click on April, so that it counts only choices caused by the deletion.
    QSignalSpy chosen(monthly, &MonthlyTotalsWindow::monthChosen);
    MessageBoxSeam::reset();
    // The answer must be ready before the button is clicked, because click() returns only after
    // the deletion, with its question, is over.
    MessageBoxSeam::setNextAnswer(MessageAnswer::Ok);
    f.window->findChild<QPushButton *>(u"DeleteBtn"_s)->click();
    MessageBoxSeam::reset();
    QStringList dates;
    for (int r = 1; r < f.window->table().Rows(); ++r)
        dates.append(f.window->table().TextMatrix(r, ColDate));
    QCOMPARE(dates, (QStringList{u"2026/03/01"_s, u"2026/05/02"_s}));
    // The wait also lets the month row leave the table, which is what could move its selection.
    // The count of chosen months is checked only after that.
    QTRY_COMPARE(monthly->shownTexts(),
                 (QStringList{u"年月\t入金合計\t支払合計\t差引\t月末残高"_s,
                              u"2026年3月\t100\t0\t100\t100"_s, u"2026年5月\t100\t0\t100\t200"_s,
                              u"合計\t200\t0\t200\t200"_s}));
    // The month row going away moves the table's selection; that chooses no
    // other month in the ledger.
    QCOMPARE(chosen.size(), 0);
}

void TestMonthlyTotals::enterGoesToTheLedgerWithTheMonthSelected()
{
    WindowFixture f;
    for (const QString &date : {u"2026/03/01"_s, u"2026/04/01"_s, u"2026/04/15"_s, u"2026/05/02"_s})
        f.post(date, true, u"100"_s);
    MonthlyTotalsWindow *monthly = f.openMonthly();
    // Waits for the window to be active, not just exposed, since this test is about where the
    // keyboard focus goes.
    QVERIFY(QTest::qWaitForWindowActive(monthly));
    QTableView *view = monthly->monthTable();
    view->setFocus();
    // The focus makes March current without choosing it; Down to April, then
    // Enter: the ledger window comes forward with its grid focused and April's
    // rows selected, so the Delete key removes them.
    QCOMPARE(f.window->table().Row(), 0);
    QTest::keyClick(view, Qt::Key_Down);
    QCOMPARE(f.window->table().Row(), 2);
    QCOMPARE(f.window->table().RowSel(), 3);
    QTest::keyClick(view, Qt::Key_Return);
    // Another window has to become active before its grid has the focus, and that may take some
    // turns of the event loop.
    QTRY_VERIFY(f.grid()->hasFocus());
    QCOMPARE(f.window->table().Row(), 2);
    QCOMPARE(f.window->table().RowSel(), 3);
    MessageBoxSeam::reset();
    MessageBoxSeam::setNextAnswer(MessageAnswer::Ok);
    QTest::keyClick(f.grid(), Qt::Key_Delete);
    MessageBoxSeam::reset();
    // The heading and four entries made five rows, and April's two are gone. The entry of May has
    // moved up from row 4 to row 2.
    QCOMPARE(f.window->table().Rows(), 3);
    QCOMPARE(f.window->table().TextMatrix(2, ColDate), u"2026/05/02"_s);
}

void TestMonthlyTotals::followsReloadWithoutReset()
{
    WindowFixture f;
    f.post(u"2026/04/01"_s, true, u"100"_s);
    MonthlyTotalsWindow *monthly = f.openMonthly();
    QVERIFY(QTest::qWaitForWindowExposed(monthly));
    QSignalSpy reset(monthly->model(), &QAbstractItemModel::modelReset);
    // New, Close and Open start the same table afresh.
    f.window->reload();
    QTRY_COMPARE(monthly->model()->rowCount(), 1);
    QVERIFY(monthly->isVisible());
    // An entry after the reload shows that the model still listens to the same table, not only
    // that it was emptied.
    f.post(u"2026/07/01"_s, false, u"40"_s);
    QTRY_COMPARE(monthly->model()->rowCount(), 2);
    QCOMPARE(monthly->model()->index(0, 0).data().toString(), u"2026年7月"_s);
    // A reset would make the view drop its current row and selection, so all of this has to arrive
    // as rows coming, going and changing.
    QCOMPARE(reset.size(), 0);
}

void TestMonthlyTotals::followsUndoAndRedo()
{
    WindowFixture f;
    for (const QString &date : {u"2026/03/01"_s, u"2026/04/01"_s, u"2026/04/15"_s})
        f.post(date, true, u"100"_s);
    MonthlyTotalsWindow *monthly = f.openMonthly();
    QVERIFY(QTest::qWaitForWindowExposed(monthly));
    QAbstractItemModelTester tester(monthly->model(),
                                    QAbstractItemModelTester::FailureReportingMode::QtTest);
    QSignalSpy reset(monthly->model(), &QAbstractItemModel::modelReset);
    // April chosen in the window and deleted in the ledger, then undone and redone.
    QTableView *view = monthly->monthTable();
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                      view->visualRect(view->model()->index(1, 0)).center());
    MessageBoxSeam::reset();
    MessageBoxSeam::setNextAnswer(MessageAnswer::Ok);
    f.window->findChild<QPushButton *>(u"DeleteBtn"_s)->click();
    MessageBoxSeam::reset();
    QTRY_COMPARE(monthly->model()->rowCount(), 2);
    f.window->findChild<QAction *>(u"mnuUndo"_s)->trigger();
    QTRY_COMPARE(monthly->model()->rowCount(), 3);
    // Index 0 is the headings and 1 is March, so index 2 is April, back with both entries: 200, on
    // top of March's 100.
    QCOMPARE(monthly->shownTexts().at(2), u"2026年4月\t200\t0\t200\t300"_s);
    f.window->findChild<QAction *>(u"mnuRedo"_s)->trigger();
    QTRY_COMPARE(monthly->model()->rowCount(), 2);
    QCOMPARE(monthly->shownTexts().constLast(), u"合計\t100\t0\t100\t100"_s);
    QCOMPARE(reset.size(), 0);
}

void TestMonthlyTotals::closesWithTheLedgerWindow()
{
    WindowFixture f;
    // Closing may delete the window as well as hide it. The QPointer turns null in the first case,
    // and the check below accepts either.
    QPointer<MonthlyTotalsWindow> monthly = f.openMonthly();
    QVERIFY(QTest::qWaitForWindowExposed(monthly));
    QVERIFY(f.window->close());
    QTRY_VERIFY(!monthly || !monthly->isVisible());
}

void TestMonthlyTotals::remembersSizeAndPosition()
{
    // Kept outside the block, at whose end the first ledger window is destroyed. The second window
    // can then have its place only from what was stored.
    QRect placed;
    {
        WindowFixture f;
        MonthlyTotalsWindow *monthly = f.openMonthly();
        QVERIFY(QTest::qWaitForWindowExposed(monthly));
        monthly->setGeometry(QRect(QPoint(31, 47), QSize(500, 420)));
        // Read back from the window rather than taken from the request, so that the comparison is
        // with the geometry it really had when it closed.
        placed = monthly->geometry();
        monthly->close();
    }
    WindowFixture f;
    MonthlyTotalsWindow *monthly = f.openMonthly();
    QVERIFY(QTest::qWaitForWindowExposed(monthly));
    QCOMPARE(monthly->size(), placed.size());
    QCOMPARE(monthly->geometry().topLeft(), placed.topLeft());
}

void TestMonthlyTotals::chartShowsWhatFits()
{
    LedgerTable table;
    setUpLedgerTable(table);
    QStringList rows;
    for (int y = 2020; y < 2025; ++y)
        for (int m = 1; m <= 12; ++m)
            rows.append(u"%1/%2/01 - 100"_s.arg(y).arg(m, 2, 10, QLatin1Char('0')));
    fill(table, rows);
    MonthlyTotalsModel model(table);
    MonthlyChart chart;
    chart.setModel(&model);
    chart.resize(900, 400);
    chart.show();
    QVERIFY(QTest::qWaitForWindowExposed(&chart));

    const int shownCount = monthLabels(chart).size();
    // Sixty months do not fit at once: as many as have room, the latest first,
    // and the scroll bar reaches the rest.
    QVERIFY(shownCount >= 6 && shownCount < 60);
    // One page is what is drawn at a time, and the range ends where the last page begins. With 15
    // of the 60 months drawn, both the value and the maximum would be 45.
    QCOMPARE(monthScrollBar(chart)->pageStep(), shownCount);
    QCOMPARE(monthScrollBar(chart)->value(), 60 - shownCount);
    QVERIFY(monthScrollBar(chart)->isVisible());
    QCOMPARE(monthScrollBar(chart)->maximum(), 60 - shownCount);
    // The far left of the range is January 2020, the first month of the ledger, which the chart
    // did not show when it opened.
    monthScrollBar(chart)->setValue(0);
    QCOMPARE(monthLabels(chart).constFirst(), u"1月\n2020年"_s);
    // The year only under the first month drawn and under each January.
    QCOMPARE(monthLabels(chart).at(1), u"2月"_s);

    // Narrower, fewer months; wide enough, all of them and no scroll bar.
    chart.resize(500, 400);
    QVERIFY(monthLabels(chart).size() < shownCount);
    chart.resize(6000, 400);
    QCOMPARE(monthLabels(chart).size(), 60);
    QVERIFY(!monthScrollBar(chart)->isVisible());
}

void TestMonthlyTotals::chartHoverTexts()
{
    LedgerTable table;
    setUpLedgerTable(table);
    // Both entries fall in April, so a single month answers for each kind of figure, with a
    // balance of 5,000 - 1,250 = 3,750. The chart is never shown: the texts do not depend on
    // anything being drawn.
    fill(table, {u"2026/04/01 - 5000"_s, u"2026/04/02 1250 -"_s});
    MonthlyTotalsModel model(table);
    MonthlyChart chart;
    chart.setModel(&model);
    QCOMPARE(chart.hoverText(0, MonthlyChart::Figure::Deposits), u"2026年4月\n入金 5,000円"_s);
    QCOMPARE(chart.hoverText(0, MonthlyChart::Figure::Payments), u"2026年4月\n支払 1,250円"_s);
    QCOMPARE(chart.hoverText(0, MonthlyChart::Figure::Balance), u"2026年4月\n月末残高 3,750円"_s);
    model.setDateStyle(DateStyle::JapaneseEra);
    QCOMPARE(chart.hoverText(0, MonthlyChart::Figure::Balance), u"令和8年4月\n月末残高 3,750円"_s);
}

// Months without entries between two of the ledger's stand on the chart's
// axis empty, the balance flat through them; the table lists only the months
// with entries.
void TestMonthlyTotals::chartAxisHasNoHoles_data()
{
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QStringList>("labels");
    // The model row behind each month of the axis, or -1 for a month that is on the axis only to
    // close a gap.
    QTest::addColumn<QList<int>>("modelRows");
    QTest::addColumn<QList<qreal>>("balances");
    QTest::addColumn<QList<qreal>>("payments");
    // The balance goes 1,000, then 1,000 - 300 = 700, stays at 700 through the empty January and
    // February, and ends at 700 - 200 = 500. The empty months count 0 in payments, not December's
    // 300 again.
    QTest::newRow("a gap over the new year")
        << QStringList{u"2025/11/03 - 1000"_s, u"2025/12/24 300 -"_s, u"2026/03/01 200 -"_s}
        << QStringList{u"11月\n2025年"_s, u"12月"_s, u"1月\n2026年"_s, u"2月"_s, u"3月"_s}
        << QList<int>{0, 1, -1, -1, 2} << QList<qreal>{1000, 700, 700, 700, 500}
        << QList<qreal>{0, 300, 0, 0, 200};
    QTest::newRow("consecutive months, no filling")
        << QStringList{u"2026/01/01 - 10"_s, u"2026/02/01 - 10"_s}
        << QStringList{u"1月\n2026年"_s, u"2月"_s} << QList<int>{0, 1} << QList<qreal>{10, 20}
        << QList<qreal>{0, 0};
    // A file read out of date order goes back in time: nothing to fill.
    QTest::newRow("rows out of date order")
        << QStringList{u"2026/05/01 - 10"_s, u"2026/02/01 - 10"_s}
        << QStringList{u"5月\n2026年"_s, u"2月"_s} << QList<int>{0, 1} << QList<qreal>{10, 20}
        << QList<qreal>{0, 0};
}

void TestMonthlyTotals::chartAxisHasNoHoles()
{
    QFETCH(QStringList, rows);
    QFETCH(QStringList, labels);
    QFETCH(QList<int>, modelRows);
    QFETCH(QList<qreal>, balances);
    QFETCH(QList<qreal>, payments);
    LedgerTable table;
    setUpLedgerTable(table);
    fill(table, rows);
    MonthlyTotalsModel model(table);
    MonthlyChart chart;
    chart.setModel(&model);
    chart.resize(1200, 400);
    chart.show();
    QVERIFY(QTest::qWaitForWindowExposed(&chart));
    // Every month of the axis is drawn: none waits behind the scroll bar.
    QVERIFY(!monthScrollBar(chart)->isVisible());
    // The count is compared first, so that a wrong number of months fails with the two numbers
    // rather than with two lists.
    QCOMPARE(monthLabels(chart).size(), labels.size());
    QCOMPARE(monthLabels(chart), labels);
    QList<int> rowsOfMonths;
    for (int i = 0; i < labels.size(); ++i)
        rowsOfMonths.append(chart.modelRowOf(i));
    QCOMPARE(rowsOfMonths, modelRows);
    // The table keeps to the months with entries, and the total.
    QCOMPARE(model.rowCount(),
             int(std::count_if(modelRows.begin(), modelRows.end(), [](int r) { return r >= 0; })) +
                 1);

    QCOMPARE(chart.shownBalances(), balances);
    QCOMPARE(chart.shownPayments(), payments);
}

// The tables draw their grid lines themselves: the same pixels as the
// view's own grid, with fewer rows than the table has room for, with many
// (scrolled to the end) and with a row selected.
void TestMonthlyTotals::tablesDrawTheViewsGrid_data()
{
    QTest::addColumn<int>("months");
    QTest::addColumn<bool>("categories");
    QTest::addColumn<int>("selected");
    QTest::newRow("a few months") << 3 << false << -1;
    // Rows 0 to 39 are months and 40 is the total, so row 38 is the last month but one and lies in
    // view when the table is scrolled to its end.
    QTest::newRow("many months, one chosen") << 40 << false << 38;
    QTest::newRow("a few 費目, one chosen") << 3 << true << 1;
}

void TestMonthlyTotals::tablesDrawTheViewsGrid()
{
    QFETCH(int, months);
    QFETCH(bool, categories);
    QFETCH(int, selected);
    WindowFixture f;
    for (int m = 0; m < months; ++m) {
        // The text in 【】 is the 費目 of the entry. Two of them alternate, so the table of categories
        // has more than one row, and every third entry is a deposit, so both kinds of amount
        // occur.
        QCOMPARE(PostEntry(f.window->table(),
                           samples::entry(dateText(QDate(2020, 1, 1).addMonths(m)), m % 3 == 0,
                                          QString::number(100 + m),
                                          m % 2 ? u"【文房具】ノート"_s : u"【交通】バス"_s)),
                 EditResult::Done);
    }
    MonthlyTotalsWindow *monthly = f.openMonthly();
    QVERIFY(QTest::qWaitForWindowExposed(monthly));
    if (categories)
        monthly->showCategories();
    auto *table =
        qobject_cast<FiguresTable *>(categories ? monthly->categoryTable() : monthly->monthTable());
    QVERIFY(table);
    QVERIFY(table->drawsOwnGrid());
    if (selected >= 0)
        table->selectRow(selected);
    // Both pictures have to be taken at the same scroll position. With only a few rows the maximum
    // is 0 and nothing needs waiting for.
    QTRY_COMPARE(table->verticalScrollBar()->value(), table->verticalScrollBar()->maximum());
    const QImage own = table->viewport()->grab().toImage();
    // Turning on the view's own grid makes the table stop drawing its lines, so the second picture
    // shows the same content with the lines of QTableView.
    table->setShowGrid(true);
    QVERIFY(!table->drawsOwnGrid());
    const QImage views = table->viewport()->grab().toImage();
    QCOMPARE(own, views);
}

// The tables copy the texts of their cells from drawings kept of them: the
// same pixels as drawn afresh, in the formats a window or an image paints in.
void TestMonthlyTotals::keptCellTextsLookAsDrawnAfresh_data()
{
    QTest::addColumn<bool>("categories");
    QTest::addColumn<int>("selected");
    QTest::addColumn<QImage::Format>("format");
    QTest::newRow("months") << false << -1 << QImage::Format_RGB32;
    QTest::newRow("months, one chosen, with alpha")
        << false << 2 << QImage::Format_ARGB32_Premultiplied;
    QTest::newRow("費目 with their colours, one chosen") << true << 0 << QImage::Format_RGB32;
}

void TestMonthlyTotals::keptCellTextsLookAsDrawnAfresh()
{
    QFETCH(bool, categories);
    QFETCH(int, selected);
    QFETCH(QImage::Format, format);
    WindowFixture f;
    // Shortfalls (in red) among them, and the bold total.
    for (int m = 0; m < 6; ++m)
        QCOMPARE(PostEntry(f.window->table(),
                           samples::entry(dateText(QDate(2020, 1, 1).addMonths(m)), m == 0,
                                          m == 0 ? u"1000"_s : QString::number(300 * m),
                                          m % 2 ? u"【文房具】ノート"_s : u"【交通】バス"_s)),
                 EditResult::Done);
    // January's deposit of 1,000 is followed by payments of 300, 600, 900, 1,200 and 1,500. The
    // balance is still 100 in March and falls to -800 in April, so the later months show a
    // shortfall in the balance column as well.
    MonthlyTotalsWindow *monthly = f.openMonthly();
    QVERIFY(QTest::qWaitForWindowExposed(monthly));
    if (categories)
        monthly->showCategories();
    QTableView *table = categories ? monthly->categoryTable() : monthly->monthTable();
    if (selected >= 0)
        table->selectRow(selected);
    const auto drawn = [table, format] {
        QImage image(table->viewport()->size(), format);
        // A new QImage starts with undefined pixels. One fixed colour makes any spot the viewport
        // leaves unpainted equal in all pictures, so that only real differences count.
        image.fill(Qt::magenta);
        table->viewport()->render(&image);
        return image;
    };
    const QImage first = drawn();
    // The first picture may have to make the drawings that are kept. The second, of the same
    // unchanged table, can then be put together from them, so both ways are compared with the
    // fresh one.
    const QImage copied = drawn();
    FiguresDelegate::setKeepsDrawings(false);
    const QImage afresh = drawn();
    // The switch is static and holds for every delegate. It is put back before the comparisons,
    // because a failing QCOMPARE leaves the function at once and later tests would run without
    // kept drawings.
    FiguresDelegate::setKeepsDrawings(true);
    QCOMPARE(first, afresh);
    QCOMPARE(copied, afresh);
}

// Supplies main() with the application object that the widgets need. The class with Q_OBJECT is
// defined in a source file, so its moc output has to be included after it.
QTEST_MAIN(TestMonthlyTotals)
#include "tst_monthly_totals.moc"
