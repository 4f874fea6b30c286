// The CSV import at its size bound: a 64 MiB file of short rows (4.4 million
// of them, far more than a ledger holds) imported as the command does it, in
// a fresh process each time, for its peak memory and its time; the same for
// a file of exactly as many rows as an empty ledger takes, and against a
// process that imports nothing. Reading stops once the rows pass what the
// ledger can take, so the peak is a small multiple of the file's size.
#include "paired_timing.h"
#include "peak_memory.h"

#include "commands/csv_import.h"
#include "files/csv_import.h"
#include "files/csv_records.h"
#include "ledger/ledger_table.h"
#include "ledger/posting.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

using namespace pokori;
using namespace Qt::StringLiterals;

namespace {

// The import as the command runs it, without the windows: the file read,
// the guess, the rows read for an empty ledger, the entries posted. Whether
// it was refused as more than the ledger can take.
bool importRefusedAsTooMany(const QString &path)
{
    const CsvFileRead file = readCsvFile(path);
    if (!file.ok())
        std::abort();
    const CsvImportGuess guess = guessCsvImport(file.bytes);
    if (guess.refusal != CsvRefusal::None)
        std::abort();
    LedgerTable table;
    setUpLedgerTable(table);
    const CsvImportRead read = readCsvForLedger(file.bytes, guess.settings, table);
    if (read.stopped)
        return true;
    const QList<EntryValues> entries = csvEntriesToPost(read, guess.settings, table);
    if (entries.size() > MaxDataRows)
        return true;
    if (postEntries(table, entries) != EditResult::Done)
        std::abort();
    return false;
}

struct Run {
    double peakMb = -1;
    double ms = -1;
    bool refused = false;
};

// A fresh process importing the file at path (none: one that imports
// nothing), as this program run with --peak.
Run runChild(const QString &path)
{
    QProcess child;
    QStringList args{u"--peak"_s};
    if (!path.isEmpty())
        args << path;
    child.start(QCoreApplication::applicationFilePath(), args);
    Run run;
    if (!child.waitForFinished(300000) || child.exitCode() != 0)
        return run;
    const QList<QByteArray> out = child.readAllStandardOutput().trimmed().split(' ');
    run.peakMb = out.value(0).toDouble();
    run.ms = out.value(1).toDouble();
    run.refused = out.value(2) == "refused";
    return run;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc >= 2 && qstrcmp(argv[1], "--peak") == 0) {
        QElapsedTimer timer;
        timer.start();
        bool refused = false;
        if (argc == 3)
            refused = importRefusedAsTooMany(QString::fromLocal8Bit(argv[2]));
        const double ms = static_cast<double>(timer.nsecsElapsed()) / 1e6;
        std::printf("%.1f %.1f %s\n", bench::peakMegabytes(), ms, refused ? "refused" : "posted");
        return 0;
    }
    QTemporaryDir dir;
    const QString huge = dir.filePath(u"short-rows.csv"_s);
    const QString full = dir.filePath(u"full-ledger.csv"_s);
    const QByteArray header = "日付,支払金額,内訳\n";
    const QByteArray row = "2026/12/01,1,a\n";
    QByteArray bytes = header;
    bytes.reserve(MaxCsvFileBytes);
    while (bytes.size() + row.size() <= MaxCsvFileBytes)
        bytes += row;
    QByteArray fullBytes = header;
    for (int i = 0; i < MaxDataRows; ++i)
        fullBytes += row;
    {
        QFile f(huge), g(full);
        if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() ||
            !g.open(QIODevice::WriteOnly) || g.write(fullBytes) != fullBytes.size())
            return 1;
    }
    const double fileMb = static_cast<double>(bytes.size()) / (1024.0 * 1024.0);
    std::printf("a CSV of %lld bytes (%lld rows of \"%s\"), and one of %d such rows "
                "(each in a fresh process; medians of 5)\n",
                static_cast<long long>(bytes.size()),
                static_cast<long long>((bytes.size() - header.size()) / row.size()),
                row.trimmed().constData(), MaxDataRows);
    const auto median = [](const QString &path, bool wantRefused) {
        QList<Run> runs;
        for (int i = 0; i < 5; ++i) {
            const Run r = runChild(path);
            if (r.peakMb < 0 || (!path.isEmpty() && r.refused != wantRefused))
                std::abort();
            runs.append(r);
        }
        std::sort(runs.begin(), runs.end(), [](const Run &a, const Run &b) { return a.ms < b.ms; });
        Run m = runs.at(2);
        std::sort(runs.begin(), runs.end(),
                  [](const Run &a, const Run &b) { return a.peakMb < b.peakMb; });
        m.peakMb = runs.at(2).peakMb;
        return m;
    };
    const Run none = median(QString(), false);
    const Run refused = median(huge, true);
    const Run posted = median(full, false);
    std::printf("  %-52s %9.1f MB %9.1f ms\n", "a process importing nothing", none.peakMb, none.ms);
    std::printf("  %-52s %9.1f MB %9.1f ms\n", "64 MiB of short rows: refused as too many",
                refused.peakMb, refused.ms);
    std::printf("  %-52s %9.1f MB %9.1f ms\n", "32,767 short rows: read and posted", posted.peakMb,
                posted.ms);
    // The file's bytes, its text (two bytes a character) and the rows read
    // until the ledger is full: about three times the file.
    std::printf("  %-52s %9.1f x the file's size (target: at most 4)\n",
                "64 MiB: peak above the empty process", (refused.peakMb - none.peakMb) / fileMb);
    return 0;
}
