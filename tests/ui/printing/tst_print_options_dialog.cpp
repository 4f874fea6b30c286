/*
 * Checks the print options dialog from both ends: through runPrintOptionsDialog(), which blocks
 * until the dialog closes, and by building a PrintOptionsDialog and working its widgets without
 * showing it. In the blocking tests the answer is prepared first with answerNextModal(), whose
 * lambda finds widgets by object name and clicks OK or Cancel. What was chosen is then compared
 * with the result and with what Settings, loadPrintOptions() or loadPageTitle() give back. The
 * tests share those stored settings, so init() puts the print options back before each one, and
 * main() points the configuration at a temporary folder.
 */
#include "commands/ledger_document.h"
#include "ui/common/settings.h"
#include "ui/printing/print_options.h"
#include "ui/printing/print_options_dialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QtTest>

#include "modal_answer.h"

using namespace pokori;
using namespace Qt::StringLiterals;

namespace {

// Chosen around the change of era on 1 May 2019: index 0 is the last month of 平成, index 1 the
// first of 令和. The gap up to 2026 shows that the lists hold the ledger's own months, not a run of
// consecutive ones. The tests below pick by these indexes, so a month added or moved changes what
// they expect.
const QList<YearMonth> Months{{2019, 4}, {2019, 5}, {2026, 4}};

} // namespace

class TestPrintOptionsDialog : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // QtTest runs this before each test function and before each row of a data-driven one. Without
    // it the era chosen in choiceIsRemembered() would still be stored when
    // cancelRemembersNothing() expects Gregorian.
    void init() { savePrintOptions({}); }
    void choiceIsRemembered();
    void cancelRemembersNothing();
    void categoryTotalsOffUntilChosen();
    void monthsFollowTheDateStyle();
    void rangeStaysInOrder();
    void rememberedMonthsNotInTheLedger();
    void titleDefaults_data();
    void titleDefaults();
    void titleRememberedPerLedger();
    void titleKeptInTheSettingsCarriesOver();
};

void TestPrintOptionsDialog::choiceIsRemembered()
{
    // Prepared ahead of the call below, which does not return until the dialog has been closed.
    auto answer = answerNextModal([](QWidget *modal) {
        modal->findChild<QRadioButton *>(u"someMonths"_s)->setChecked(true);
        modal->findChild<QComboBox *>(u"fromMonth"_s)->setCurrentIndex(1);
        modal->findChild<QComboBox *>(u"toMonth"_s)->setCurrentIndex(2);
        modal->findChild<QRadioButton *>(u"japaneseEra"_s)->setChecked(true);
        modal->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
    });
    const auto chosen = runPrintOptionsDialog(nullptr, Months);
    QVERIFY(chosen);
    QVERIFY(!chosen->wholeLedger);
    QCOMPARE(chosen->from, (YearMonth{2019, 5}));
    QCOMPARE(chosen->to, (YearMonth{2026, 4}));
    QCOMPARE(chosen->dateStyle, DateStyle::JapaneseEra);

    // Remembered: the monthly totals read the same date style, and the next
    // dialog opens as this one was left.
    QCOMPARE(Settings::instance().dateStyle(), DateStyle::JapaneseEra);
    PrintOptionsDialog again(Months, loadPrintOptions());
    QVERIFY(again.findChild<QRadioButton *>(u"someMonths"_s)->isChecked());
    QVERIFY(again.findChild<QRadioButton *>(u"japaneseEra"_s)->isChecked());
    // The first year of an era is written 元年, not 1年; 2026 is 令和8年 because 2026 - 2018 = 8.
    QCOMPARE(again.findChild<QComboBox *>(u"fromMonth"_s)->currentText(), u"令和元年5月"_s);
    QCOMPARE(again.findChild<QComboBox *>(u"toMonth"_s)->currentText(), u"令和8年4月"_s);
}

void TestPrintOptionsDialog::cancelRemembersNothing()
{
    // The era is changed before Cancel so that a dialog which stored its state anyway would show
    // up as JapaneseEra in the last check.
    auto answer = answerNextModal([](QWidget *modal) {
        modal->findChild<QRadioButton *>(u"japaneseEra"_s)->setChecked(true);
        modal->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Cancel)->click();
    });
    QVERIFY(!runPrintOptionsDialog(nullptr, Months));
    QCOMPARE(Settings::instance().dateStyle(), DateStyle::Gregorian);
}

// 費目別の集計を付ける starts off, and once chosen the next dialog opens with it.
void TestPrintOptionsDialog::categoryTotalsOffUntilChosen()
{
    // Relies on init(): the default-built options it stored have the totals off.
    QVERIFY(!loadPrintOptions().categoryTotals);
    {
        PrintOptionsDialog fresh(Months, loadPrintOptions());
        auto *box = fresh.findChild<QCheckBox *>(u"categoryTotals"_s);
        QVERIFY(box);
        QVERIFY(!box->isChecked());
        QCOMPARE(box->text(), u"費目別の集計を付ける(&C)"_s);
    }
    auto answer = answerNextModal([](QWidget *modal) {
        modal->findChild<QCheckBox *>(u"categoryTotals"_s)->setChecked(true);
        modal->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
    });
    const auto chosen = runPrintOptionsDialog(nullptr, Months);
    QVERIFY(chosen);
    QVERIFY(chosen->categoryTotals);
    // The same choice is read by two ways, straight from Settings and through loadPrintOptions()
    // into a new dialog, so the key written and the key read must agree.
    QVERIFY(Settings::instance().printCategoryTotals());
    PrintOptionsDialog again(Months, loadPrintOptions());
    QVERIFY(again.findChild<QCheckBox *>(u"categoryTotals"_s)->isChecked());
}

