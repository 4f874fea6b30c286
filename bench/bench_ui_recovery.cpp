// What the recovery copy costs an edit at the limit: an Add at the end of
// 32,766 rows through the real ledger window and its undo history, with the
// recovery copy on against the same window with it off, in one loop. The copy
// itself is written a moment later; what that takes on the window's thread
// (encoding the table) and on the copy's own thread (the write and its sync)
// is shown apart.
#include "bench_ledgers.h"
#include "paired_timing.h"

#include "commands/entry_change.h"
#include "commands/messages.h"
#include "commands/recovery_commands.h"
#include "files/recovery_copies.h"
#include "ledger/ledger_table.h"
#include "ledger/posting.h"
#include "ui/desktop/application_setup.h"
#include "ui/ledger/ledger_window.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <cstdio>
#include <vector>

using namespace pokori;
using namespace Qt::StringLiterals;

namespace {

// Dated after every filled row, so it goes in at the end.
const EntryValues EndEntry{QDate(2020, 1, 1), false, u"350"_s, u"ノート"_s};

struct Window {
    Window(int rows, const QString &recoveryFolder)
    {
        fillBenchTable(window.table(), rows);
        if (!recoveryFolder.isEmpty())
            window.enableRecovery(recoveryFolder);
        window.showCentred();
        QCoreApplication::processEvents();
    }
    // The Add command's steps once the entry dialog was accepted: the change
    // made, then recorded in the history (whose signals start the copy's timer).
    void add()
    {
        LedgerTable &table = window.table();
        window.document().takeDataRowCount();
        EntryChange::Before before = EntryChange::takeBefore(window, 1, 0);
        int posted = 0;
        if (PostEntry(table, EndEntry, &posted) == EditResult::Done)
            EntryChange::record(window, msg::ChangeAdd, std::move(before), posted, 1);
        // The view follows and paints, as the event loop has it do.
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents();
    }
    void undo()
    {
        window.undoStack().undo();
        QCoreApplication::processEvents();
    }
    LedgerWindow window;
};

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    prepareApplication(app);
    QTemporaryDir dir;
    std::printf("the recovery copy at %d rows (medians; ratio: median of paired rounds)\n",
                MaxDataRows - 1);

    Window on(MaxDataRows - 1, dir.filePath(u"recovery"_s)), off(MaxDataRows - 1, QString());
    bench::reportTarget("Add at the end of 32,766 rows, recovery on", "the same, recovery off",
                        bench::interleave({[&] { on.add(); }, [] {}, [&] { on.undo(); }},
                                          {[&] { off.add(); }, [] {}, [&] { off.undo(); }}),
                        1.1);

    // The copy's own work, a moment after a change: encoding on the window's
    // thread, then the write and its sync on the copy's thread.
    on.add();
    std::vector<double> encode, write;
    for (int i = 0; i < 11; ++i) {
        QElapsedTimer t;
        t.start();
        on.window.document().updateRecoveryCopy();
        encode.push_back(static_cast<double>(t.nsecsElapsed()) / 1e6);
        t.restart();
        on.window.document().recoveryCopy()->waitForWrites();
        write.push_back(static_cast<double>(t.nsecsElapsed()) / 1e6);
    }
    bench::reportFigure("recovery copy: encoded on the window's thread", bench::median(encode));
    bench::reportFigure("recovery copy: written and synced, own thread", bench::median(write));
    return 0;
}
