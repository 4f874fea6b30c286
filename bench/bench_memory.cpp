// Peak memory (VmHWM) of the program with a realistic 32,767-row ledger, each
// figure from a fresh process of its own (a child of this one) that does what
// the user does: starts with no file; opens the ledger through ﾌｧｲﾙ → 開く
// (the file dialog answered through its seam); opens it from the command
// line; opens it and then 月ごとの集計 and a find; opens it and makes 1,000
// Delete steps that the undo history holds; and a session of one process:
// Open, Delete of every row, an import of the same entries from a CSV, the
// import and the Delete undone, 月ごとの集計 and the page as a PDF.
#include "peak_memory.h"
#include "realistic_ledger.h"

#include "files/ledger_csv.h"
#include "files/ledger_file.h"
#include "files/recovery_copies.h"
#include "ledger/posting.h"
#include "ui/common/file_dialog.h"
#include "ui/common/message_box.h"
#include "ui/desktop/application_setup.h"
#include "ui/desktop/start_up.h"
#include "ui/find/find_box.h"
#include "ui/ledger/ledger_window.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

using namespace pokori;
using namespace Qt::StringLiterals;

namespace {

const QString Child = u"--child"_s;

// What the event loop does while the user looks: paints, timers, the
// recovery copy's writes.
void settle(int ms = 300)
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QCoreApplication::sendPostedEvents();
    }
}

// Presses OK (読み込む in the CSV preview) in the next dialog once it is shown.
void acceptTheDialog()
{
    QTimer::singleShot(0, [] {
        QWidget *modal = QApplication::activeModalWidget();
        auto *buttons = modal ? modal->findChild<QDialogButtonBox *>() : nullptr;
        if (!buttons || !buttons->button(QDialogButtonBox::Ok)) {
            acceptTheDialog();
            return;
        }
        buttons->button(QDialogButtonBox::Ok)->click();
    });
}

// What one user might do in an afternoon, in one process.
bool session(LedgerWindow &window, const QString &path)
{
    LedgerTable &table = window.table();
    SelectAllData(table);
    MessageBoxSeam::setNextAnswer(MessageAnswer::Ok);
    window.mnuDelete_Click();
    MessageBoxSeam::reset();
    settle();
    if (table.Rows() != 1) {
        std::fprintf(stderr, "the rows were not deleted\n");
        return false;
    }
    const QString csv = path + u".csv"_s;
    FileDialogSeam::setNextAnswer(csv);
    MessageBoxSeam::setNextAnswer(MessageAnswer::Ok); // the import's report
    acceptTheDialog();
    window.mnuImportCsv_Click();
    FileDialogSeam::reset();
    MessageBoxSeam::reset();
    settle();
    if (table.Rows() != MaxDataRows + 1) {
        std::fprintf(stderr, "the import took %d rows\n", table.Rows() - 1);
        return false;
    }
    window.undoStack().undo();
    window.undoStack().undo();
    settle();
    if (table.Rows() != MaxDataRows + 1 || window.undoStack().index() != 0) {
        std::fprintf(stderr, "the undo left %d rows\n", table.Rows() - 1);
        return false;
    }
    window.mnuMonthly_Click();
    settle();
    const QString pdf = path + u".pdf"_s;
    FileDialogSeam::setNextAnswer(pdf);
    MessageBoxSeam::setNextAnswer(MessageAnswer::Ok); // where it was written
    acceptTheDialog();                                // the page's options
    window.mnuExportPdf_Click();
    FileDialogSeam::reset();
    MessageBoxSeam::reset();
    settle();
    if (QFileInfo(pdf).size() <= 0) {
        std::fprintf(stderr, "no PDF\n");
        return false;
    }
    return true;
}

