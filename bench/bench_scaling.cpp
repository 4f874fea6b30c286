// How each operation grows with the ledger: realistic ledgers of 1,000 to
// 32,767 rows, each operation timed at every size (medians of interleaved
// rounds), and its growth from 1,000 to 32,767 rows against the growth of the
// rows themselves (1.00: linear; below: better than linear).
#include "paired_timing.h"
#include "realistic_ledger.h"

#include "commands/entry_commands.h"
#include "commands/ledger_find.h"
#include "files/csv_import.h"
#include "files/csv_records.h"
#include "files/ledger_csv.h"
#include "files/ledger_file.h"
#include "ledger/balances.h"
#include "ledger/month_sums.h"
#include "ledger/posting.h"
#include "ui/common/file_dialog.h"
#include "ui/common/message_box.h"
#include "ui/desktop/application_setup.h"
#include "ui/ledger/ledger_window.h"
#include "ui/months/monthly_totals_window.h"
#include "ui/printing/passbook_printing.h"
#include "ui/printing/print_options.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

#include <malloc.h>

using namespace pokori;
using namespace Qt::StringLiterals;

namespace {

// In rising order, because main reads the first, the last and the one before the last by position
// for its two growth figures. The column heading over those figures names the sizes in words, so
// the two change together.
constexpr std::array<int, 4> Sizes{1000, 4096, 16384, MaxDataRows};

const EntryValues TopEntry{QDate(2003, 1, 1), true, u"1,200"_s, u"お手伝い"_s};
// Dated after every row of a realistic ledger: it goes in at the end.
const EntryValues EndEntry{QDate(2040, 1, 1), false, u"350"_s, u"【文房具】ノート"_s};

// The medians of rounds of each step, the steps taken in turn in every round
// (the order turned each round), so that drift of a busy machine falls on
// every size alike; the first round only warms up.
std::vector<double> interleavedMedians(const std::vector<bench::Step> &steps, int rounds)
{
    // times[i] belongs to steps[i] in whatever order a round takes them, so the medians come back
    // in the caller's order.
    std::vector<std::vector<double>> times(steps.size());
    for (int r = 0; r < rounds + 1; ++r) {
        for (std::size_t k = 0; k < steps.size(); ++k) {
            // With four steps, round 1 runs 1, 2, 3, 0 and round 2 runs 2, 3, 0, 1; round 4 starts
            // at 0 again.
            const std::size_t i = (k + std::size_t(r)) % steps.size();
            const double ms = bench::timeMs(steps[i]);
            // Round 0 runs the whole step but its time is dropped, so `rounds` times are kept per
            // step. A count of 0 would leave nothing to take a median of.
            if (r > 0)
                times[i].push_back(ms);
        }
    }
    std::vector<double> medians;
    for (const auto &t : times)
        medians.push_back(bench::median(t));
    return medians;
}

// One line of the printed table. main calls `at` once for each size and then runs the returned
// step in every round, so a step has to build its own state afresh and must not lean on what an
// earlier round left.
struct Operation {
    // printf pads this to 46 bytes, not characters, so names with Japanese in them line up less
    // neatly.
    const char *name;
    // The step at a ledger of n rows whose file is at path.
    std::function<bench::Step(int n, const QString &path)> at;
    // Timed rounds; the warm-up comes on top. The default 15 means 16 runs at each of the four
    // sizes, which is why the PDF asks for 3.
    int rounds = 15;
};

} // namespace

