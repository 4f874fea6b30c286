// Our CSV reading against what a user could read the same file with: a
// 32,767-row CSV of a realistic ledger (bench::realisticRows: about a
// thousand distinct descriptions, some with a 費目), exported with the 費目
// column, read by the import as the
// command reads it without the windows (the file read, the guess, every
// record split and read into an entry) against Python's csv module and
// pandas.read_csv on the same file, in one interleaved loop. Python runs in a
// child started once, so its start and imports are in no figure. Where
// python3 or pandas is missing, says so and times what it can.
#include "paired_timing.h"
#include "realistic_ledger.h"

#include "files/csv_import.h"
#include "files/csv_records.h"
#include "files/ledger_csv.h"
#include "ledger/ledger_table.h"
#include "ledger/posting.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cstdio>
#include <malloc.h>
#include <optional>

using namespace pokori;
using namespace Qt::StringLiterals;

namespace {

constexpr int Rows = 32767;

// The import's reading of the file, as the command does it before the preview.
qsizetype readAsTheImportDoes(const QString &path)
{
    const CsvFileRead file = readCsvFile(path);
    if (!file.ok())
        std::abort();
    const CsvImportGuess guess = guessCsvImport(file.bytes);
    if (guess.refusal != CsvRefusal::None)
        std::abort();
    const CsvImportRead read = readCsvImport(file.bytes, guess.settings);
    if (read.posted != Rows)
        std::abort();
    return read.posted;
}

// The Python child, or nothing when no python3 runs the script.
class PythonReaders {
public:
    bool start(const QString &csvPath)
    {
        const QString script = QStringLiteral(POKORI_BENCH_SOURCE "/csv_parse_timing.py");
        // Debian's own python3 first: its python3-pandas is what
        // scripts/install-deps installs; one on PATH may have pandas too.
        QStringList candidates{u"/usr/bin/python3"_s};
        const QString onPath = QStandardPaths::findExecutable(u"python3"_s);
        if (!onPath.isEmpty() && !candidates.contains(onPath))
            candidates.append(onPath);
        for (const QString &python : candidates) {
            if (!QFileInfo(python).isExecutable())
                continue;
            auto *process = new QProcess;
            process->start(python, {script, csvPath});
            if (!process->waitForStarted(10000) || !process->waitForReadyRead(60000)) {
                delete process;
                continue;
            }
            const QString ready = QString::fromUtf8(process->readLine()).trimmed();
            if (!ready.startsWith(u"ready"_s)) {
                process->kill();
                process->waitForFinished();
                delete process;
                continue;
            }
            const bool pandas = ready.split(u' ').contains(u"pandas"_s);
            // Keep the first that has pandas, else the first that runs.
            if (!m_process || (pandas && !m_pandas)) {
                stop();
                m_process = process;
                m_python = python;
                m_pandas = pandas;
            } else {
                process->kill();
                process->waitForFinished();
                delete process;
            }
            if (m_pandas)
                break;
        }
        return m_process != nullptr;
    }

    bool hasPandas() const { return m_pandas; }
    QString python() const { return m_python; }

    // The milliseconds one read took in the child.
    double time(const char *reader)
    {
        m_process->write(QByteArray(reader) + '\n');
        m_process->waitForBytesWritten();
        while (!m_process->canReadLine())
            if (!m_process->waitForReadyRead(120000))
                std::abort();
        const QList<QByteArray> answer = m_process->readLine().trimmed().split(' ');
        if (answer.size() != 2 || answer.at(1).toLongLong() != Rows)
            std::abort();
        return answer.at(0).toDouble();
    }

    void stop()
    {
        if (!m_process)
            return;
        m_process->write("quit\n");
        m_process->closeWriteChannel();
        if (!m_process->waitForFinished(10000))
            m_process->kill();
        delete m_process;
        m_process = nullptr;
    }

    ~PythonReaders() { stop(); }

private:
    QProcess *m_process = nullptr;
    QString m_python;
    bool m_pandas = false;
};

} // namespace

int main(int argc, char **argv)
{
    mallopt(M_MMAP_THRESHOLD, 256 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 512 * 1024 * 1024);
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString csvPath = dir.filePath(u"ledger.csv"_s);
    LedgerTable ledger;
    setUpLedgerTable(ledger);
    bench::fillRealisticTable(ledger, Rows);
    if (!writeLedgerCsv(ledger, csvPath, CsvEncoding::Utf8WithBom, true).ok())
        return 1;
    std::printf("%d entries as our CSV with the 費目 column (UTF-8): %lld bytes\n", Rows,
                static_cast<long long>(QFileInfo(csvPath).size()));

    PythonReaders python;
    if (!python.start(csvPath)) {
        std::printf("  python3 not found: Python's csv module and pandas.read_csv not timed\n");
        bench::reportFigure("Import's read of 32,767 CSV rows",
                            bench::timeMs({[&] { readAsTheImportDoes(csvPath); }}));
        return 0;
    }
    if (!python.hasPandas())
        std::printf("  pandas is not installed for %s (Debian: python3-pandas, which "
                    "scripts/install-deps installs): pandas.read_csv not timed\n",
                    qPrintable(python.python()));

    // Each round times all three, the order turned every round.
    constexpr int WarmUp = 2, Rounds = 15;
    std::vector<double> ours, csv, pandas, toCsv, toPandas;
    for (int i = 0; i < WarmUp + Rounds; ++i) {
        double o = 0, c = 0, p = 0;
        const auto timeOurs = [&] { o = bench::timeMs({[&] { readAsTheImportDoes(csvPath); }}); };
        const auto timeCsv = [&] { c = python.time("csv"); };
        const auto timePandas = [&] { p = python.hasPandas() ? python.time("pandas") : 0; };
        switch (i % 3) {
        case 0:
            timeOurs(), timeCsv(), timePandas();
            break;
        case 1:
            timeCsv(), timePandas(), timeOurs();
            break;
        default:
            timePandas(), timeOurs(), timeCsv();
            break;
        }
        if (i < WarmUp)
            continue;
        ours.push_back(o);
        csv.push_back(c);
        toCsv.push_back(o / c);
        if (python.hasPandas()) {
            pandas.push_back(p);
            toPandas.push_back(o / p);
        }
    }
    bench::reportTarget("CSV import's read of 32,767 rows", "Python csv module, same file",
                        {bench::median(ours), bench::median(csv), bench::median(toCsv)}, 1.0);
    if (python.hasPandas())
        bench::reportTarget("CSV import's read of 32,767 rows", "pandas.read_csv, same file",
                            {bench::median(ours), bench::median(pandas), bench::median(toPandas)},
                            1.0);
    return 0;
}
