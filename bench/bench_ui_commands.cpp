// The commands as the user gives them, through the real ledger window at the
// limit of a realistic ledger (about 1,000 descriptions, repeated): the first Add after Open
// against a later one, Delete of every row against the table's own block delete, and Save against
// encoding and writing the same bytes. The entry dialog and the questions are answered at once.
#include "paired_timing.h"
#include "realistic_ledger.h"

#include "commands/entry_commands.h"
#include "commands/mdl_edit.h"
#include "files/atomic_write.h"
#include "files/ledger_file.h"
#include "ledger/ledger_table.h"
#include "ledger/posting.h"
#include "ui/desktop/application_setup.h"
#include "ui/ledger/ledger_window.h"

#include <QApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include <malloc.h>

using namespace pokori;
using namespace Qt::StringLiterals;

namespace {

const EntryValues EndEntry{QDate(2020, 1, 1), false, u"350"_s, u"ノート"_s};

// The real window, its dialog and questions answered without being shown.
class AnsweredWindow : public LedgerWindow {
public:
    std::optional<EntryValues> runEntryDialog(const std::optional<EntryDialogFill> &,
                                              const EntryCheck &check) override
    {
        if (check && check(EndEntry))
            std::exit(1);
        return EndEntry;
    }
    MessageAnswer showMessage(const QString &text, const QString &, MessageIcon,
                              MessageButtons buttons, DefaultButton) override
    {
        if (buttons == MessageButtons::Ok) {
            std::fprintf(stderr, "unexpected message: %s\n", qPrintable(text));
            std::exit(1);
        }
        return buttons == MessageButtons::OkCancel ? MessageAnswer::Ok : MessageAnswer::Yes;
    }
};

void paint()
{
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents();
}

std::unique_ptr<AnsweredWindow> openedWindow(const QString &path)
{
    auto window = std::make_unique<AnsweredWindow>();
    window->showCentred();
    mdlEdit::openFileCommand(*window, path);
    // The window painted with the rows, and what the program does while the
    // user looks at them, before the first command.
    paint();
    paint();
    if (window->table().Rows() != MaxDataRows) {
        std::fprintf(stderr, "the ledger did not open\n");
        std::exit(1);
    }
    return window;
}

} // namespace

int main(int argc, char *argv[])
{
    // Fixed mmap and trim thresholds: glibc adapts them to what was freed
    // before, which makes each figure depend on the operation timed before it.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 512 * 1024 * 1024);
    // Settings and backups stay in a folder of the benchmark's own.
    QTemporaryDir home;
    qputenv("XDG_CONFIG_HOME", home.filePath(u"config"_s).toLocal8Bit());
    qputenv("XDG_DATA_HOME", home.filePath(u"data"_s).toLocal8Bit());
    QApplication app(argc, argv);
    prepareApplication(app);

    // 32,766 rows, so that one Add fills the ledger.
    const QString path = home.filePath(u"full.m&m"_s);
    {
        LedgerTable table;
        bench::fillRealisticTable(table, MaxDataRows - 1);
        if (!WriteLedgerRecords(table, path).ok())
            return 1;
    }
    std::printf("commands through the ledger window at %d rows (medians; ratio: median of "
                "paired rounds)\n",
                MaxDataRows - 1);

    // The first Add after Open: the history starts with it.
    std::unique_ptr<AnsweredWindow> fresh;
    const bench::Step firstAdd{[&] {
                                   addCommand(*fresh);
                                   paint();
                               },
                               [&] { fresh = openedWindow(path); }, [&] { fresh.reset(); }};
    // A later Add in the same ledger: one change already in the history.
    std::unique_ptr<AnsweredWindow> later = openedWindow(path);
    {
        LedgerTable &t = later->table();
        t.setSelection(t.Rows() - 1, 0, t.Rows() - 1, 0);
        correctCommand(*later);
        paint();
    }
    const bench::Step laterAdd{[&] {
                                   addCommand(*later);
                                   paint();
                               },
                               [] {},
                               [&] {
                                   undoCommand(*later);
                                   paint();
                               }};
    bench::reportTarget("first Add after Open, 32,766 rows", "a later Add in the same ledger",
                        bench::interleave(firstAdd, laterAdd, 11), 1.2);
    fresh.reset();

    // Delete of every row, selected as Ctrl+A selects them, and undone untimed.
    // The history is then emptied, so that the next round does not also free
    // the undone change (a Delete after an Undo pays for that; the first does not).
    // Timed until the window has painted the result, as Open's benchmark
    // times it; what follows the paint while the user looks is not.
    const bench::Step windowDelete{[&] {
                                       deleteCommand(*later);
                                       later->repaint();
                                   },
                                   [&] {
                                       SelectAllData(later->table());
                                       // Painted, and what follows the paint
                                       // while the user looks, before the Delete.
                                       paint();
                                       paint();
                                   },
                                   [&] {
                                       undoCommand(*later);
                                       later->undoStack().clear();
                                       paint();
                                   }};
    std::unique_ptr<LedgerTable> bare;
    const bench::Step tableDelete{[&] { removeEntryRows(*bare, 1, bare->Rows() - 1); },
                                  [&] {
                                      bare = std::make_unique<LedgerTable>();
                                      setUpLedgerTable(*bare);
                                      bench::fillRealisticTable(*bare, MaxDataRows);
                                  },
                                  [&] { bare.reset(); }};
    bench::reportTarget("Delete of every row, window", "the table's block delete of every row",
                        bench::interleave(windowDelete, tableDelete, 11), 2.0);

    // Save of the open ledger over its file, as Ctrl+S does it, against the
    // encoding and the safe write of the same bytes.
    const QString copy = home.filePath(u"copy.m&m"_s);
    const bench::Step windowSave{[&] {
        if (mdlEdit::SaveLedgerFile(*later) != mdlEdit::SaveOutcome::Saved)
            std::exit(1);
    }};
    const bench::Step plainSave{[&] {
        QByteArray bytes;
        if (!encodeLedgerRecords(later->table(), bytes).ok() ||
            !writeFileAtomically(copy, bytes).ok())
            std::exit(1);
    }};
    bench::reportTarget("Save, window", "encode + the safe write of the same bytes",
                        bench::interleave(windowSave, plainSave), 1.2);
    return 0;
}
