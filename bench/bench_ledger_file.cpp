// Reading and writing a .m&m file at the ledger's limit of 32,767 rows,
// against the raw CP932 decode and encode of the same bytes in the same run.
#include "files/cp932.h"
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
constexpr int Runs = 11;
// Runs that only warm the caches and the heap, not timed.
constexpr int WarmUpRuns = 2;

double medianMs(const std::function<void()> &op)
{
    std::vector<double> ms;
    for (int i = 0; i < WarmUpRuns; ++i)
        op();
    for (int i = 0; i < Runs; ++i) {
        QElapsedTimer t;
        t.start();
        op();
        ms.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
}

// As medianMs, for an operation that fills a fresh table: building the table
// counts, discarding it afterwards does not.
double medianFillMs(const std::function<void(LedgerTable &)> &op)
{
    std::vector<double> ms;
    for (int i = 0; i < WarmUpRuns; ++i) {
        LedgerTable table;
        op(table);
    }
    for (int i = 0; i < Runs; ++i) {
        LedgerTable table;
        QElapsedTimer t;
        t.start();
        op(table);
        ms.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
}

void fillLedger(LedgerTable &t)
{
    const QStringList details{u"おこづかい"_s, u"ノート"_s, u"ジュース"_s, u"お年玉"_s,
                              u"文房具（えんぴつ・消しゴム）"_s};
    QList<std::array<QString, LedgerTable::ColumnCount>> rows;
    int balance = 0;
    for (int i = 0; i < Rows; ++i) {
        const bool deposit = i % 4 == 0;
        const int amount = deposit ? 1000 + i % 500 : 120 + i % 300;
        balance += deposit ? amount : -amount;
        const QString date = u"%1/%2/%3"_s.arg(2004 + i / 4000)
                                 .arg(1 + i / 330 % 12, 2, 10, QLatin1Char('0'))
                                 .arg(1 + i % 28, 2, 10, QLatin1Char('0'));
        rows.append({date, deposit ? QString() : QString::number(amount),
                     deposit ? QString::number(amount) : QString(), details.at(i % details.size()),
                     QString::number(balance)});
    }
    t.appendRows(rows);
}

void print(const char *what, double ms) { std::printf("  %-44s %9.2f ms\n", what, ms); }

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
    std::printf("%d rows, %lld bytes; medians of %d runs\n", Rows,
                static_cast<long long>(bytes.size()), Runs);

    const double decode = medianMs([&] {
        bool invalid = false;
        const QString s = cp932::decode(bytes, &invalid);
        if (s.size() != text.size() || invalid)
            std::abort();
    });
    const double encode = medianMs([&] {
        if (cp932::encode(text).size() != bytes.size())
            std::abort();
    });
    const double encodeRecords = medianMs([&] {
        QByteArray out;
        if (!encodeLedgerRecords(ledger, out).ok())
            std::abort();
    });
    const double write = medianMs([&] {
        if (!WriteLedgerRecords(ledger, path).ok())
            std::abort();
    });
    // For comparison: filling the table row by row, one announcement per cell.
    const double addItem = medianFillMs([&](LedgerTable &t) {
        for (int k = 1; k <= Rows; ++k) {
            t.AddItem(QString(), k);
            for (int c = 0; c < t.Cols(); ++c)
                t.SetTextMatrix(k, c, ledger.TextMatrix(k, c));
        }
    });

    const double read = medianFillMs([&](LedgerTable &t) {
        if (!ReadLedgerRecords(path, t).complete() || t.Rows() != Rows + 1)
            std::abort();
    });
    // The floor under any reader: allocating the table's strings, cell by cell,
    // and handing the rows to the table.
    const double allocate = medianFillMs([&](LedgerTable &t) {
        QList<std::array<QString, LedgerTable::ColumnCount>> rows;
        rows.reserve(Rows);
        for (int k = 1; k <= Rows; ++k) {
            auto &cells = rows.emplace_back();
            for (int c = 0; c < t.Cols(); ++c) {
                const qsizetype n = ledger.TextMatrix(k, c).size();
                if (n > 0)
                    cells[static_cast<std::size_t>(c)] = QString(n, Qt::Uninitialized);
            }
        }
        t.appendRows(rows);
    });
    const double icuDecode = medianMs([&] {
        QStringDecoder icu("windows-31j");
        if (QString(icu.decode(bytes)).size() != text.size())
            std::abort();
    });

    print("raw CP932 decode of the file", decode);
    print("ICU windows-31j decode (reference)", icuDecode);
    print("allocating the table's cells (reference)", allocate);
    print("ReadLedgerRecords", read);
    print("raw CP932 encode of the same text", encode);
    print("encodeLedgerRecords (memory)", encodeRecords);
    print("WriteLedgerRecords (temporary file, sync, rename)", write);
    print("table fill by AddItem + TextMatrix (reference)", addItem);
    const double ratio = read / decode;
    std::printf("  read / raw decode = %.2f (limit 3.00)%s\n", ratio, ratio <= 3.0 ? "" : "  OVER");
    std::printf("  read / (raw decode + allocating the cells) = %.2f\n",
                read / (decode + allocate));
    std::printf("  read / ICU decode = %.2f\n", read / icuDecode);
    std::printf("  encode records / raw encode = %.2f\n", encodeRecords / encode);
    return 0;
}
