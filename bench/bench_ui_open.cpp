// Opening a 32,767-row ledger file into the real ledger window: the read into
// the window's table, the grid model following it, and the view repainting the
// rows it shows. Each figure is the median of several runs; the baseline is the
// same read into a table that no view watches.
#include "paired_timing.h"

#include "files/ledger_file.h"
#include "ledger/balances.h"
#include "ledger/ledger_table.h"
#include "ledger/posting.h"
#include "ui/desktop/application_setup.h"
#include "ui/ledger/ledger_window.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QTableView>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <memory>

using namespace pokori;
using namespace Qt::StringLiterals;

namespace {

// Builds the ledger in memory and saves it to path; false means the write failed. The balance
// column is left empty in the rows and filled by one pass after they are all in.
bool writeFullLedger(const QString &path)
{
    LedgerTable table;
    QList<std::array<QString, 5>> rows;
    rows.reserve(MaxDataRows);
    // Three rows share each date, so dates never go backwards: rows 0 to 2 fall on 1 January 2000,
    // row 3 on the 2nd. Every seventh row is a deposit; the others spend 100 to 999, so row 901
    // spends 101.
    for (int i = 0; i < MaxDataRows; ++i) {
        const bool deposit = i % 7 == 0;
        rows.append({dateText(QDate(2000, 1, 1).addDays(i / 3)),
                     deposit ? QString() : QString::number(100 + i % 900),
                     deposit ? u"5,000"_s : QString(), u"お菓子とジュース %1"_s.arg(i), QString()});
    }
    table.appendRows(rows);
    // Rows() counts the heading row too, so the last data row is Rows() - 1.
    RecomputeBalances(table, table.Rows() - 1);
    return WriteLedgerRecords(table, path).ok();
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    prepareApplication(app);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"full.m&m"_s);
    if (!writeFullLedger(path)) {
        std::fprintf(stderr, "could not write %s\n", qPrintable(path));
        return 1;
    }

    int resets = 0;
    LedgerTable *table = nullptr;
    std::unique_ptr<LedgerWindow> window;
    QTableView *grid = nullptr;
    // The timed action comes first in the braces, but the second lambda runs before it and the
    // third after it, both untimed. The table pointer is valid only between those two.
    const bench::Step bare{[&] { ReadLedgerRecords(path, *table); },
                           [&] {
                               table = new LedgerTable;
                               setUpLedgerTable(*table);
                           },
                           [&] { delete table; }};
    const bench::Step windowed{
        [&] {
            const ReadResult result = ReadLedgerRecords(path, window->table());
            // repaint() paints at once instead of queueing an update, which keeps the painting
            // inside the timed step.
            grid->viewport()->repaint();
            QCoreApplication::processEvents();
            if (!result.complete() || grid->model()->rowCount() != MaxDataRows) {
                std::fprintf(stderr, "the rows did not reach the view\n");
                std::exit(1);
            }
        },
        [&] {
            window = std::make_unique<LedgerWindow>();
            window->showCentred();
            grid = window->findChild<QTableView *>(u"MSFlexGrid1"_s);
            // Each round has a new window and model, so the connection is made anew, while the
            // counter runs on across rounds.
            QObject::connect(grid->model(), &QAbstractItemModel::modelReset,
                             [&resets] { ++resets; });
            // Handles the events left from showing the window, so that they are not timed with the
            // read.
            QCoreApplication::processEvents();
        },
        [&] {
            window->close();
            window.reset();
        }};
    std::printf("open a %d-row file (medians; ratio: median of paired rounds)\n", MaxDataRows);
    bench::reportTarget("Open into the ledger window, shown", "the same read into a bare table",
                        bench::interleave(windowed, bare, 11), 1.3);
    std::printf("  model resets: %d\n", resets);
    // One model reset in any round is enough to make the run fail.
    return resets == 0 ? 0 : 1;
}
