// Shows the program's windows for the screenshots in docs/screenshots: run
// under a real X server (Xvfb with a window manager) by scripts/screenshots.
//
//   pokori_screenshot_driver SCENE OUTPUT.png
//
// Each scene brings one window up over the ledger window with a few entries
// and saves the window with its frame, as the screen shows it.

#include "commands/budget_data.h"
#include "commands/day_watch.h"
#include "commands/repeated_entries.h"
#include "ledger/ledger_table.h"
#include "ledger/posting.h"
#include "ui/desktop/application_setup.h"
#include "ui/ledger/ledger_status_line.h"
#include "ui/ledger/ledger_window.h"
#include "ui/months/budget_panel.h"
#include "ui/months/monthly_totals_window.h"
#include "ui/preferences/preferences_dialog.h"
#include "ui/printing/passbook_printing.h"
#include "ui/printing/print_options.h"

#include <QApplication>
#include <QDate>
#include <QDialogButtonBox>
#include <QDir>
#include <QListWidget>
#include <QMap>
#include <QPixmap>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>

#include <cstdio>
#include <functional>

namespace {

using Grab = std::function<void(QWidget *)>;
// A scene gets the ledger window and a function that saves a window; it
// must call it once and then let the event loop end.
using Scene = std::function<void(pokori::LedgerWindow &, const Grab &)>;

// The amounts matter beyond this scene: 5,000 - 120 - 450 - 1,200 + 1,000 - 300 - 680 leaves
// 3,250円, the balance the wallet_count scene is set against. The dates are all in April 2024,
// which the scenes with a fixed clock rely on.
void fillLedger(pokori::LedgerWindow &window)
{
    struct Row {
        int month, day;
        bool income;
        const char16_t *amount, *detail;
    };
    const Row rows[] = {
        {4, 1, true, u"5000", u"【おこづかい】4月"},
        {4, 3, false, u"120", u"【食べもの・おやつ】ジュース"},
        {4, 6, false, u"450", u"【本・マンガ】まんが雑誌"},
        {4, 10, false, u"1,200", u"【プレゼント・交際】友だちの誕生日"},
        {4, 15, true, u"1000", u"【お手伝い】おふろそうじ"},
        {4, 18, false, u"300", u"【文房具】ノート"},
        {4, 25, false, u"680", u"【遊び・ゲーム】映画"},
    };
    for (const Row &r : rows)
        pokori::PostEntry(window.table(),
                          {QDate(2024, r.month, r.day), r.income, QString::fromUtf16(r.amount),
                           QString::fromUtf16(r.detail)});
    window.document().takeDataRowCount();
    window.table().setSelection(3, 0, 3, 0);
}

// A second month and a file name, for the printed pages.
void fillTwoMonths(pokori::LedgerWindow &window)
{
    // Adds May after the April rows that fillLedger() has put in, without clearing the table, so
    // the two functions together make the two months. One description is long on purpose to the
    // layout: it has brackets and a middle dot as well as kanji and kana.
    struct Row {
        int day;
        bool income;
        const char16_t *amount, *detail;
    };
    const Row rows[] = {
        {1, true, u"5000", u"おこづかい"},
        {3, false, u"250", u"おかし"},
        {5, true, u"3000", u"こどもの日（おばあちゃんから）"},
        {12, false, u"1,980", u"本「はじめてのおこづかい帳」と、しおり・ブックカバー"},
        {20, false, u"380", u"ノートとえんぴつ"},
    };
    for (const Row &r : rows)
        pokori::PostEntry(window.table(),
                          {QDate(2024, 5, r.day), r.income, QString::fromUtf16(r.amount),
                           QString::fromUtf16(r.detail)});
    // Gives the ledger a file name without writing a file; the name is set before the callers
    // build their pages.
    window.document().takeDataRowCount();
    window.document().setCurrentFile(
        QDir::home().filePath(QStringLiteral("はなこのおこづかい.m&m")));
}

// The first page of the passbook PDF, in 和暦, as a PNG (pdftoppm).
int writePdfPage(pokori::LedgerWindow &window, const QString &output)
{
    // Needs no window on the screen and no event loop: main() calls this before showing the window
    // and uses the result as the exit code. That is 1 when there is nothing to print or the PDF
    // fails, otherwise what pdftoppm returns, with a negative value from QProcess::execute() if it
    // cannot start or crashes.
    fillTwoMonths(window);
    pokori::PrintOptions options;
    options.dateStyle = pokori::DateStyle::JapaneseEra;
    const auto source = pokori::passbookSource(window.table(), window.caption(), options);
    // Removed with the PDF in it when the function returns, which is late enough because
    // QProcess::execute() waits for pdftoppm to finish.
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("page.pdf"));
    // The source is tested first, since it is dereferenced in the second half of the condition.
    if (!source || pokori::writePassbookPdf(pdf, *source) != pokori::PaintOutcome::Done)
        return 1;
    // Takes for granted that the name ends in a suffix of four characters: out/page.png becomes
    // out/page, and pdftoppm writes out/page.png again. -singlefile matters here, as without it a
    // page number would be added to the name.
    QString base = output;
    base.chop(4); // pdftoppm adds ".png"
    return QProcess::execute(QStringLiteral("pdftoppm"),
                             {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("96"),
                              QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                              QStringLiteral("1"), QStringLiteral("-singlefile"), pdf, base});
}

