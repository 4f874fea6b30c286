// Opening a 32,767-row ledger file into the real ledger window: the read into
// the window's table, the grid model following it, and the view repainting the
// rows it shows. Each figure is the median of several runs; the baseline is the
// same read into a table that no view watches.
#include "files/ledger_file.h"
#include "ledger/balances.h"
#include "ledger/ledger_table.h"
#include "ledger/posting.h"
#include "ui/application_setup.h"
#include "ui/ledger_window.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QElapsedTimer>
#include <QTableView>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace pokori;
using namespace Qt::StringLiterals;

namespace {

constexpr int Runs = 9;

bool writeFullLedger(const QString &path)
{
    LedgerTable table;
    QList<std::array<QString, 5>> rows;
    rows.reserve(MaxDataRows);
    for (int i = 0; i < MaxDataRows; ++i) {
        const bool deposit = i % 7 == 0;
        rows.append({dateText(QDate(2000, 1, 1).addDays(i / 3)),
                     deposit ? QString() : QString::number(100 + i % 900),
                     deposit ? u"5,000"_s : QString(), u"お菓子とジュース %1"_s.arg(i), QString()});
    }
    table.appendRows(rows);
    RecomputeBalances(table, table.Rows() - 1);
    return WriteLedgerRecords(table, path).ok();
}

double median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    prepareApplication(app);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"full.m&m"_s);
    if (!writeFullLedger(path)) {
        std::fprintf(stderr, "could not write %s\n", qPrintable(path));
        return 1;
    }

    std::vector<double> bare, windowed;
    int resets = 0;
    for (int run = 0; run < Runs; ++run) {
        {
            LedgerTable table;
            setUpLedgerTable(table);
            QElapsedTimer timer;
            timer.start();
            ReadLedgerRecords(path, table);
            bare.push_back(static_cast<double>(timer.nsecsElapsed()) / 1000.0);
        }
        LedgerWindow window;
        window.showCentred();
        auto *grid = window.findChild<QTableView *>(u"MSFlexGrid1"_s);
        QObject::connect(grid->model(), &QAbstractItemModel::modelReset, [&resets] { ++resets; });
        QCoreApplication::processEvents();
        QElapsedTimer timer;
        timer.start();
        const ReadResult result = ReadLedgerRecords(path, window.table());
        grid->viewport()->repaint();
        QCoreApplication::processEvents();
        windowed.push_back(static_cast<double>(timer.nsecsElapsed()) / 1000.0);
        if (!result.complete() || grid->model()->rowCount() != MaxDataRows) {
            std::fprintf(stderr, "the rows did not reach the view\n");
            return 1;
        }
    }
    const double b = median(bare), w = median(windowed);
    std::printf("open a %d-row file (median of %d)\n", MaxDataRows, Runs);
    std::printf("  into a table no view watches   %9.1f us\n", b);
    std::printf("  into the ledger window, shown  %9.1f us  (%.2f x)\n", w, w / b);
    std::printf("  model resets                   %9d\n", resets);
    return 0;
}
