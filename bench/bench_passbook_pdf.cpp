// The passbook PDF of a ledger at its limit of 32,767 rows: time and size,
// against the month sums alone and a one-page PDF measured in the same run.
#include "ledger/ledger_table.h"
#include "ledger/month_sums.h"
#include "paired_timing.h"
#include "ui/printing/passbook_printing.h"
#include "ui/printing/print_options.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <algorithm>
#include <array>
#include <cstdio>
#include <functional>
#include <vector>

using namespace pokori;
using namespace Qt::StringLiterals;

namespace {

double medianMs(int runs, const std::function<void()> &op)
{
    op(); // warms the font caches
    std::vector<double> ms;
    for (int i = 0; i < runs; ++i) {
        QElapsedTimer t;
        t.start();
        op();
        ms.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    return ms[ms.size() / 2];
}

void fillLedger(LedgerTable &t, int rows)
{
    const QStringList details{u"おこづかい"_s,
                              u"ノート"_s,
                              u"ジュース"_s,
                              u"お年玉"_s,
                              u"文房具（えんぴつ・消しゴム）"_s,
                              u"友だちの誕生日プレゼント（みんなで出しあったぶん）とカード"_s};
    QList<std::array<QString, LedgerTable::ColumnCount>> all;
    for (int i = 0; i < rows; ++i) {
        const bool deposit = i % 4 == 0;
        const int amount = deposit ? 1000 + i % 500 : 120 + i % 300;
        // About 30 entries a month, as a busy ledger has.
        const int month = i / 30;
        const QString date = u"%1/%2/%3"_s.arg(1940 + month / 12)
                                 .arg(1 + month % 12, 2, 10, QLatin1Char('0'))
                                 .arg(1 + i % 28, 2, 10, QLatin1Char('0'));
        all.append({date, deposit ? QString() : QString::number(amount),
                    deposit ? QString::number(amount) : QString(), details.at(i % details.size()),
                    QString()});
    }
    t.appendRows(std::move(all));
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QTemporaryDir dir;
    PrintOptions options;
    options.dateStyle = DateStyle::JapaneseEra;

    LedgerTable full;
    fillLedger(full, MaxDataRows);
    LedgerTable small;
    fillLedger(small, 30);

    const double sumsMs = medianMs(5, [&] { (void)computeMonthSums(full); });
    const auto fullSource = passbookSource(full, dir.filePath(u"full.m&m"_s), options);
    const auto smallSource = passbookSource(small, dir.filePath(u"small.m&m"_s), options);
    if (!fullSource || !smallSource)
        return 1;

    const QString smallPdf = dir.filePath(u"small.pdf"_s);
    const double onePageMs = medianMs(5, [&] { writePassbookPdf(smallPdf, *smallSource); });

    // The layout alone: stopped as soon as the first page is painted.
    const QString stopped = dir.filePath(u"stopped.pdf"_s);
    const double layoutMs = medianMs(
        3, [&] { writePassbookPdf(stopped, *fullSource, {}, [](int, int) { return false; }); });

    const QString fullPdf = dir.filePath(u"full.pdf"_s);
    int pages = 0;
    const auto writeFull = [&] {
        writePassbookPdf(fullPdf, *fullSource, {}, [&](int, int total) {
            pages = total;
            return true;
        });
    };
    // Cold: every text shaped as the pages first meet it, as a user's first
    // PDF of a ledger is. The floor: the same pages once every text of them
    // has been shaped (by the run before), so that only drawing, the PDF's
    // own encoding and its compression are left.
    const bench::Step cold{writeFull, [] { forgetShapedTexts(); }};
    const bench::Step floor{writeFull, [&] { writeFull(); }};
    const bench::Paired paired = bench::interleave(cold, floor, 3, 1);

    std::printf("passbook PDF, %d rows, 和暦, A4 (median)\n", MaxDataRows);
    std::printf("  month sums alone            %9.1f ms\n", sumsMs);
    std::printf("  one-page PDF (30 rows)      %9.1f ms   %8.1f KiB\n", onePageMs,
                QFileInfo(smallPdf).size() / 1024.0);
    std::printf("  layout + first page         %9.1f ms\n", layoutMs);
    std::printf("  whole PDF                   %9.1f ms   %8.1f KiB   %d pages   %.2f ms/page\n",
                paired.opMs, QFileInfo(fullPdf).size() / 1024.0, pages,
                paired.opMs / std::max(pages, 1));
    bench::reportTarget("PDF of 32,767 rows", "the same pages, every text shaped", paired, 1.3);
    // bench_passbook_pdf OUT.pdf keeps the whole PDF there, to look at or compare.
    if (argc > 1 && !QFile::copy(fullPdf, QString::fromLocal8Bit(argv[1])))
        return 1;
    return 0;
}