// A year of pocket money: an allowance each month, New Year's money in
// January, and the month's small spending; nothing written in July and August
// (the summer away), so the chart shows two empty months.
// The 費目 a year's entries are written with when the scene shows them.
QString withItsCategory(const QString &detail)
{
    // Looked up by the whole text, so a new detail in fillYear() needs its own line here to be
    // shown with a category. Several details may share one, as おやつ and ジュース do.
    static const QMap<QString, QString> categories = {
        {QStringLiteral("おこづかい"), QStringLiteral("おこづかい")},
        {QStringLiteral("お年玉"), QStringLiteral("お年玉・お祝い")},
        {QStringLiteral("お手伝い"), QStringLiteral("お手伝い")},
        {QStringLiteral("おやつ"), QStringLiteral("食べもの・おやつ")},
        {QStringLiteral("ジュース"), QStringLiteral("食べもの・おやつ")},
        {QStringLiteral("まんが"), QStringLiteral("本・マンガ")},
        {QStringLiteral("文房具"), QStringLiteral("文房具")},
        {QStringLiteral("ゲームセンター"), QStringLiteral("遊び・ゲーム")},
        {QStringLiteral("ゲームソフト"), QStringLiteral("遊び・ゲーム")},
        {QStringLiteral("プレゼント"), QStringLiteral("プレゼント・交際")},
    };
    // まんが becomes 【本・マンガ】まんが; a detail not in the map gives an empty category and is returned as
    // it came. Both parts go into one arg() call, so a % sign in the first could not be taken for
    // a place marker of the second.
    const QString category = categories.value(detail);
    return category.isEmpty() ? detail : QStringLiteral("【%1】%2").arg(category, detail);
}

// Unlike fillTwoMonths(), starts from an emptied table, so the April rows from fillLedger() do not
// count in the year's totals. The figures come from fixed formulas and not from random numbers, so
// each run draws the same chart.
void fillYear(pokori::LedgerWindow &window, bool withCategories = false)
{
    pokori::LedgerTable &table = window.table();
    pokori::resetLedgerTable(table);
    const auto post = [&table, withCategories](int month, int day, bool income, int amount,
                                               const char16_t *detail) {
        const QString text = QString::fromUtf16(detail);
        pokori::PostEntry(table, {QDate(2024, month, day), income, QString::number(amount),
                                  withCategories ? withItsCategory(text) : text});
    };
    const char16_t *spending[] = {u"おやつ", u"まんが", u"文房具", u"ジュース", u"ゲームセンター"};
    for (int month = 1; month <= 12; ++month) {
        if (month == 7 || month == 8)
            continue;
        post(month, 1, true, 3000, u"おこづかい");
        if (month == 1)
            post(1, 3, true, 15000, u"お年玉");
        if (month == 5 || month == 9)
            post(month, 20, true, 1500, u"お手伝い");
        // Two to four purchases a month, on the 5th, 12th, 19th and 26th, days which every month
        // has. Amounts run from 300 to 1,500円 in steps of 150. January has 2 + 1 % 3 = 3: まんが for
        // 1,350円 (7 % 9 = 7), 文房具 for 600円 (20 % 9 = 2) and ジュース for 1,200円 (33 % 9 = 6).
        for (int k = 0; k < 2 + month % 3; ++k)
            post(month, 5 + 7 * k, false, 300 + ((month * 7 + k * 13) % 9) * 150,
                 spending[(month + k) % 5]);
        if (month == 3)
            post(3, 25, false, 6800, u"ゲームソフト");
        if (month == 12)
            post(12, 24, false, 4200, u"プレゼント");
    }
    window.document().takeDataRowCount();
}

