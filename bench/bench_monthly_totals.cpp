// The window 月ごとの集計 at the ledger's limit: opening it on 32,767 rows
// (about nine years of entries), against working out the month sums alone; and
// one Add in a ledger window that has it open, against the same Add in a
// window without it, each followed by the event loop and a repaint.
#include "bench_ledgers.h"
#include "paired_timing.h"

#include "ledger/balances.h"
#include "ledger/categories.h"
#include "ledger/category_sums.h"
#include "ledger/ledger_table.h"
#include "ledger/month_sums.h"
#include "ledger/posting.h"
#include "ui/common/settings.h"
#include "ui/desktop/application_setup.h"
#include "ui/ledger/ledger_grid_view.h"
#include "ui/ledger/ledger_window.h"
#include "ui/months/category_chart.h"
#include "ui/months/category_totals_model.h"
#include "ui/months/monthly_chart.h"
#include "ui/months/monthly_totals_model.h"
#include "ui/months/monthly_totals_window.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QScrollBar>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>

#include <cstdio>

using namespace pokori;
using namespace Qt::StringLiterals;

namespace {

// Dated after every filled row, so it goes in at the end.
const EntryValues EndEntry{QDate(2020, 1, 1), false, u"350"_s, u"【文房具】ノート"_s};

// The 内訳 of a pocket-money ledger: most entries with a 費目 of the default
// lists, some without.
void writeCategories(LedgerTable &table)
{
    const QStringList payments = defaultPaymentCategories();
    const QStringList deposits = defaultDepositCategories();
    for (int r = 1; r < table.Rows(); ++r) {
        const bool deposit = !table.TextMatrix(r, ColDeposit).isEmpty();
        const QStringList &names = deposit ? deposits : payments;
        table.SetTextMatrix(r, ColDetail,
                            r % 11 == 0 ? u"メモ"_s
                                        : joinCategory(names.at(r % names.size()), u"メモ"));
    }
}

// The window opens on the page it was last left on.
const QString MonthsPage = u"months"_s;
const QString CategoriesPage = u"categories"_s;

struct Window {
    explicit Window(int rows)
    {
        fillBenchTable(window.table(), rows);
        writeCategories(window.table());
        window.showCentred();
        QCoreApplication::processEvents();
    }
    LedgerTable &table() { return window.table(); }
    int last() { return table().Rows() - 1; }
    // 月ごとの集計 chosen in the menu, the window last left on `page`.
    void openMonthly(const QString &page)
    {
        Settings::instance().setMonthlyTotalsPage(page);
        window.mnuMonthly_Click();
    }
    void paint()
    {
        QCoreApplication::processEvents();
        window.findChild<LedgerGridView *>(u"MSFlexGrid1"_s)->viewport()->repaint();
        paintMonthly();
    }
    // The window 月ごとの集計 shown: what opening it paints. The ledger's grid
    // beside it is not painted again by that.
    void paintMonthly()
    {
        QCoreApplication::processEvents();
        if (MonthlyTotalsWindow *monthly = window.monthlyTotalsWindow()) {
            QTableView *table = monthly->views()->currentIndex() == 0 ? monthly->monthTable()
                                                                      : monthly->categoryTable();
            table->viewport()->repaint();
            if (monthly->views()->currentIndex() == 0)
                monthly->chart()->repaint();
            else
                monthly->categoryChart()->repaint();
        }
    }
    void add()
    {
        window.document().DataRowCount = static_cast<std::int16_t>(last());
        PostEntry(table(), EndEntry);
        paint();
    }
    void removeLast()
    {
        RemoveEntryRow(table(), last());
        QCoreApplication::processEvents();
    }

    LedgerWindow window;
};

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    prepareApplication(app);
    // The window remembers where it was: not in the user's settings.
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    std::printf("the monthly totals at %d rows (medians; ratio: median of paired rounds)\n",
                MaxDataRows);

    Window full(MaxDataRows);
    bench::reportTarget("Open 月ごとの集計 on 32,767 rows", "computeMonthSums of its table",
                        bench::interleave({[&] {
                                               full.openMonthly(MonthsPage);
                                               full.paintMonthly();
                                           },
                                           [] {},
                                           [&] {
                                               delete full.window.monthlyTotalsWindow();
                                               QCoreApplication::processEvents();
                                           }},
                                          {[&] { (void)computeMonthSums(full.table()); }}, 11),
                        2.0);

