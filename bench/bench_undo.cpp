// Undo and redo at the limit of 32,767 rows, and what a full undo history
// costs. Each time is the median of several runs; the baseline is one balance
// pass over the full table, which undo and redo of any change must cost at
// most about once.
#include "paired_timing.h"

#include "commands/entry_commands.h"
#include "commands/ledger_window_port.h"
#include "ledger/balances.h"
#include "ledger/ledger_table.h"
#include "ledger/posting.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include <malloc.h>
#include <unistd.h>

using namespace pokori;
using namespace Qt::StringLiterals;

namespace {

constexpr int Runs = 7;

// The window as the commands see it, without a screen: every question is
// answered OK and every entry dialog accepts `next`.
class BenchWindow : public LedgerWindowPort {
public:
    void setCaption(const QString &) override {}
    QString FileName() const override { return QString(); }
    void SetFileName(const QString &) override {}
    MessageAnswer showMessage(const QString &, const QString &, MessageIcon, MessageButtons,
                              DefaultButton) override
    {
        return MessageAnswer::Ok;
    }
    std::optional<EntryValues> runEntryDialog(const std::optional<EntryDialogFill> &,
                                              const EntryCheck &check) override
    {
        if (check && check(next))
            return std::nullopt;
        return next;
    }
    std::optional<QString> showOpenDialog() override { return std::nullopt; }
    std::optional<QString> showSaveDialog() override { return std::nullopt; }
    std::optional<QString> showOpenDialogIn(const QString &) override { return std::nullopt; }
    std::optional<CsvExportChoice> showCsvExportDialog(const QString &) override
    {
        return std::nullopt;
    }
    void fileOpenedOrSaved(const QString &) override {}
    void scrollToCursor() override {}
    void reload() override {}
    void endProgram() override {}

    EntryValues next{QDate(2008, 6, 1), false, u"500"_s, u"本"_s};
};

void fillTable(LedgerTable &table, int rows)
{
    QList<LedgerRow> data;
    data.reserve(rows);
    for (int i = 0; i < rows; ++i) {
        const QDate d = QDate(2004, 1, 1).addDays(i / 10);
        const bool deposit = i % 7 == 0;
        data.append({dateText(d), deposit ? QString() : QString::number(100 + i % 900),
                     deposit ? u"5,000"_s : QString(), u"おこづかい %1"_s.arg(i), QString()});
    }
    table.appendRows(std::move(data));
    RecomputeBalances(table, table.Rows() - 1);
}

// Median in microseconds of `measured`, each run on a fresh full window
// prepared by `prepare` (not timed).
double medianMicros(const std::function<void(BenchWindow &)> &prepare,
                    const std::function<void(BenchWindow &)> &measured)
{
    std::vector<double> times;
    for (int run = 0; run < Runs; ++run) {
        BenchWindow w;
        fillTable(w.table(), MaxDataRows);
        prepare(w);
        QElapsedTimer timer;
        timer.start();
        measured(w);
        times.push_back(static_cast<double>(timer.nsecsElapsed()) / 1000.0);
    }
    return bench::median(times);
}

void selectAll(BenchWindow &w) { w.table().setSelection(1, 0, w.table().Rows() - 1, 4); }

double residentMegabytes()
{
    malloc_trim(0);
    QFile statm(u"/proc/self/statm"_s);
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.value(1).toDouble() * static_cast<double>(sysconf(_SC_PAGESIZE)) / 1048576.0;
}

void report(const char *name, double micros, double baseline)
{
    std::printf("%-52s %10.1f us  (%.1f x baseline)\n", name, micros, micros / baseline);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const auto none = [](BenchWindow &) {};

    const double baseline = medianMicros(
        none, [](BenchWindow &w) { RecomputeBalances(w.table(), w.table().Rows() - 1); });
    std::printf("rows: %d; baseline (one balance pass): %.1f us\n", MaxDataRows, baseline);

    report("Delete of every row (one block)",
           medianMicros(selectAll, [](BenchWindow &w) { deleteCommand(w); }), baseline);
    const auto deleted = [](BenchWindow &w) {
        selectAll(w);
        deleteCommand(w);
    };
    report("undo of that Delete (32,767 rows back)",
           medianMicros(deleted, [](BenchWindow &w) { undoCommand(w); }), baseline);
    report("redo of that Delete",
           medianMicros(
               [&](BenchWindow &w) {
                   deleted(w);
                   undoCommand(w);
               },
               [](BenchWindow &w) { redoCommand(w); }),
           baseline);
    // Where the history starts, undo puts back the balances the table had; after
    // an earlier change it works them out again, in one pass.
    const auto deletedLater = [](BenchWindow &w) {
        w.table().setSelection(w.table().Rows() - 1, 0, w.table().Rows() - 1, 0);
        correctCommand(w);
        selectAll(w);
        deleteCommand(w);
    };
    report("undo of that Delete after an earlier change",
           medianMicros(deletedLater, [](BenchWindow &w) { undoCommand(w); }), baseline);
    report("redo of that Delete after an earlier change",
           medianMicros(
               [&](BenchWindow &w) {
                   deletedLater(w);
                   undoCommand(w);
               },
               [](BenchWindow &w) { redoCommand(w); }),
           baseline);
    const auto added = [](BenchWindow &w) { addCommand(w); };
    report("undo of an Add into 32,766 rows",
           medianMicros(
               [&](BenchWindow &w) {
                   w.table().removeRows(1, 1);
                   added(w);
               },
               [](BenchWindow &w) { undoCommand(w); }),
           baseline);

    // What a full history costs, beyond the table itself.
    std::printf("\nundo history: at most %d changes kept\n", UndoLimit);
    {
        BenchWindow w;
        fillTable(w.table(), MaxDataRows);
        const double before = residentMegabytes();
        for (int i = 0; i < UndoLimit; ++i) {
            w.table().setSelection(1 + i * 31 % (MaxDataRows - 1), 0,
                                   1 + i * 31 % (MaxDataRows - 1), 0);
            w.next.description = u"訂正 %1"_s.arg(i);
            correctCommand(w);
        }
        std::printf("%-52s %10.1f MB  (table: %.1f MB)\n",
                    "full history of Corrects on 32,767 rows", residentMegabytes() - before,
                    before);
    }
    {
        BenchWindow w;
        fillTable(w.table(), MaxDataRows);
        const double before = residentMegabytes();
        // The most a history can hold: every row deleted in its first change
        // (with the balances it started from), then Adds up to the limit.
        selectAll(w);
        deleteCommand(w);
        for (int i = 1; i < UndoLimit; ++i)
            addCommand(w);
        std::printf("%-52s %10.1f MB  (table: %.1f MB)\n",
                    "full history: Delete of every row, then Adds", residentMegabytes() - before,
                    before);
    }
    return 0;
}
