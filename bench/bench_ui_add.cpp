// Edits through the real ledger window at the limit: the posting or removal in
// the window's table, the grid model following it row by row, and the view
// repainting what it shows, as the event loop would. Each is timed against the
// same edit in a window whose grid shows a full screen (30 rows), in the same
// loop, so the ratio shows what the length of the ledger adds; the one-row
// figures are printed beside them.
#include "bench_ledgers.h"
#include "paired_timing.h"

#include "commands/budget_data.h"
#include "commands/ledger_document.h"
#include "ledger/balances.h"
#include "ledger/ledger_table.h"
#include "ledger/posting.h"
#include "ui/desktop/application_setup.h"
#include "ui/ledger/ledger_grid_view.h"
#include "ui/ledger/ledger_window.h"

#include <QAbstractItemModel>
#include <QApplication>

#include <cstdio>
#include <memory>

using namespace pokori;
using namespace Qt::StringLiterals;

namespace {

// Dated after every filled row, so it goes in at the end.
const EntryValues EndEntry{QDate(2020, 1, 1), false, u"350"_s, u"ノート"_s};
const EntryValues CorrectedEnd{QDate(2020, 1, 1), false, u"380"_s, u"ノートと鉛筆"_s};
// Dated before every filled row, so it goes in at the top.
const EntryValues TopEntry{QDate(2003, 1, 1), true, u"1,200"_s, u"お手伝い"_s};

struct Window {
    explicit Window(int rows)
    {
        fillBenchTable(window.table(), rows);
        window.showCentred();
        grid = window.findChild<LedgerGridView *>(u"MSFlexGrid1"_s);
        QCoreApplication::processEvents();
        QObject::connect(grid->model(), &QAbstractItemModel::modelReset, [this] { ++resets; });
    }
    LedgerTable &table() { return window.table(); }
    int last() { return table().Rows() - 1; }
    // What a command does before it edits the table.
    void takeCount() { window.document().DataRowCount = static_cast<std::int16_t>(last()); }
    // The view brings itself up to date and paints what the change made
    // dirty, as the event loop does: the delayed layout first, then the
    // update request it posts.
    void paint()
    {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents();
    }

    LedgerWindow window;
    LedgerGridView *grid = nullptr;
    int resets = 0;
};

// The same edit in each window: prepare and finish untimed around it.
using Edit = std::function<void(Window &)>;
bench::Step step(Window &w, const Edit &edit, const Edit &prepare, const Edit &finish)
{
    return {[&w, edit] {
                w.takeCount();
                edit(w);
                w.paint();
            },
            [&w, prepare] {
                prepare(w);
                QCoreApplication::processEvents();
            },
            [&w, finish] {
                finish(w);
                QCoreApplication::processEvents();
            }};
}

void compare(const char *what, Window &big, Window &small, const Edit &edit, const Edit &prepare,
             const Edit &finish, double limit, const char *anchor = "the same in a 1-row ledger")
{
    bench::reportTarget(
        what, anchor,
        bench::interleave(step(big, edit, prepare, finish), step(small, edit, prepare, finish)),
        limit);
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    prepareApplication(app);
    std::printf("edits in the ledger window at %d rows (medians; ratio: median of paired rounds)\n",
                MaxDataRows - 1);

    Window big(MaxDataRows - 1), small(1), screenful(30);
    const Edit nothing = [](Window &) {};
    const Edit removeLast = [](Window &w) { RemoveEntryRow(w.table(), w.last()); };
    const Edit addAtEnd = [](Window &w) { PostEntry(w.table(), EndEntry); };

    // Against a ledger whose grid shows a full screen of rows, which paints
    // what the big one paints: what the length of the ledger adds.
    const char *screen = "the same in a 30-row ledger";
    compare("Add at the end of 32,766 rows, window", big, screenful, addAtEnd, nothing, removeLast,
            1.1, screen);
    const Edit correctLast = [](Window &w) { replaceEntry(w.table(), w.last(), CorrectedEnd); };
    compare("Correct of the last row, window", big, screenful, correctLast, addAtEnd, removeLast,
            1.1, screen);
    compare("Delete of the last row, window", big, screenful, removeLast, addAtEnd, nothing, 1.1,
            screen);
    // The same edits against a one-row ledger, which paints one row: figures.
    compare("Add at the end, against 1 row (figure)", big, small, addAtEnd, nothing, removeLast, 0);
    compare("Correct of the last row, against 1 row (figure)", big, small, correctLast, addAtEnd,
            removeLast, 0);
    compare("Delete of the last row, against 1 row (figure)", big, small, removeLast, addAtEnd,
            nothing, 0);

    bench::reportTarget(
        "Add at the top of 32,766 rows, window", "RecomputeBalances of its table",
        bench::interleave(step(
                              big, [](Window &w) { PostEntry(w.table(), TopEntry); }, nothing,
                              [](Window &w) { RemoveEntryRow(w.table(), 1); }),
                          {[&] { RecomputeBalances(big.table(), big.last()); }}, 11),
        0);

    bench::reportTarget("grid repaint at 32,766 rows", "the same at 30 rows",
                        bench::interleave({[&] { big.grid->viewport()->repaint(); }},
                                          {[&] { screenful.grid->viewport()->repaint(); }}),
                        1.2);

    // A monthly budget makes the status line add up this month's payments
    // after every edit, which looks at every row's date once (rows may stand
    // out of date order in a file from elsewhere): against the same ledger
    // without one, a figure.
    Window budgeted(MaxDataRows - 1);
    Budget budget;
    budget.monthly = DecimalSum::fromWhole(3000);
    if (!setLedgerBudget(budgeted.window.document(), budget))
        return 1;
    QCoreApplication::processEvents();
    compare("Add at the end of 32,766 rows, monthly budget", budgeted, big, addAtEnd, nothing,
            removeLast, 0, "the same without a budget");

    const int resets = big.resets + small.resets + screenful.resets + budgeted.resets;
    std::printf("  model resets: %d\n", resets);
    return resets == 0 ? 0 : 1;
}