    // The window opened on its page 費目別, where it was left; against the
    // month sums, and against the same window opened on its months.
    const auto openOn = [&full](bool categories) {
        return bench::Step{[&full, categories] {
                               full.openMonthly(categories ? CategoriesPage : MonthsPage);
                               full.paintMonthly();
                           },
                           [] {},
                           [&full] {
                               delete full.window.monthlyTotalsWindow();
                               QCoreApplication::processEvents();
                           }};
    };
    bench::reportTarget(
        "Open 月ごとの集計 on its page 費目別", "computeMonthSums of its table",
        bench::interleave(openOn(true), {[&] { (void)computeMonthSums(full.table()); }}, 11), 2.0);
    bench::reportTarget("Open 月ごとの集計 on its page 費目別", "Open 月ごとの集計 on its months",
                        bench::interleave(openOn(true), openOn(false), 11), 0);
    // Opened on its months, then 費目別 chosen for the first time: both pages
    // made and worked out.
    bench::reportTarget("Open on 月ごと, then 費目別 chosen", "computeMonthSums of its table",
                        bench::interleave({[&] {
                                               full.openMonthly(MonthsPage);
                                               full.paintMonthly();
                                               full.window.monthlyTotalsWindow()->showCategories();
                                               full.paintMonthly();
                                           },
                                           [] {},
                                           [&] {
                                               delete full.window.monthlyTotalsWindow();
                                               QCoreApplication::processEvents();
                                           }},
                                          {[&] { (void)computeMonthSums(full.table()); }}, 11),
                        0);

    Window open(MaxDataRows - 1), closed(MaxDataRows - 1);
    open.openMonthly(MonthsPage);
    open.paint();
    int resets = 0;
    QObject::connect(open.window.monthlyTotalsWindow()->model(), &QAbstractItemModel::modelReset,
                     [&resets] { ++resets; });
    const int monthsBefore = open.window.monthlyTotalsWindow()->model()->rowCount();
    bench::reportTarget(
        "Add at the end of 32,766 rows, 月ごとの集計 open", "the same Add with it closed",
        bench::interleave({[&] { open.add(); }, [] {}, [&] { open.removeLast(); }},
                          {[&] { closed.add(); }, [] {}, [&] { closed.removeLast(); }}),
        1.3);
    // The months the chart draws at once: a page of the scroll bar under it.
    const auto *months = open.window.monthlyTotalsWindow()->chart()->findChild<QScrollBar *>(
        QStringLiteral("chartScrollBar"));
    std::printf("  months shown: %d (+ 合計), chart: %d at a time\n", monthsBefore - 1,
                months ? months->pageStep() : 0);

    // The same with the window on its page 費目別.
    open.window.monthlyTotalsWindow()->showCategories();
    open.paint();
    bench::reportTarget(
        "Add at the end of 32,766 rows, 費目別 open", "the same Add with it closed",
        bench::interleave({[&] { open.add(); }, [] {}, [&] { open.removeLast(); }},
                          {[&] { closed.add(); }, [] {}, [&] { closed.removeLast(); }}),
        1.3);

    // The sums alone, after an Add at the end: the 費目 of the months the Add
    // reached, against the months' own update.
    {
        LedgerTable table;
        setUpLedgerTable(table);
        fillBenchTable(table, MaxDataRows - 1);
        writeCategories(table);
        MonthlyTotalsModel monthModel(table);
        CategoryTotalsModel categoryModel(table);
        const auto addAtEnd = [&] { (void)PostEntry(table, EndEntry); };
        const auto takeBack = [&] {
            monthModel.updateNow();
            categoryModel.updateNow();
            RemoveEntryRow(table, table.Rows() - 1);
            monthModel.updateNow();
            categoryModel.updateNow();
        };
        bench::reportTarget(
            "費目別 sums after an Add at the end, 32,767 rows", "the monthly sums' update",
            bench::interleave({[&] { categoryModel.updateNow(); }, addAtEnd, takeBack},
                              {[&] { monthModel.updateNow(); }, addAtEnd, takeBack}, 51),
            1.5);
    }
    std::printf("  model resets: %d\n", resets);
    return resets == 0 ? 0 : 1;
}
