// Reading and writing a .m&m file at the ledger's limit of 32,767 rows,
// against the raw CP932 decode and encode of the same bytes in the same run.
#include "paired_timing.h"

#include "files/cp932.h"
#include "files/file_stamp.h"
#include "files/ledger_file.h"
#include "ledger/ledger_table.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QStringDecoder>
#include <QTemporaryDir>

#include <algorithm>
#include <array>
#include <cstdio>
#include <functional>
#include <malloc.h>
#include <vector>

using namespace pokori;
using namespace Qt::StringLiterals;

namespace {

constexpr int Rows = MaxDataRows;

// Fills an empty table with the same rows on each run. The running balances are worked out here
// and added as text with the rest, so no separate balance pass is needed.
void fillLedger(LedgerTable &t)
{
    const QStringList details{u"おこづかい"_s, u"ノート"_s, u"ジュース"_s, u"お年玉"_s,
                              u"文房具（えんぴつ・消しゴム）"_s};
    QList<std::array<QString, LedgerTable::ColumnCount>> rows;
    // An int is ample: four rows bring in about 1,248 and spend about 810, so the balance ends
    // near 3.6 million.
    int balance = 0;
    for (int i = 0; i < Rows; ++i) {
        // Every fourth row is a deposit. Row 0 deposits 1000 and row 1 pays 121, which leaves 879.
        const bool deposit = i % 4 == 0;
        const int amount = deposit ? 1000 + i % 500 : 120 + i % 300;
        balance += deposit ? amount : -amount;
        // The day stops at 28, so each date exists in any month. The dates do not ascend: the day
        // returns to 1 every 28 rows while the month holds for 330, and i = 3960 is back in
        // January 2004.
        const QString date = u"%1/%2/%3"_s.arg(2004 + i / 4000)
                                 .arg(1 + i / 330 % 12, 2, 10, QLatin1Char('0'))
                                 .arg(1 + i % 28, 2, 10, QLatin1Char('0'));
        rows.append({date, deposit ? QString() : QString::number(amount),
                     deposit ? QString::number(amount) : QString(), details.at(i % details.size()),
                     QString::number(balance)});
    }
    t.appendRows(rows);
}

} // namespace

int main(int argc, char **argv)
{
    // glibc adapts its mmap and trim thresholds to what was freed before, which
    // makes each figure depend on the operation timed before it. Fixed
    // thresholds time every operation against the same heap.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 512 * 1024 * 1024);
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"bench.m&m"_s);

    LedgerTable ledger;
    fillLedger(ledger);
    QByteArray bytes;
    if (!encodeLedgerRecords(ledger, bytes).ok() || !WriteLedgerRecords(ledger, path).ok())
        return 1;
    const QString text = cp932::decode(bytes);
    std::printf("a file of %d rows, %lld bytes (medians; ratio: median of paired rounds)\n", Rows,
                static_cast<long long>(bytes.size()));

    const bench::Step decode{[&] {
        bool invalid = false;
        const QString s = cp932::decode(bytes, &invalid);
        if (s.size() != text.size() || invalid)
            std::abort();
    }};
    const bench::Step encode{[&] {
        if (cp932::encode(text).size() != bytes.size())
            std::abort();
    }};
    bench::reportTarget("Save: encodeLedgerRecords", "raw CP932 encode of the same text",
                        bench::interleave({[&] {
                                              QByteArray out;
                                              if (!encodeLedgerRecords(ledger, out).ok())
                                                  std::abort();
                                          }},
                                          encode),
                        1.5);

    // Each round reads into a fresh table; discarding it is not timed.
    LedgerTable *table = nullptr;
    const auto freshTable = [&] { table = new LedgerTable; };
    const auto dropTable = [&] {
        delete table;
        table = nullptr;
    };
    // The floor under a reader that gives each cell a string of its own
    // while the file is stamped with the hash of its bytes: the file's bytes
    // read and hashed, their raw decode, and each cell's characters copied
    // into a string of its own; only the reading of the fields themselves is
    // left out. (Ours shares the strings of cells that repeat, which saves
    // some of those copies.)
    const bench::Step floor{[&] {
                                QFile file(path);
                                if (!file.open(QIODevice::ReadOnly))
                                    std::abort();
                                const QByteArray read = file.readAll();
                                if (read.size() != bytes.size() || contentHash(read) == 0)
                                    std::abort();
                                bool invalid = false;
                                const QString decoded = cp932::decode(read, &invalid);
                                if (decoded.size() != text.size() || invalid)
                                    std::abort();
                                const QChar *from = decoded.constData();
                                LedgerTable::RowBatch rows = table->newRows(Rows);
                                for (int k = 1; k <= Rows; ++k) {
                                    auto &cells = rows.append();
                                    for (int c = 0; c < LedgerTable::ColumnCount; ++c) {
                                        const qsizetype n = ledger.TextMatrix(k, c).size();
                                        if (n > 0)
                                            cells[static_cast<std::size_t>(c)] = QString(from, n);
                                        from += n + 3; // and the quotes, the comma
                                    }
                                }
                                table->appendRows(std::move(rows));
                            },
                            freshTable, dropTable};
    const bench::Step read{[&] {
                               if (!ReadLedgerRecords(path, *table).complete() ||
                                   table->Rows() != Rows + 1)
                                   std::abort();
                           },
                           freshTable, dropTable};
    bench::reportTarget("Open: ReadLedgerRecords", "read + hash + decode + each cell copied",
                        bench::interleave(read, floor), 1.3);

    bench::reportFigure("raw CP932 decode of the file", bench::interleave(decode, encode).opMs);
    bench::reportFigure("ICU windows-31j decode (reference)",
                        bench::interleave({[&] {
                                              QStringDecoder icu("windows-31j");
                                              if (QString(icu.decode(bytes)).size() != text.size())
                                                  std::abort();
                                          }},
                                          decode, 11)
                            .opMs);
    bench::reportFigure("WriteLedgerRecords (temporary file, sync, rename)",
                        bench::interleave({[&] {
                                              if (!WriteLedgerRecords(ledger, path).ok())
                                                  std::abort();
                                          }},
                                          encode, 11)
                            .opMs);
    return 0;
}
