// Ledger operations at the limit of 32,767 rows. Each figure is the median of
// several runs; the baseline is one plain pass over the amount texts, the least
// any balance pass has to do.
#include "ledger/amount.h"
#include "ledger/balances.h"
#include "ledger/ledger_table.h"
#include "ledger/posting.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace pokori;
using namespace Qt::StringLiterals;

namespace {

constexpr int Runs = 9;

void fillTable(LedgerTable &table, int rows)
{
    QList<std::array<QString, 5>> data;
    data.reserve(rows);
    for (int i = 0; i < rows; ++i) {
        const QDate d = QDate(2004, 1, 1).addDays(i / 10);
        const bool deposit = i % 7 == 0;
        data.append({dateText(d), deposit ? QString() : QString::number(100 + i % 900),
                     deposit ? u"5,000"_s : QString(), u"おこづかい"_s, QString()});
    }
    table.appendRows(data);
    RecomputeBalances(table, table.Rows() - 1);
}

// Median in microseconds of `body` run on a freshly prepared table each time.
double medianMicros(int rows, const std::function<void(LedgerTable &)> &body)
{
    std::vector<double> times;
    for (int run = 0; run < Runs; ++run) {
        LedgerTable table;
        setUpLedgerTable(table);
        fillTable(table, rows);
        QElapsedTimer timer;
        timer.start();
        body(table);
        times.push_back(static_cast<double>(timer.nsecsElapsed()) / 1000.0);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

void report(const char *name, double micros, double baseline)
{
    std::printf("%-44s %10.1f us  (%.1f x baseline)\n", name, micros, micros / baseline);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const int full = MaxDataRows;

    const double baseline = medianMicros(full, [](LedgerTable &t) {
        double sum = 0;
        for (int r = 1; r < t.Rows(); ++r)
            sum +=
                ParseAmount(t.TextMatrix(r, ColPayment)) + ParseAmount(t.TextMatrix(r, ColDeposit));
        if (sum == 42.0)
            std::puts("");
    });
    std::printf("rows: %d; baseline (parse every amount once): %.1f us\n", full, baseline);

    report("RecomputeBalances",
           medianMicros(full, [](LedgerTable &t) { RecomputeBalances(t, t.Rows() - 1); }),
           baseline);
    report("PostEntry into 32,766 rows (middle date)",
           medianMicros(full - 1,
                        [](LedgerTable &t) {
                            PostEntry(t, {QDate(2008, 6, 1), false, u"500"_s, u"本"_s});
                        }),
           baseline);
    report("RemoveEntryRow (first row)",
           medianMicros(full, [](LedgerTable &t) { RemoveEntryRow(t, 1); }), baseline);
    report("removeEntryRows (every row, one Delete)",
           medianMicros(full, [](LedgerTable &t) { removeEntryRows(t, 1, t.Rows() - 1); }),
           baseline);
    report("replaceEntry (Correct of the first row)",
           medianMicros(full,
                        [](LedgerTable &t) {
                            replaceEntry(t, 1, {QDate(2009, 1, 1), true, u"100"_s, u"訂正"_s});
                        }),
           baseline);
    return 0;
}
