// Opening a realistic 32,767-row ledger file into the real ledger window as
// the user's Open does it (ﾌｧｲﾙ → 開く, the file dialog answered through its
// seam): the lock, the read, the stamp, the ledger's own data, the recent
// files, the recovery copy, the grid model following the table, until the
// window is painted with the rows. The baseline is the same read into a table
// that no view watches.
#include "paired_timing.h"
#include "realistic_ledger.h"

#include "files/ledger_file.h"
#include "ledger/balances.h"
#include "ledger/ledger_table.h"
#include "ledger/posting.h"
#include "ui/common/file_dialog.h"
#include "ui/desktop/application_setup.h"
#include "ui/ledger/ledger_window.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QTableView>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include <malloc.h>

using namespace pokori;
using namespace Qt::StringLiterals;

int main(int argc, char *argv[])
{
    // glibc adapts its mmap and trim thresholds to what was freed before, which
    // makes each figure depend on the operation timed before it (a window
    // going frees far more than a table). Fixed thresholds time both against
    // the same heap.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 512 * 1024 * 1024);
    // Settings, recent files, locks and recovery copies in a folder of the
    // benchmark's own.
    QTemporaryDir dir;
    qputenv("XDG_CONFIG_HOME", dir.filePath(u"config"_s).toLocal8Bit());
    qputenv("XDG_DATA_HOME", dir.filePath(u"data"_s).toLocal8Bit());
    qputenv("XDG_STATE_HOME", dir.filePath(u"state"_s).toLocal8Bit());
    qputenv("XDG_RUNTIME_DIR", dir.path().toLocal8Bit());
    QApplication app(argc, argv);
    prepareApplication(app);
    const QString path = dir.filePath(u"full.m&m"_s);
    if (!bench::writeRealisticLedger(path, MaxDataRows)) {
        std::fprintf(stderr, "could not write %s\n", qPrintable(path));
        return 1;
    }

    int resets = 0;
    LedgerTable *table = nullptr;
    std::unique_ptr<LedgerWindow> window;
    QTableView *grid = nullptr;
    const bench::Step bare{[&] { ReadLedgerRecords(path, *table); },
                           [&] {
                               table = new LedgerTable;
                               setUpLedgerTable(*table);
                           },
                           [&] { delete table; }};
    const bench::Step windowed{[&] {
                                   FileDialogSeam::setNextAnswer(path);
                                   window->mnuOpen_Click();
                                   // The window as the user first sees it after Open.
                                   window->repaint();
                                   if (window->caption() != path ||
                                       grid->model()->rowCount() != MaxDataRows) {
                                       std::fprintf(stderr, "the rows did not reach the view\n");
                                       std::exit(1);
                                   }
                               },
                               [&] {
                                   window = std::make_unique<LedgerWindow>();
                                   window->enableRecovery(dir.filePath(u"recovery"_s));
                                   window->showCentred();
                                   grid = window->findChild<QTableView *>(u"MSFlexGrid1"_s);
                                   QObject::connect(grid->model(), &QAbstractItemModel::modelReset,
                                                    [&resets] { ++resets; });
                                   QCoreApplication::processEvents();
                               },
                               [&] {
                                   // What waits for the user to look: done before the window goes.
                                   QCoreApplication::processEvents();
                                   FileDialogSeam::reset();
                                   window->close();
                                   window.reset();
                               }};
    std::printf("open a realistic %d-row file (medians; ratio: median of paired rounds)\n",
                MaxDataRows);
    bench::reportTarget("Open (ﾌｧｲﾙ → 開く) into the window, painted",
                        "the same read into a bare table", bench::interleave(windowed, bare, 11),
                        1.3);
    std::printf("  model resets: %d\n", resets);
    return resets == 0 ? 0 : 1;
}