void TestPrintOptionsDialog::monthsFollowTheDateStyle()
{
    PrintOptionsDialog dialog(Months, {});
    auto *from = dialog.findChild<QComboBox *>(u"fromMonth"_s);
    QCOMPARE(from->itemText(0), u"2019年4月"_s);
    // The same combo box is read before and after: changing the style rewrites the texts of the
    // items and keeps their order, so index 0 is still April 2019, now 平成31年 (2019 - 1988 = 31).
    dialog.findChild<QRadioButton *>(u"japaneseEra"_s)->setChecked(true);
    QCOMPARE(from->itemText(0), u"平成31年4月"_s);
    QCOMPARE(from->itemText(1), u"令和元年5月"_s);
    // The months can only be chosen once "月を選ぶ" is.
    QVERIFY(!from->isEnabled());
    dialog.findChild<QRadioButton *>(u"someMonths"_s)->setChecked(true);
    QVERIFY(from->isEnabled());
}

void TestPrintOptionsDialog::rangeStaysInOrder()
{
    PrintOptionsDialog dialog(Months, {});
    auto *from = dialog.findChild<QComboBox *>(u"fromMonth"_s);
    auto *to = dialog.findChild<QComboBox *>(u"toMonth"_s);
    // Default options open on the whole range, first month to last, which for three months is 0 to
    // 2.
    QCOMPARE(from->currentIndex(), 0);
    QCOMPARE(to->currentIndex(), 2);
    // Makes the range 0 to 0. Moving the start to 2 would then give 2 to 0, so the end follows to
    // 2; moving the end to 1 would give 2 to 1, so the start follows to 1. The box the user moved
    // keeps its value and the other one gives way.
    to->setCurrentIndex(0);
    from->setCurrentIndex(2); // past the last month: takes it along
    QCOMPARE(to->currentIndex(), 2);
    to->setCurrentIndex(1); // before the first: takes it along
    QCOMPARE(from->currentIndex(), 1);
}

void TestPrintOptionsDialog::rememberedMonthsNotInTheLedger()
{
    // Neither month is in Months, so neither has an item to select. wholeLedger is false to make
    // the two months count as a real choice that has to be replaced.
    PrintOptions remembered;
    remembered.wholeLedger = false;
    remembered.from = {2000, 1};
    remembered.to = {2000, 2};
    PrintOptionsDialog dialog(Months, remembered);
    // Another ledger's months: the whole range of this one instead.
    const PrintOptions shown = dialog.options();
    QCOMPARE(shown.from, Months.first());
    QCOMPARE(shown.to, Months.last());
}

void TestPrintOptionsDialog::titleDefaults_data()
{
    // The rows fix the rule for the default title: the folder goes, one .m&m at the end goes
    // whatever its case, and anything else stays. So 2026.4.m&m loses just its last part and gives
    // 2026.4, while old.txt is kept whole.
    QTest::addColumn<QString>("ledger");
    QTest::addColumn<QString>("title");
    QTest::newRow("no file") << QString() << u"おこづかい帳"_s;
    QTest::newRow("the file's name without .m&m") << u"/home/a/花子の帳簿.m&m"_s << u"花子の帳簿"_s;
    QTest::newRow("a capital suffix") << u"/home/a/POCKET.M&M"_s << u"POCKET"_s;
    QTest::newRow("dots before the suffix") << u"/home/a/2026.4.m&m"_s << u"2026.4"_s;
    QTest::newRow("another suffix stays") << u"/home/a/old.txt"_s << u"old.txt"_s;
}

void TestPrintOptionsDialog::titleDefaults()
{
    QFETCH(QString, ledger);
    QFETCH(QString, title);
    // The expected title is checked at three points: the function by itself, the text the box
    // opens with, and the title returned after an OK with nothing edited.
    QCOMPARE(defaultPageTitle(ledger), title);
    QString shown;
    auto answer = answerNextModal([&shown](QWidget *modal) {
        auto *box = modal->findChild<QLineEdit *>(u"pageTitle"_s);
        shown = box->text();
        // Reached by its label's access key, and named for a screen reader.
        QCOMPARE(modal->findChild<QLabel *>(u"pageTitleLabel"_s)->buddy(), box);
        QVERIFY(!box->accessibleName().isEmpty());
        modal->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
    });
    LedgerDocument document;
    // The "no file" row leaves the document without a path, like a new ledger that has not been
    // saved.
    if (!ledger.isEmpty())
        document.attachFile(ledger, FileStamp());
    const auto chosen = runPrintOptionsDialog(nullptr, Months, &document);
    QVERIFY(chosen);
    QCOMPARE(shown, title);
    QCOMPARE(chosen->title, title);
}