int main(int argc, char *argv[])
{
    // Fixed thresholds: every size is timed against the same heap (glibc
    // adapts them to what was freed before).
    mallopt(M_MMAP_THRESHOLD, 256 * 1024 * 1024);
    // Memory freed at the top of the heap stays with the process up to this size, so a small
    // ledger timed after a large one does not pay for fetching pages again.
    mallopt(M_TRIM_THRESHOLD, 512 * 1024 * 1024);
    // Declared before the application, the table and the window, so it is destroyed after them and
    // its files outlast whatever still uses them.
    QTemporaryDir dir;
    // Set before the QApplication exists, so that a lookup of these folders from the start on
    // finds the temporary ones and not the user's own.
    qputenv("XDG_CONFIG_HOME", dir.filePath(u"config"_s).toLocal8Bit());
    qputenv("XDG_DATA_HOME", dir.filePath(u"data"_s).toLocal8Bit());
    qputenv("XDG_STATE_HOME", dir.filePath(u"state"_s).toLocal8Bit());
    qputenv("XDG_RUNTIME_DIR", dir.path().toLocal8Bit());
    QApplication app(argc, argv);
    prepareApplication(app);

    // Both arrays run parallel to Sizes: index i is the same ledger as a file and as a CSV. csvOf
    // relies on it.
    std::array<QString, Sizes.size()> files;
    std::array<QString, Sizes.size()> csvFiles;
    for (std::size_t i = 0; i < Sizes.size(); ++i) {
        files[i] = dir.filePath(u"ledger-%1.m&m"_s.arg(Sizes[i]));
        if (!bench::writeRealisticLedger(files[i], Sizes[i]))
            return 1;
        // The same entries as a CSV with the 費目 column, as the export writes it.
        LedgerTable ledger;
        // Read back from the file just written, so the CSV has the entries that are really in it.
        // An incomplete read ends the run, since the CSV step expects exactly Sizes[i] entries.
        if (!ReadLedgerRecords(files[i], ledger).complete())
            return 1;
        csvFiles[i] = dir.filePath(u"ledger-%1.csv"_s.arg(Sizes[i]));
        if (!writeLedgerCsv(ledger, csvFiles[i], CsvEncoding::Utf8WithBom, true).ok())
            return 1;
    }
    // An operation is handed the ledger's path alone, so its CSV is looked up by that path. One
    // that is not in `files` is a mistake in the operations below and aborts.
    const auto csvOf = [&](const QString &path) {
        for (std::size_t i = 0; i < Sizes.size(); ++i)
            if (files[i] == path)
                return csvFiles[i];
        std::abort();
    };

    // Tables and windows made untimed before each round.
    std::unique_ptr<LedgerTable> table;
    // Shared by all the steps below, which run one at a time: a step's preparation fills the table
    // or the window and its clean-up empties it again. Declared after the application, so a window
    // still held is destroyed before it.
    std::unique_ptr<LedgerWindow> window;
    // Replaces the table held so far. With 0 it stays as setUpLedgerTable leaves it, which is what
    // a timed read starts from.
    const auto freshTable = [&table](int n) {
        table = std::make_unique<LedgerTable>();
        setUpLedgerTable(*table);
        if (n > 0)
            bench::fillRealisticTable(*table, n);
    };
    // Opens a ledger through the menu's own handler, the file dialog answered beforehand. Painting
    // and events are done here, so that work left over from the opening does not fall into the
    // timed part that follows.
    const auto openedWindow = [&window](const QString &path) {
        window = std::make_unique<LedgerWindow>();
        window->showCentred();
        FileDialogSeam::setNextAnswer(path);
        window->mnuOpen_Click();
        FileDialogSeam::reset();
        window->repaint();
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
    };
    const auto dropWindow = [&window] {
        QCoreApplication::processEvents();
        window.reset();
    };

    // Each step is given as the timed part, the untimed preparation and the untimed clean-up. The
    // closures run long after `at` has returned, so they take `path` and `n` by value; the table,
    // the window and the helpers are main's own and may be held by reference.
    const std::vector<Operation> operations{
        {"Open: ReadLedgerRecords",
         [&](int, const QString &path) {
             return bench::Step{[&table, path] { ReadLedgerRecords(path, *table); },
                                [&freshTable] { freshTable(0); }, [&table] { table.reset(); }};
         }},
        {"Open (ﾌｧｲﾙ → 開く) into the window, painted",
         [&](int, const QString &path) {
             // Making and showing the window is left to the preparation. repaint() paints before
             // it returns, so the painting is inside the measured time without a turn of the event
             // loop.
             return bench::Step{[&window, path] {
                                    FileDialogSeam::setNextAnswer(path);
                                    window->mnuOpen_Click();
                                    FileDialogSeam::reset();
                                    window->repaint();
                                },
                                [&window] {
                                    window = std::make_unique<LedgerWindow>();
                                    window->showCentred();
                                    QCoreApplication::processEvents();
                                },
                                dropWindow};
         }},
        {"Save: encodeLedgerRecords",
         [&](int n, const QString &) {
             // Encodes into memory, so no disk write is in this figure; the window's save further
             // down has one.
             return bench::Step{[&table] {
                                    QByteArray bytes;
                                    encodeLedgerRecords(*table, bytes);
                                },
                                [&freshTable, n] { freshTable(n); }, [&table] { table.reset(); }};
         }},
        {"RecomputeBalances",
         [&](int n, const QString &) {
             return bench::Step{[&table] { RecomputeBalances(*table, table->Rows() - 1); },
                                [&freshTable, n] { freshTable(n); }, [&table] { table.reset(); }};
         }},
        {"Add at the top (table)",
         [&](int n, const QString &) {
             // Prepared with one row fewer, so the Add brings the ledger to n. At the largest size
             // that is 32,766 rows and then 32,767, the limit.
             return bench::Step{[&table] { PostEntry(*table, TopEntry); },
                                [&freshTable, n] { freshTable(n - 1); },
                                [&table] { table.reset(); }};
         }},
        {"block Delete of every row (table)",
         [&](int n, const QString &) {
             // Row 0 is the heading, so 1 to Rows() - 1 covers all n entries.
             return bench::Step{[&table] { removeEntryRows(*table, 1, table->Rows() - 1); },
                                [&freshTable, n] { freshTable(n); }, [&table] { table.reset(); }};
         }},
        {"Delete of every row, window",
         [&](int, const QString &path) {
             return bench::Step{[&window] {
                                    MessageBoxSeam::setNextAnswer(MessageAnswer::Ok);
                                    deleteCommand(*window);
                                    MessageBoxSeam::reset();
                                    window->repaint();
                                },
                                [&, path] {
                                    openedWindow(path);
                                    SelectAllData(window->table());
                                },
                                dropWindow};
         }},
        {"Add at the end, window",
         [&](int, const QString &path) {
             // The events are handled inside the timed part, so work that the Add queues for later
             // is counted too.
             return bench::Step{[&window] {
                                    PostEntry(window->table(), EndEntry);
                                    QCoreApplication::processEvents();
                                    window->repaint();
                                },
                                [&, path] {
                                    // Room for it in the full ledger too.
                                    openedWindow(path);
                                    RemoveEntryRow(window->table(), window->table().Rows() - 1);
                                    QCoreApplication::processEvents();
                                },
                                dropWindow};
         }},
        {"Save (ﾌｧｲﾙ → 上書き保存), window",
         [&](int, const QString &path) {
             return bench::Step{[&window] {
                                    window->mnuSave_Click();
                                    window->repaint();
                                },
                                [&, path] {
                                    // A copy of its own, so that the ledgers of the
                                    // other operations stay as they were.
                                    const QString copy = path + u".saved.m&m"_s;
                                    // QFile::copy does not overwrite, so the copy of the round
                                    // before has to go first.
                                    QFile::remove(copy);
                                    if (!QFile::copy(path, copy))
                                        std::abort();
                                    openedWindow(copy);
                                    // A changed entry: the save has something to write.
                                    RemoveEntryRow(window->table(), window->table().Rows() - 1);
                                    // One entry out and one in: the ledger still has n rows, and
                                    // the full one stays within its limit.
                                    PostEntry(window->table(), EndEntry);
                                    QCoreApplication::processEvents();
                                },
                                dropWindow};
         }},
        {"Open 月ごとの集計, painted",
         [&](int, const QString &path) {
             return bench::Step{[&window] {
                                    window->mnuMonthly_Click();
                                    MonthlyTotalsWindow *months = window->monthlyTotalsWindow();
                                    if (!months)
                                        std::abort();
                                    months->repaint();
                                },
                                [&, path] { openedWindow(path); },
                                [&] {
                                    // Deleted before the ledger window it was opened from, so the
                                    // next round makes it anew.
                                    delete window->monthlyTotalsWindow();
                                    dropWindow();
                                }};
         }},
        {"CSV import's read",
         [&](int n, const QString &path) {
             // Looked up once while the step is built, so the search is not timed.
             const QString csv = csvOf(path);
             return bench::Step{[csv, n] {
                 const CsvFileRead file = readCsvFile(csv);
                 const CsvImportGuess guess = guessCsvImport(file.bytes);
                 // Fewer entries than n would make the read look faster than it is, so a refused
                 // or partial import aborts the run.
                 if (guess.refusal != CsvRefusal::None ||
                     readCsvImport(file.bytes, guess.settings).posted != n)
                     std::abort();
             }};
         }},
        {"PDF of every page",
         [&](int n, const QString &path) {
             return bench::Step{[&table, path] {
                                    // Preparing the source is timed along with the writing. Shaped
                                    // texts are not forgotten between rounds, unlike in the cold
                                    // run of bench_passbook_pdf.
                                    const auto source =
                                        passbookSource(*table, path, PrintOptions{});
                                    if (!source || writePassbookPdf(path + u".pdf"_s, *source) !=
                                                       PaintOutcome::Done)
                                        std::abort();
                                },
                                [&freshTable, n] { freshTable(n); }, [&table] { table.reset(); }};
         },
         3},
        {"computeMonthSums",
         [&](int n, const QString &) {
             return bench::Step{[&table] {
                                    if (!computeMonthSums(*table))
                                        std::abort();
                                },
                                [&freshTable, n] { freshTable(n); }, [&table] { table.reset(); }};
         }},
        {"first find of ジュース in 内訳",
         [&](int n, const QString &) {
             // Holds the finder for preparation, timed part and clean-up alike. A plain local
             // would be gone once `at` returns, hence the shared pointer; the finder inside is
             // replaced each round, so every timed find is its first.
             auto finder = std::make_shared<std::unique_ptr<LedgerFinder>>();
             return bench::Step{[&table, finder] {
                                    FindQuery query;
                                    query.text = u"ジュース"_s;
                                    (*finder)->findRows(query);
                                },
                                [&freshTable, &table, finder, n] {
                                    freshTable(n);
                                    *finder = std::make_unique<LedgerFinder>(*table);
                                },
                                [&table, finder] {
                                    // The finder was made on the table, so it goes before it.
                                    finder->reset();
                                    table.reset();
                                }};
         }},
    };

    std::printf("growth of each operation with a realistic ledger (medians of interleaved "
                "rounds; growth: the time's growth over the rows' growth, 1.00 linear, below "
                "better)\n");
    std::printf("  %-46s", "operation");
    for (const int n : Sizes)
        std::printf(" %9d", n);
    std::printf("   %s\n", "1,000→32,767  16,384→32,767");
    for (const Operation &op : operations) {
        std::vector<bench::Step> steps;
        for (std::size_t i = 0; i < Sizes.size(); ++i)
            steps.push_back(op.at(Sizes[i], files[i]));
        const std::vector<double> ms = interleavedMedians(steps, op.rounds);
        // The time's factor divided by the rows' factor. From 1,000 to 32,767 the rows grow 32.767
        // times: 2 ms becoming 65.534 ms gives 1.00, becoming 32.767 ms gives 0.50.
        const auto growth = [&](std::size_t from, std::size_t to) {
            return (ms[to] / ms[from]) / (double(Sizes[to]) / double(Sizes[from]));
        };
        std::printf("  %-46s", op.name);
        for (const double t : ms)
            std::printf(" %7.3fms", t);
        // The second figure covers just the last doubling, where fixed costs weigh less, so it can
        // show a steeper growth that the first one hides.
        std::printf("   %12.2f %14.2f\n", growth(0, Sizes.size() - 1),
                    growth(Sizes.size() - 2, Sizes.size() - 1));
        // Shows each line as soon as it is measured, even into a pipe, and keeps it if a later
        // step aborts.
        std::fflush(stdout);
    }
    return 0;
}
