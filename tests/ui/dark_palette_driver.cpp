// Shows every window of the program under Fusion with a dark palette, as a
// dark desktop gives it, and saves each as FOLDER/dark_<window>.png, to be
// looked at: the windows whose colours are the program's own keep them, and
// every other one must stay readable in the system's colours.
//
//   pokori_dark_palette_driver FOLDER
//
// Runs on any platform (offscreen will do); the pictures are the widgets as
// they paint themselves, without the window manager's frame.

#include "ledger/ledger_table.h"
#include "ledger/posting.h"
#include "ui/backups/backups_dialog.h"
#include "ui/csv/csv_import_dialog.h"
#include "ui/desktop/application_setup.h"
#include "ui/entry/entry_dialog.h"
#include "ui/find/find_box.h"
#include "ui/help/about_box.h"
#include "ui/help/help_viewer.h"
#include "ui/ledger/ledger_window.h"
#include "ui/months/monthly_totals_window.h"
#include "ui/preferences/preferences_dialog.h"
#include "ui/printing/print_options.h"
#include "ui/printing/print_options_dialog.h"
#include "ui/repeat/repeat_choice_dialog.h"
#include "ui/wallet/wallet_count_dialog.h"

#include "top_level_window.h"

#include <QApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QListWidget>
#include <QPalette>
#include <QPixmap>
#include <QPushButton>
#include <QStyleFactory>
#include <QTest>

#include <cstdio>
#include <functional>