// Each ledger keeps its own title with its own data, never in its file; a
// ledger with no file keeps it until its first save, and an emptied box gives
// the default back.
void TestPrintOptionsDialog::titleRememberedPerLedger()
{
    const QString april = u"/home/a/四月.m&m"_s;
    const QString may = u"/home/a/五月.m&m"_s;
    // The text is captured by value because the inner lambda runs later, inside the dialog, when
    // the reference passed to typeTitle may no longer hold.
    const auto typeTitle = [](const QString &text) {
        return answerNextModal([text](QWidget *modal) {
            modal->findChild<QLineEdit *>(u"pageTitle"_s)->setText(text);
            modal->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
        });
    };
    // Gives a new document for the path at each call, so a title found in it must come from what
    // was stored for that ledger and not from the object that was edited. The paths are just
    // names; the test writes no file there.
    const auto ledgerOf = [](const QString &path) {
        auto ledger = std::make_unique<LedgerDocument>();
        ledger->attachFile(path, FileStamp());
        return ledger;
    };
    {
        const auto ledger = ledgerOf(april);
        // Typed with spaces around it; the title comes back trimmed, both in the result and when
        // loaded again.
        auto answer = typeTitle(u"  花子の四月  "_s);
        QCOMPARE(runPrintOptionsDialog(nullptr, Months, ledger.get())->title, u"花子の四月"_s);
    }
    // Read again as the file is opened next time: from the ledger's own data.
    QCOMPARE(loadPageTitle(*ledgerOf(april)), u"花子の四月"_s);
    // No title was set for this ledger, so its file name is used: April's title has not leaked
    // into it.
    QCOMPARE(loadPageTitle(*ledgerOf(may)), u"五月"_s);
    {
        LedgerDocument unnamed;
        auto answer = typeTitle(u"名前のない帳簿"_s);
        QCOMPARE(runPrintOptionsDialog(nullptr, Months, &unnamed)->title, u"名前のない帳簿"_s);
        QCOMPARE(loadPageTitle(unnamed), u"名前のない帳簿"_s);
    }
    // A second ledger without a file gets the general default, so the title typed above belongs to
    // that one document and not to nameless ledgers as a group.
    QCOMPARE(loadPageTitle(LedgerDocument()), u"おこづかい帳"_s);
    {
        // Cancel keeps what was remembered.
        const auto ledger = ledgerOf(april);
        auto answer = answerNextModal([](QWidget *modal) {
            modal->findChild<QLineEdit *>(u"pageTitle"_s)->setText(u"べつの"_s);
            modal->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Cancel)->click();
        });
        QVERIFY(!runPrintOptionsDialog(nullptr, Months, ledger.get()));
    }
    QCOMPARE(loadPageTitle(*ledgerOf(april)), u"花子の四月"_s);
    {
        const auto ledger = ledgerOf(april);
        // An empty text is not kept as an empty title: 四月 comes from the file name, in this result
        // and at the next load.
        auto answer = typeTitle(QString());
        QCOMPARE(runPrintOptionsDialog(nullptr, Months, ledger.get())->title, u"四月"_s);
    }
    QCOMPARE(loadPageTitle(*ledgerOf(april)), u"四月"_s);
}

// A title an earlier version kept in the settings by the file's path is
// still the ledger's, and moves into the ledger's own data once changed.
void TestPrintOptionsDialog::titleKeptInTheSettingsCarriesOver()
{
    const QString ledgerPath = u"/media/usb/花子.m&m"_s;
    // Two ledgers have a title here so that the move can be seen to take out one entry and leave
    // the other.
    Settings::instance().setPageTitles({{ledgerPath, u"旅行"_s}, {u"/x/y.m&m"_s, u"ほか"_s}});
    LedgerDocument ledger;
    ledger.attachFile(ledgerPath, FileStamp());
    QCOMPARE(loadPageTitle(ledger), u"旅行"_s);
    savePageTitle(ledger, u"夏の旅行"_s);
    QCOMPARE(ledger.ledgerValue(u"pageTitle"_s).toString(), u"夏の旅行"_s);
    QCOMPARE(Settings::instance().pageTitles(),
             (QMap<QString, QString>{{u"/x/y.m&m"_s, u"ほか"_s}}));
    // The settings entry for this path is gone by now, so a new document can have the new title
    // from the ledger's own data alone.
    LedgerDocument again;
    again.attachFile(ledgerPath, FileStamp());
    QCOMPARE(loadPageTitle(again), u"夏の旅行"_s);
}

int main(int argc, char **argv)
{
    // The options go to a folder of the test's own, not the user's.
    QTemporaryDir config;
    // Set before QApplication and the tests start, so that settings opened later resolve to this
    // folder. This is why the test has its own main() in place of QTEST_MAIN. The folder is
    // declared first and so outlives the application, and is removed at the end.
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    QApplication app(argc, argv);
    TestPrintOptionsDialog test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_print_options_dialog.moc"