int child(int argc, char *argv[], const QString &mode, const QString &path)
{
    QApplication app(argc, argv);
    prepareApplication(app);
    LedgerWindow window;
    window.enableRecovery(defaultRecoveryFolder());
    window.showCentred();
    if (mode == u"command-line"_s)
        openAtStart(window, path);
    settle();
    if (mode != u"none"_s && mode != u"command-line"_s) {
        FileDialogSeam::setNextAnswer(path);
        window.mnuOpen_Click();
        FileDialogSeam::reset();
        settle();
    }
    if (mode != u"none"_s && window.table().Rows() != MaxDataRows + 1) {
        std::fprintf(stderr, "the ledger did not open\n");
        return 1;
    }
    if (mode == u"months-find"_s) {
        window.mnuMonthly_Click();
        settle();
        window.mnuFind_Click();
        FindBox *box = window.findBox();
        auto *text = box ? box->findChild<QLineEdit *>(u"findText"_s) : nullptr;
        if (!text) {
            std::fprintf(stderr, "no find box\n");
            return 1;
        }
        text->setText(u"ジュース"_s);
        box->findNext();
        settle();
    } else if (mode == u"session"_s) {
        if (!session(window, path))
            return 1;
    } else if (mode == u"undo"_s) {
        LedgerTable &table = window.table();
        for (int i = 0; i < 1000; ++i) {
            const int row = 1 + (i * 7919) % (table.Rows() - 1);
            table.setSelection(row, 0, row, table.Cols() - 1);
            MessageBoxSeam::setNextAnswer(MessageAnswer::Ok);
            window.mnuDelete_Click();
            MessageBoxSeam::reset();
            QCoreApplication::processEvents();
        }
        if (window.undoStack().count() != 1000) {
            std::fprintf(stderr, "the history holds %d steps\n", window.undoStack().count());
            return 1;
        }
        // Long enough for the recovery copy of the unsaved entries.
        settle(1500);
    }
    std::printf("%.3f\n", bench::peakMegabytes());
    return 0;
}

double peakOf(const QString &mode, const QString &path, const QString &home)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // A home of its own for every child: no settings, recent files or
    // recovery copies of an earlier one.
    QTemporaryDir own(home + u"/home-XXXXXX"_s);
    env.insert(u"HOME"_s, own.path());
    env.insert(u"XDG_CONFIG_HOME"_s, own.filePath(u"config"_s));
    env.insert(u"XDG_DATA_HOME"_s, own.filePath(u"data"_s));
    env.insert(u"XDG_CACHE_HOME"_s, own.filePath(u"cache"_s));
    env.insert(u"XDG_STATE_HOME"_s, own.filePath(u"state"_s));
    env.insert(u"XDG_RUNTIME_DIR"_s, own.path());
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(QCoreApplication::applicationFilePath(), {Child, mode, path});
    if (!process.waitForFinished(300000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0)
        return -1;
    return process.readAllStandardOutput().trimmed().toDouble();
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc == 4 && QString::fromLocal8Bit(argv[1]) == Child)
        return child(argc, argv, QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));

    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"full.m&m"_s);
    if (!bench::writeRealisticLedger(path, MaxDataRows)) {
        std::fprintf(stderr, "could not write %s\n", qPrintable(path));
        return 1;
    }
    // The same entries as a CSV, for the session's import.
    {
        LedgerTable ledger;
        if (!ReadLedgerRecords(path, ledger).complete() ||
            !writeLedgerCsv(ledger, path + u".csv"_s, CsvEncoding::Utf8WithBom, true).ok()) {
            std::fprintf(stderr, "could not write the CSV\n");
            return 1;
        }
    }
    std::printf("peak memory (VmHWM) of a fresh process, a realistic %d-row ledger\n", MaxDataRows);
    // The median of three children each, so that one disturbed run does not count.
    const auto peak = [&](const QString &mode) {
        std::vector<double> runs;
        for (int i = 0; i < 3; ++i)
            runs.push_back(peakOf(mode, path, dir.path()));
        std::sort(runs.begin(), runs.end());
        if (runs.front() < 0) {
            std::fprintf(stderr, "the child for %s failed\n", qPrintable(mode));
            std::exit(1);
        }
        return runs[1];
    };
    constexpr double Budget = 55;
    const double none = peak(u"none"_s);
    bench::reportPeak("peak: no file", none, "(the window alone)", none, 0);
    bench::reportPeak("peak: Open of 32,767 rows (ﾌｧｲﾙ → 開く)", peak(u"open"_s), "budget", Budget,
                      Budget);
    bench::reportPeak("peak: 32,767 rows from the command line", peak(u"command-line"_s), "budget",
                      Budget, Budget);
    bench::reportPeak("peak: Open + 月ごとの集計 + find", peak(u"months-find"_s), "no file", none,
                      0);
    bench::reportPeak("peak: Open + 1,000 Delete steps held", peak(u"undo"_s), "no file", none, 0);
    bench::reportPeak("peak: Open, Delete all, import, undo, months, PDF", peak(u"session"_s),
                      "no file", none, 0);
    return 0;
}