// Waits for the window manager and the first paint, then calls `then`.
void afterSettling(const std::function<void()> &then) { QTimer::singleShot(1500, qApp, then); }

// Maps the SCENE argument to its function. A scene sets up its data, starts a timer and returns;
// the rest runs later inside main()'s event loop. The callbacks therefore copy grab and hold the
// window by reference, which works because main() keeps the window until the loop has ended. A new
// scene needs an entry here and also appears in the usage line, which is built from these keys.
QMap<QString, Scene> scenes()
{
    QMap<QString, Scene> s;
    s.insert(QStringLiteral("ledger_window"), [](pokori::LedgerWindow &window, const Grab &grab) {
        // A month's budget, the status line taking the entries' April for this month.
        pokori::Budget budget;
        budget.monthly = pokori::DecimalSum::fromAmountText(u"3000");
        pokori::setLedgerBudget(window.document(), budget);
        // A fixed day keeps the picture the same whenever the driver is run.
        window.statusLine()->setClock([] { return QDate(2024, 4, 28); });
        afterSettling([&window, grab] { grab(&window); });
    });
    s.insert(QStringLiteral("entry_dialog"), [](pokori::LedgerWindow &window, const Grab &grab) {
        afterSettling([&window, grab] {
            // Started before runEntryDialog(), which blocks in an event loop of its own until the
            // dialog closes. The timer fires inside that loop; started after the call, it would
            // come too late to find the dialog. The other scenes with a modal window follow the
            // same order.
            QTimer::singleShot(1500, qApp, [grab] {
                QWidget *dialog = QApplication::activeModalWidget();
                // Called even when no dialog is found: grab then saves nothing but still ends the
                // program, with the failing exit code.
                grab(dialog);
                if (dialog)
                    dialog->close();
            });
            pokori::EntryDialogFill fill;
            fill.date = QDate(2024, 4, 28);
            fill.income = false;
            fill.amountText = QStringLiteral("350");
            fill.description = QStringLiteral("【食べもの・おやつ】おやつ");
            window.runEntryDialog(fill);
        });
    });
    s.insert(QStringLiteral("category_page"), [](pokori::LedgerWindow &window, const Grab &grab) {
        afterSettling([&window, grab] {
            QTimer::singleShot(1500, qApp, [grab] {
                QWidget *dialog = QApplication::activeModalWidget();
                if (dialog) {
                    auto *pages = dialog->findChild<QListWidget *>(QStringLiteral("pageList"));
                    // Found by its visible name, so the text has to match the page's title
                    // exactly. If it does not, the page the dialog opened with is saved instead.
                    const auto found = pages->findItems(QStringLiteral("費目"), Qt::MatchExactly);
                    if (!found.isEmpty())
                        pages->setCurrentItem(found.first());
                }
                // A second wait, so that the page just chosen is painted before the screen is
                // read.
                QTimer::singleShot(500, qApp, [grab, dialog] {
                    grab(dialog);
                    if (dialog)
                        dialog->close();
                });
            });
            pokori::runPreferencesDialog(&window, &window.document());
        });
    });
    s.insert(QStringLiteral("print_preview"), [](pokori::LedgerWindow &window, const Grab &grab) {
        afterSettling([&window, grab] {
            // Done after settling but before the preview is asked for, so the pages include both
            // months.
            fillTwoMonths(window);
            pokori::PrintOptions options;
            options.dateStyle = pokori::DateStyle::Gregorian;
            // The options dialog opens with what is stored, so the date style is set here and the
            // dialog needs nothing but OK.
            pokori::savePrintOptions(options);
            // OK in the options dialog, then the preview once it has drawn.
            QTimer::singleShot(1000, qApp, [grab] {
                if (QWidget *options = QApplication::activeModalWidget())
                    if (auto *buttons = options->findChild<QDialogButtonBox *>())
                        buttons->button(QDialogButtonBox::Ok)->click();
                // The preview cannot open inside this callback: the options dialog's loop ends
                // once the callback has returned. The second timer therefore fires in the
                // preview's loop, where the active modal widget is the preview.
                QTimer::singleShot(2500, qApp, [grab] {
                    QWidget *preview = QApplication::activeModalWidget();
                    grab(preview);
                    if (preview)
                        preview->close();
                });
            });
            pokori::previewPassbook(&window, window.document());
        });
    });
    s.insert(QStringLiteral("monthly_budget"), [](pokori::LedgerWindow &window, const Grab &grab) {
        fillYear(window);
        pokori::Budget budget;
        // December, the month the clock below shows, has 750 + 1,350 + 4,200 = 6,300円 of spending
        // from fillYear(), so the picture is taken in a month above this 4,000円.
        budget.monthly = pokori::DecimalSum::fromAmountText(u"4000");
        // fromAmountText() gives an optional. The monthly budget takes it as it is, while a
        // category needs the value itself, hence the *.
        budget.categories = {
            {QStringLiteral("文房具"), *pokori::DecimalSum::fromAmountText(u"500")}};
        pokori::setLedgerBudget(window.document(), budget);
        // Two goals, so that both forms are seen: the first has no date, the second has one.
        pokori::setLedgerGoals(window.document(),
                               {{{QStringLiteral("ゲーム機"), 30000, std::nullopt}, 30000},
                                {{QStringLiteral("自転車"), 40000, QDate(2025, 3, 31)}, 40000}});
        afterSettling([&window, grab] {
            // Returns with the window open, unlike the modal dialogs above, so the view can be set
            // up next and the timer for the picture started last.
            window.mnuMonthly_Click();
            pokori::MonthlyTotalsWindow *monthly = window.monthlyTotalsWindow();
            // The clock is set before the panel is brought to the front, so that it is shown for
            // December 2024, the last month fillYear() writes. Without a panel the window is saved
            // with the view it opened on.
            if (pokori::BudgetPanel *panel = monthly->budgetPanel()) {
                panel->setClock([] { return QDate(2024, 12, 28); });
                monthly->views()->setCurrentWidget(panel);
            }
            QTimer::singleShot(1500, qApp, [&window, grab] { grab(window.monthlyTotalsWindow()); });
        });
    });
    s.insert(QStringLiteral("monthly_totals"), [](pokori::LedgerWindow &window, const Grab &grab) {
        fillYear(window);
        afterSettling([&window, grab] {
            window.mnuMonthly_Click();
            // Chosen explicitly, so the picture does not depend on the view the window opens with.
            window.monthlyTotalsWindow()->showMonths();
            QTimer::singleShot(1500, qApp, [&window, grab] { grab(window.monthlyTotalsWindow()); });
        });
    });
    s.insert(QStringLiteral("monthly_categories"), [](pokori::LedgerWindow &window,
                                                      const Grab &grab) {
        // Writes the details as 【費目】 and text, which gives the category view its groups; the other
        // scenes of the year leave them plain.
        fillYear(window, true);
        afterSettling([&window, grab] {
            window.mnuMonthly_Click();
            window.monthlyTotalsWindow()->showCategories();
            QTimer::singleShot(1500, qApp, [&window, grab] { grab(window.monthlyTotalsWindow()); });
        });
    });
    s.insert(QStringLiteral("wallet_count"), [](pokori::LedgerWindow &window, const Grab &grab) {
        window.dayWatch().setClock([] { return QDate(2024, 4, 28); });
        afterSettling([&window, grab] {
            // The ledger stands at 3,250円 and the count typed below comes to 3 × 1,000 + 2 × 100 =
            // 3,200円, so the dialog has a difference of 50円 to show.
            QTimer::singleShot(1500, qApp, [grab] {
                QWidget *dialog = QApplication::activeModalWidget();
                if (dialog) {
                    // Three 1,000円 notes and two 100円 coins, against 3,250円.
                    for (const auto &[name, count] :
                         {std::pair{"count1000", 3}, std::pair{"count100", 2}})
                        if (auto *box = dialog->findChild<QSpinBox *>(QLatin1String(name)))
                            box->setValue(count);
                }
                // Time for the dialog to repaint with the new counts before it is saved.
                QTimer::singleShot(300, qApp, [grab, dialog] {
                    grab(dialog);
                    if (dialog)
                        dialog->close();
                });
            });
            window.mnuWalletCount_Click();
        });
    });
    s.insert(QStringLiteral("repeat_offer"), [](pokori::LedgerWindow &window, const Grab &grab) {
        pokori::RepeatedEntry allowance;
        allowance.rule = {pokori::RepeatEvery::Month, 1};
        allowance.income = true;
        allowance.amountText = QStringLiteral("5000");
        allowance.category = QStringLiteral("おこづかい");
        allowance.description = QStringLiteral("おこづかい");
        pokori::RepeatedEntry magazine;
        magazine.rule = {pokori::RepeatEvery::Week, 6};
        magazine.amountText = QStringLiteral("450");
        magazine.category = QStringLiteral("本・マンガ");
        magazine.description = QStringLiteral("まんが雑誌");
        // From Friday 26 April to 6 May 2024, the day offered below, come one 1st of the month (1
        // May) and two Saturdays (27 April and 4 May), so both entries have something to offer.
        pokori::setRepeatedEntries(window.document(), {allowance, magazine}, QDate(2024, 4, 26));
        afterSettling([&window, grab] {
            QTimer::singleShot(1500, qApp, [grab] {
                QWidget *box = QApplication::activeModalWidget();
                grab(box);
                if (box)
                    box->close();
            });
            // Given its day directly, so the scene does not depend on the window's clock or on
            // opening a file.
            pokori::offerRepeatedEntries(window, QDate(2024, 5, 6));
        });
    });
    return s;
}

} // namespace

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    pokori::prepareApplication(app);
    const QMap<QString, Scene> all = scenes();
    // Kept out of scenes() because it draws a page to a file and takes no picture of the screen.
    // argc is tested first, so argv[1] is read when it is there.
    const bool pdfPage = argc == 3 && QString::fromLocal8Bit(argv[1]) == u"passbook_pdf";
    if (argc != 3 || (!all.contains(QString::fromLocal8Bit(argv[1])) && !pdfPage)) {
        std::fprintf(stderr, "usage: %s {%s} OUTPUT.png\n", argv[0],
                     qPrintable(all.keys().join(QLatin1Char('|'))));
        // Tells a wrong call (2) from a picture that could not be made (1).
        return 2;
    }
    const QString output = QString::fromLocal8Bit(argv[2]);

    pokori::LedgerWindow window;
    // Comes before both paths: the PDF page and most scenes build on these April rows, and
    // fillYear() clears them where they are not wanted.
    fillLedger(window);
    if (pdfPage)
        return writePdfPage(window, output);
    window.showCentred();

    // Starts as failure and turns to 0 when the picture has been saved, so a scene that finds no
    // window to grab does not end as a success.
    int rc = 1;
    const Grab grab = [&rc, output](QWidget *w) {
        if (w) {
            // The frame as the window manager draws it, taken from the screen.
            const QRect frame = w->frameGeometry();
            const QPixmap shot =
                w->screen()->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height());
            // QPixmap::save() takes the image format from the suffix of the file name.
            rc = shot.save(output) ? 0 : 1;
        }
        // Queued and not called at once, so the scene's callback can still close its dialog after
        // grab returns. It stands outside the if, so the program ends even with no window.
        QTimer::singleShot(0, qApp, &QCoreApplication::quit);
    };
    // The scene must run before exec(): it starts the timers that the loop then carries out. The
    // function taken from the map is a temporary and is gone after this line, so whatever the
    // callbacks need is in their own captures.
    all.value(QString::fromLocal8Bit(argv[1]))(window, grab);
    app.exec();
    return rc;
}