namespace {

// The dark palette of a dark desktop theme, as Fusion draws with it.
QPalette darkPalette()
{
    // setColor() without a group sets the colour for active, inactive and disabled widgets alike.
    // The greys for disabled text therefore have to be set last, or they would be overwritten.
    QPalette p;
    const QColor window(0x2b, 0x2b, 0x2b), base(0x1e, 0x1e, 0x1e), text(0xe6, 0xe6, 0xe6);
    p.setColor(QPalette::Window, window);
    p.setColor(QPalette::WindowText, text);
    p.setColor(QPalette::Base, base);
    p.setColor(QPalette::AlternateBase, QColor(0x33, 0x33, 0x33));
    p.setColor(QPalette::ToolTipBase, window);
    p.setColor(QPalette::ToolTipText, text);
    p.setColor(QPalette::PlaceholderText, QColor(0x90, 0x90, 0x90));
    p.setColor(QPalette::Text, text);
    p.setColor(QPalette::Button, QColor(0x3a, 0x3a, 0x3a));
    p.setColor(QPalette::ButtonText, text);
    p.setColor(QPalette::BrightText, Qt::red);
    p.setColor(QPalette::Link, QColor(0x6c, 0xb4, 0xff));
    p.setColor(QPalette::LinkVisited, QColor(0xb4, 0x8c, 0xff));
    p.setColor(QPalette::Highlight, QColor(0x2f, 0x6f, 0xc0));
    p.setColor(QPalette::HighlightedText, Qt::white);
    p.setColor(QPalette::Light, QColor(0x50, 0x50, 0x50));
    p.setColor(QPalette::Midlight, QColor(0x44, 0x44, 0x44));
    p.setColor(QPalette::Mid, QColor(0x30, 0x30, 0x30));
    p.setColor(QPalette::Dark, QColor(0x18, 0x18, 0x18));
    p.setColor(QPalette::Shadow, Qt::black);
    for (QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
        p.setColor(QPalette::Disabled, role, QColor(0x80, 0x80, 0x80));
    return p;
}

void fillLedger(pokori::LedgerTable &table)
{
    // Entries in two months, in order of date, so that the ledger has balances to show and the
    // monthly totals have more than one month. The running balance goes 3000, 2550, 5550, 5430,
    // 5130.
    const struct {
        int month, day;
        bool income;
        const char16_t *amount, *detail;
    } rows[] = {
        {3, 1, true, u"3000", u"おこづかい"}, {3, 5, false, u"450", u"まんが"},
        {4, 1, true, u"3000", u"おこづかい"}, {4, 3, false, u"120", u"ジュース"},
        {4, 18, false, u"300", u"文房具"},
    };
    for (const auto &r : rows)
        pokori::PostEntry(table, {QDate(2024, r.month, r.day), r.income,
                                  QString::fromUtf16(r.amount), QString::fromUtf16(r.detail)});
}

// Set in main() before the first call of save(), which reads it each time.
QString folder;
// Counts the windows that were missing or could not be written. The run goes on after each one,
// and the sum decides the exit code.
int failures = 0;

// Takes a window already shown, lets it settle, and writes its picture into the folder. Paths go
// to standard output and complaints to standard error, so the list of pictures can be read by
// itself.
void save(QWidget *window, const QString &name)
{
    // The callers pass on whatever their lookup gave, which can be null when a window did not
    // open.
    if (!window) {
        std::fprintf(stderr, "no window for %s\n", qPrintable(name));
        ++failures;
        return;
    }
    // Only a message and no failure, because grab() has the widget paint itself and does not read
    // the screen.
    if (!QTest::qWaitForWindowExposed(window))
        std::fprintf(stderr, "%s was not shown\n", qPrintable(name));
    // Handles waiting layout and paint events first, such as those after a change of page, so that
    // the picture shows the final state.
    QCoreApplication::processEvents();
    const QString path = QDir(folder).filePath(QStringLiteral("dark_%1.png").arg(name));
    if (!window->grab().save(path))
        ++failures;
    std::printf("%s\n", qPrintable(path));
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    pokori::prepareApplication(app);
    // Style and palette come after prepareApplication(), so that they have the last word, and
    // before the first window is built, so that every window starts out with them.
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    QApplication::setPalette(darkPalette());
    // Checked only after the QApplication is made, since that takes Qt's own options out of argc.
    // With -platform offscreen FOLDER, argc is down to 2 by now.
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    folder = QString::fromLocal8Bit(argv[1]);
    QDir().mkpath(folder);

    // The parent of most dialogs below. Each of those lives on the stack in a block of its own and
    // is gone before this window, which would otherwise delete it as a child.
    pokori::LedgerWindow window;
    fillLedger(window.table());
    window.document().takeDataRowCount();
    // Gives the picture a selected place, so that the selection colours can be judged too.
    window.table().setSelection(2, 0, 2, 0);
    window.showCentred();
    save(&window, QStringLiteral("ledger_window"));

    {
        pokori::EntryDialog dialog(&window);
        pokori::EntryDialogFill fill;
        fill.date = QDate(2024, 4, 28);
        fill.amountText = QStringLiteral("350");
        fill.description = QStringLiteral("おやつ");
        dialog.fill(fill);
        // show() and not exec(), here and below: exec() would wait for the user, and save() would
        // not be reached.
        dialog.show();
        save(&dialog, QStringLiteral("entry_dialog"));
    }

    pokori::showAboutBox();
    // The function that opens the box hands back no pointer, so the window is looked up by its
    // type among the top-level ones.
    save(topLevelWindow<pokori::AboutBox>(), QStringLiteral("about_box"));
    pokori::closeAboutBox();

    pokori::openHelpViewer(QStringLiteral(POKORI_BIN_DIR "/ADD.HLP"));
    save(topLevelWindow<pokori::HelpViewer>(), QStringLiteral("help_viewer"));
    // Deleting a null pointer does nothing, so this also holds when no viewer came up; save() has
    // counted that already.
    delete topLevelWindow<pokori::HelpViewer>();

    window.mnuMonthly_Click();
    if (auto *monthly = window.monthlyTotalsWindow())
        monthly->resize(560, 520);
    save(window.monthlyTotalsWindow(), QStringLiteral("monthly_totals"));

    window.mnuFind_Click();
    save(window.findBox(), QStringLiteral("find_box"));
    if (window.findBox())
        window.findBox()->close();

    {
        // The months offered are the two that fillLedger() has entries for.
        pokori::PrintOptionsDialog options({{2024, 3}, {2024, 4}}, pokori::PrintOptions{}, &window);
        options.show();
        save(&options, QStringLiteral("print_options"));
    }
    {
        pokori::PreferencesDialog preferences(&window, &window.document());
        preferences.show();
        save(&preferences, QStringLiteral("preferences"));
        // One dialog gives three pictures, each of the page chosen just before. If the page list
        // is not found, the page stays as it is and the picture is still taken.
        if (auto *pages = preferences.findChild<QListWidget *>(QStringLiteral("pageList")))
            pages->setCurrentRow(1);
        save(&preferences, QStringLiteral("preferences_csv"));
        if (auto *pages = preferences.findChild<QListWidget *>(QStringLiteral("pageList")))
            pages->setCurrentRow(pages->count() - 1);
        // A click adds an entry on the last page, so that the picture shows its fields and not
        // just an empty list.
        if (auto *add = preferences.findChild<QPushButton *>(QStringLiteral("addRepeat")))
            add->click();
        save(&preferences, QStringLiteral("preferences_repeat"));
    }
    {
        pokori::WalletCountDialog wallet(2550, QDate(2024, 4, 18), &window);
        wallet.show();
        save(&wallet, QStringLiteral("wallet_count"));
    }
    {
        pokori::RepeatChoiceDialog choice({QStringLiteral("4月1日 おこづかい 3,000円"),
                                           QStringLiteral("4月5日 まんが雑誌 450円")},
                                          &window);
        choice.show();
        save(&choice, QStringLiteral("repeat_choice"));
    }
    {
        // The last record has abc where an amount belongs, so that the preview also has a row it
        // cannot read as an entry.
        const QByteArray bytes = QStringLiteral("日付,内訳,支払金額,入金金額\r\n"
                                                "2024/04/01,おこづかい,,3000\r\n"
                                                "2024/04/03,ジュース,120,\r\n"
                                                "2024/04/05,?,abc,\r\n")
                                     .toUtf8();
        pokori::CsvImportDialog import(QStringLiteral("/tmp/明細.csv"), bytes,
                                       pokori::guessCsvImport(bytes).settings, &window);
        import.show();
        save(&import, QStringLiteral("csv_import"));
    }
    {
        // Makes a folder with one backup, so that the list is not empty. The file is written and
        // closed before the dialog is built, as the dialog is given only the folder and has to
        // find the file on disk.
        QDir backups(folder);
        backups.mkpath(QStringLiteral("backups"));
        QFile copy(
            backups.filePath(QStringLiteral("backups/pocket_2026-12-20_06-32-05_1a2b3c4d.m&m")));
        if (copy.open(QIODevice::WriteOnly))
            copy.write("1\r\n\"2026/12/20\",\"\",\"3000\",\"gift\",\"3000\"\r\n");
        copy.close();
        pokori::BackupsDialog dialog(backups.filePath(QStringLiteral("backups")), QString(),
                                     &window);
        dialog.show();
        save(&dialog, QStringLiteral("backups"));
    }
    // Any number of failures gives 1, and 2 is kept for a wrong call, so a script can tell the two
    // apart.
    return failures ? 1 : 0;
}
