// One Add into a ledger window that already holds 32,766 rows: PostEntry
// through the window's table, the grid model following it row by row, and
// the view repainting what it shows. Each figure is the median of several
// runs; the baseline is the same posting into a table that no view watches,
// so the difference is what the window adds.
#include "ledger/ledger_table.h"
#include "ledger/posting.h"
#include "ui/application_setup.h"
#include "ui/ledger_grid_view.h"
#include "ui/ledger_window.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace pokori;
using namespace Qt::StringLiterals;

namespace {

constexpr int Runs = 11;
constexpr int Rows = MaxDataRows - 1;

void fillTable(LedgerTable &table)
{
    QList<std::array<QString, 5>> data;
    data.reserve(Rows);
    for (int i = 0; i < Rows; ++i) {
        const bool deposit = i % 7 == 0;
        data.append({dateText(QDate(2004, 1, 1).addDays(i / 10)),
                     deposit ? QString() : QString::number(100 + i % 900),
                     deposit ? u"5,000"_s : QString(), u"おこづかい"_s, QString()});
    }
    table.appendRows(data);
}

// The new entry goes in near the top, so every row below it moves.
const EntryValues NewEntry{QDate(2004, 1, 2), true, u"1,200"_s, u"お手伝い"_s};

// Median in microseconds of `add`, each run undone (untimed) by `undo`.
double medianMicros(const std::function<void()> &add, const std::function<void()> &undo)
{
    std::vector<double> times;
    for (int run = 0; run < Runs; ++run) {
        QElapsedTimer timer;
        timer.start();
        add();
        times.push_back(static_cast<double>(timer.nsecsElapsed()) / 1000.0);
        undo();
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    prepareApplication(app);

    LedgerTable bare;
    setUpLedgerTable(bare);
    fillTable(bare);
    const double baseline =
        medianMicros([&] { PostEntry(bare, NewEntry); }, [&] { RemoveEntryRow(bare, 11); });

    LedgerWindow window;
    fillTable(window.table());
    window.showCentred();
    auto *grid = window.findChild<LedgerGridView *>(u"MSFlexGrid1"_s);
    QCoreApplication::processEvents();
    int resets = 0;
    QObject::connect(grid->model(), &QAbstractItemModel::modelReset, [&resets] { ++resets; });

    const double inWindow = medianMicros(
        [&] {
            window.DataRowCount = static_cast<std::int16_t>(window.table().Rows() - 1);
            PostEntry(window.table(), NewEntry);
            // The view brings itself up to date and paints, as the event loop would.
            QCoreApplication::processEvents();
            grid->viewport()->repaint();
        },
        [&] {
            RemoveEntryRow(window.table(), 11);
            QCoreApplication::processEvents();
        });

    std::printf("Add into a window of %d rows (median of %d)\n", Rows, Runs);
    std::printf("%-44s %10.1f us\n", "PostEntry, table without a view (baseline)", baseline);
    std::printf("%-44s %10.1f us  (%.1f x baseline)\n",
                "Add in the window, view updated and painted", inWindow, inWindow / baseline);
    std::printf("%-44s %10d\n", "model resets", resets);
    return resets == 0 ? 0 : 1;
}
