// Opening files at the reader's size bound (MaxLedgerFileBytes): a full ledger
// of long descriptions and a single huge cell, each against the raw CP932
// decode of the same bytes in the same run; and the refusal of a file past it.
#include "paired_timing.h"
#include "peak_memory.h"

#include "files/cp932.h"
#include "files/ledger_file.h"
#include "ledger/ledger_table.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

#include <sys/resource.h>

using namespace pokori;
using namespace Qt::StringLiterals;

namespace {

bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// A full ledger whose every description is 900 Japanese characters long.
QByteArray fullLedgerOfLongDescriptions()
{
    const QByteArray detail = cp932::encode(QString(900, QChar(0x3042)));
    QByteArray bytes = QByteArray::number(MaxDataRows) + "\r\n";
    for (int i = 0; i < MaxDataRows; ++i)
        bytes += "\"2004/04/01\",\"\",\"1000\",\"" + detail + "\",\"1000\"\r\n";
    return bytes;
}

// One record whose description fills the file up to the bound.
QByteArray oneCellAtTheBound()
{
    const QByteArray head = "1\r\n\"2004/04/01\",\"\",\"1\",\"";
    const QByteArray tail = "\",\"1\"\r\n";
    QByteArray cell =
        cp932::encode(QString((MaxLedgerFileBytes - head.size() - tail.size()) / 2, QChar(0x3042)));
    return head + cell + tail;
}

void compare(const char *what, const QString &path, const QByteArray &bytes)
{
    LedgerTable *table = nullptr;
    const auto fresh = [&] { table = new LedgerTable; };
    const auto drop = [&] {
        delete table;
        table = nullptr;
    };
    const bench::Step read{[&] {
                               if (!ReadLedgerRecords(path, *table).complete())
                                   std::abort();
                           },
                           fresh, drop};
    const bench::Step decode{[&] {
        if (cp932::decode(bytes).isEmpty())
            std::abort();
    }};
    bench::reportTarget(what, "raw CP932 decode of the same bytes",
                        bench::interleave(read, decode, 7, 1), 2.0);
}

// The peak memory of a fresh process that opens the file at path (none: one
// that opens nothing), as this program run with --peak.
double peakOfOpening(const QString &path)
{
    QProcess child;
    QStringList args{u"--peak"_s};
    if (!path.isEmpty())
        args << path;
    child.start(QCoreApplication::applicationFilePath(), args);
    if (!child.waitForFinished(120000) || child.exitCode() != 0)
        return -1;
    return child.readAllStandardOutput().trimmed().toDouble();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc >= 2 && qstrcmp(argv[1], "--peak") == 0) {
        LedgerTable table;
        if (argc == 3 && !ReadLedgerRecords(QString::fromLocal8Bit(argv[2]), table).complete())
            return 1;
        std::printf("%.1f\n", bench::peakMegabytes());
        return 0;
    }
    QTemporaryDir dir;
    const QString full = dir.filePath(u"full.m&m"_s);
    const QString cell = dir.filePath(u"cell.m&m"_s);
    const QString over = dir.filePath(u"over.m&m"_s);
    const QByteArray fullBytes = fullLedgerOfLongDescriptions();
    const QByteArray cellBytes = oneCellAtTheBound();
    if (!writeBytes(full, fullBytes) || !writeBytes(cell, cellBytes) ||
        !writeBytes(over, "1\r\n") || !QFile::resize(over, 40LL * 1024 * 1024 * 1024))
        return 1;
    std::printf("files at the bound of %lld bytes: a full ledger of %lld bytes, one cell of "
                "%lld bytes (medians; ratio: median of paired rounds)\n",
                static_cast<long long>(MaxLedgerFileBytes),
                static_cast<long long>(fullBytes.size()), static_cast<long long>(cellBytes.size()));

    compare("Open: 32,767 rows of 900-character details", full, fullBytes);
    compare("Open: one cell at the size bound", cell, cellBytes);
    bench::reportFigure("Open: refusing a 40 GB file", bench::timeMs({[&] {
                            LedgerTable table;
                            if (ReadLedgerRecords(over, table).status !=
                                ReadResult::Status::TooLarge)
                                std::abort();
                        }}));
    // The bytes of a field and its text are both held while it is decoded:
    // a cell at the bound costs about twice its size on top of the program.
    const double none = peakOfOpening(QString());
    std::printf("  %-46s %9.1f MB\n", "peak memory: a process opening nothing", none);
    std::printf("  %-46s %9.1f MB\n", "peak memory: opening the full ledger", peakOfOpening(full));
    std::printf("  %-46s %9.1f MB\n", "peak memory: opening the single cell", peakOfOpening(cell));
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("  %-46s %9.1f MB\n", "peak memory of this run (all of the above)",
                static_cast<double>(usage.ru_maxrss) / 1024.0);
    return 0;
}
