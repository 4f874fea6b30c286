// The dialog 設定: it shows what the settings hold, stores the choices on OK
// and nothing on キャンセル, and an open window follows what it stores.
#include "ledger/ledger_table.h"
#include "ui/common/file_dialog.h"
#include "ui/common/message_box.h"
#include "ui/common/settings.h"
#include "ui/desktop/application_setup.h"
#include "ui/desktop/recent_files.h"
#include "ui/ledger/ledger_window.h"
#include "ui/months/monthly_totals_model.h"
#include "ui/months/monthly_totals_window.h"
#include "ui/preferences/preferences_dialog.h"

#include "ledger_samples.h"
#include "modal_answer.h"

#include <QAction>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>

using namespace pokori;
using namespace Qt::StringLiterals;

namespace {

// A file that cannot be opened gives an empty array, so two failed reads would compare equal.
// cancelChangesNothing rules that out by checking that its first read holds something.
QByteArray settingsBytes()
{
    QFile file(Settings::instance().fileName());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Searches all descendants, so a widget on a page that is not in front is found too. Both the type
// and the object name must match. A miss ends the whole test program through qFatal, which is why
// callers use the result without a null check.
template <typename T> T *child(QWidget *dialog, const QString &name)
{
    T *found = dialog->findChild<T *>(name);
    if (!found)
        qFatal("no %s", qUtf8Printable(name));
    return found;
}

// Clicks the real button, so the dialog's own accept or reject path runs, whether or not the
// dialog is on screen.
void press(QWidget *dialog, QDialogButtonBox::StandardButton which)
{
    child<QDialogButtonBox>(dialog, u"buttons"_s)->button(which)->click();
}

// What a user changes in the dialog, given a folder that exists.
using Choice = std::function<void(QWidget *dialog, const QString &folder)>;

} // namespace

// addColumn and QFETCH carry the value through Qt's metatype system, so the std::function type has
// to be declared to it. The macro must stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(Choice)

class TestPreferencesDialog : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        prepareApplication(*qApp);
    }
    // Runs before every test function and every data row. Settings is one shared instance, so
    // without this a row would start from what the row before it stored.
    void init()
    {
        // Every setting as a user may have left it, written to the file.
        Settings &s = Settings::instance();
        s.setDateStyle(DateStyle::Gregorian);
        s.setOpenLastFileAtStart(false);
        s.setRecentFileCount(Settings::DefaultRecentFileCount);
        s.setCsvEncoding(CsvEncoding::Utf8WithBom);
        // An existing folder, so that OK accepts it untouched, and not an empty one, so that
        // clearing the box is a real change.
        s.setCsvFolder(m_dir.path());
        s.setCsvImportFolder(QString());
        // Emptied so that recentFileCountShortensTheMenu counts only the files it adds itself.
        s.setRecentFiles({});
    }
    // The seams keep queued answers and recorded dialogs in static state. Cleared here, even after
    // a failed test, they let the next test count what was shown from zero.
    void cleanup()
    {
        MessageBoxSeam::reset();
        FileDialogSeam::reset();
    }

    void openedFromTheFileMenu();
    void showsWhatTheSettingsHold();
    void okStoresTheChoice_data();
    void okStoresTheChoice();
    void cancelChangesNothing();
    void openMonthsWindowFollowsAtOnce();
    void missingFolderIsRefused();
    void folderChosenThroughTheFileDialog();
    void recentFileCountShortensTheMenu();
};

void TestPreferencesDialog::openedFromTheFileMenu()
{
    LedgerWindow window;
    window.showCentred();
    QString title;
    QString name;
    // Set up before trigger(), because the handler must be waiting when the dialog opens.
    const auto answer = answerNextModal([&](QWidget *modal) {
        // Copied out while the dialog is open; the checks run after it has been closed.
        title = modal->windowTitle();
        name = modal->objectName();
        press(modal, QDialogButtonBox::Cancel);
    });
    auto *item = window.findChild<QAction *>(u"mnuPreferences"_s);
    QVERIFY(item);
    // In ﾌｧｲﾙ, in a group of its own just before 終了.
    const QList<QAction *> file = window.findChild<QMenu *>(u"mnuFile"_s)->actions();
    // The neighbours are found by position: with the item at 5, separators must stand at 4 and 6
    // and mnuExit at 7.
    const qsizetype at = file.indexOf(item);
    QVERIFY(file.at(at - 1)->isSeparator());
    QVERIFY(file.at(at + 1)->isSeparator());
    QCOMPARE(file.at(at + 2)->objectName(), u"mnuExit"_s);
    item->trigger();
    QCOMPARE(name, u"PreferencesDialog"_s);
    QCOMPARE(title, u"設定"_s);
}

// Each value set here differs from the one init() left, so a widget that merely kept its default
// would fail. The export folder is left as init() set it; as it differs from the home folder,
// swapped boxes would show.
void TestPreferencesDialog::showsWhatTheSettingsHold()
{
    Settings &s = Settings::instance();
    s.setDateStyle(DateStyle::JapaneseEra);
    s.setOpenLastFileAtStart(true);
    s.setRecentFileCount(5);
    s.setCsvEncoding(CsvEncoding::Cp932);
    s.setCsvImportFolder(QDir::homePath());
    // Built after the settings are changed and never shown, so the constructor alone has to fill
    // the widgets.
    PreferencesDialog dialog;
    QVERIFY(child<QRadioButton>(&dialog, u"japaneseEra"_s)->isChecked());
    QVERIFY(child<QCheckBox>(&dialog, u"openLastFile"_s)->isChecked());
    QCOMPARE(child<QSpinBox>(&dialog, u"recentFileCount"_s)->value(), 5);
    QVERIFY(child<QRadioButton>(&dialog, u"cp932"_s)->isChecked());
    QCOMPARE(child<QLineEdit>(&dialog, u"importFolder"_s)->text(), QDir::homePath());
    QCOMPARE(child<QLineEdit>(&dialog, u"exportFolder"_s)->text(), m_dir.path());
}

// Each row pairs one change with the key that must be reported for it. The lambdas are only stored
// here; okStoresTheChoice runs them on its own dialog.
void TestPreferencesDialog::okStoresTheChoice_data()
{
    QTest::addColumn<Choice>("choice");
    QTest::addColumn<QString>("key");
    // The Choice parameter turns each lambda into the column's exact type. Streaming a bare lambda
    // into the row would not match the column.
    const auto row = [](const char *name, Choice choice, const QString &key) {
        QTest::newRow(name) << choice << key;
    };
    row(
        "和暦",
        [](QWidget *d, const QString &) { child<QRadioButton>(d, u"japaneseEra"_s)->click(); },
        Settings::DateStyleKey);
    row(
        "起動時に前回のファイルを開く",
        [](QWidget *d, const QString &) { child<QCheckBox>(d, u"openLastFile"_s)->click(); },
        Settings::OpenLastFileAtStartKey);
    // The number must differ from DefaultRecentFileCount, which init() stores, or OK would have no
    // change to report.
    row(
        "最近使ったファイルの数",
        [](QWidget *d, const QString &) { child<QSpinBox>(d, u"recentFileCount"_s)->setValue(3); },
        Settings::RecentFileCountKey);
    row(
        "Shift_JIS",
        [](QWidget *d, const QString &) { child<QRadioButton>(d, u"cp932"_s)->click(); },
        Settings::CsvEncodingKey);
    row(
        "読み込むフォルダー",
        [](QWidget *d, const QString &folder) {
            child<QLineEdit>(d, u"importFolder"_s)->setText(folder);
        },
        Settings::CsvImportFolderKey);
    row(
        "書き出すフォルダー",
        [](QWidget *d, const QString &folder) {
            child<QLineEdit>(d, u"exportFolder"_s)->setText(folder);
        },
        Settings::CsvFolderKey);
    // Shares its key with the row above; only the row's name tells the two apart when the result
    // is checked.
    row(
        "書き出すフォルダーを空に",
        [](QWidget *d, const QString &) { child<QLineEdit>(d, u"exportFolder"_s)->clear(); },
        Settings::CsvFolderKey);
}

void TestPreferencesDialog::okStoresTheChoice()
{
    QFETCH(Choice, choice);
    QFETCH(QString, key);
    // The folder has to exist, since OK refuses a missing one. mkpath() also succeeds on a folder
    // that is already there, so later rows can reuse it.
    const QString folder = m_dir.filePath(u"選んだ"_s);
    QVERIFY(QDir().mkpath(folder));
    // Created after init() has written its values, so it records only what the dialog causes.
    QSignalSpy changed(&Settings::instance(), &Settings::changed);
    PreferencesDialog dialog;
    choice(&dialog, folder);
    QVERIFY(changed.isEmpty()); // nothing before OK
    press(&dialog, QDialogButtonBox::Ok);
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    // Only the setting that was changed.
    QCOMPARE(changed.size(), 1);
    // The first index picks the emission, the second its argument: the key of the setting that
    // changed.
    QCOMPARE(changed.at(0).at(0).toString(), key);

    // Stored: a fresh dialog shows it.
    const Settings &s = Settings::instance();
    // The last branch serves both rows of CsvFolderKey: the one named 書き出すフォルダー expects the chosen
    // folder, the other an empty string. The tag is compared by its content, not by its address.
    if (key == Settings::DateStyleKey)
        QCOMPARE(s.dateStyle(), DateStyle::JapaneseEra);
    else if (key == Settings::OpenLastFileAtStartKey)
        QVERIFY(s.openLastFileAtStart());
    else if (key == Settings::RecentFileCountKey)
        QCOMPARE(s.recentFileCount(), 3);
    else if (key == Settings::CsvEncodingKey)
        QCOMPARE(s.csvEncoding(), CsvEncoding::Cp932);
    else if (key == Settings::CsvImportFolderKey)
        QCOMPARE(s.csvImportFolder(), folder);
    else
        QCOMPARE(s.csvFolder(),
                 QTest::currentDataTag() == "書き出すフォルダー"_ba ? folder : u""_s);
}

// Tries three ways out, each on a new dialog, and checks once at the end, so a change stored by
// one of them fails the test. The signal shows a change in memory, the file's bytes one on disk.
void TestPreferencesDialog::cancelChangesNothing()
{
    const QByteArray before = settingsBytes();
    QVERIFY(!before.isEmpty());
    QSignalSpy changed(&Settings::instance(), &Settings::changed);
    // Moves all six settings away from the values of init(), so whichever one leaks through is
    // noticed.
    const auto changeEverything = [&](QWidget *d) {
        child<QRadioButton>(d, u"japaneseEra"_s)->click();
        child<QCheckBox>(d, u"openLastFile"_s)->click();
        child<QSpinBox>(d, u"recentFileCount"_s)->setValue(1);
        child<QRadioButton>(d, u"cp932"_s)->click();
        child<QLineEdit>(d, u"importFolder"_s)->setText(QDir::homePath());
        child<QLineEdit>(d, u"exportFolder"_s)->setText(QDir::homePath());
    };
    {
        PreferencesDialog dialog;
        changeEverything(&dialog);
        press(&dialog, QDialogButtonBox::Cancel);
        QCOMPARE(dialog.result(), int(QDialog::Rejected));
    }
    {
        // Escape and the close box are a cancel too.
        PreferencesDialog dialog;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        changeEverything(&dialog);
        // QDialog itself turns Escape into reject(). The dialog was shown first, so that being
        // hidden afterwards proves something.
        QTest::keyClick(&dialog, Qt::Key_Escape);
        QVERIFY(!dialog.isVisible());
    }
    {
        PreferencesDialog dialog;
        dialog.show();
        QVERIFY(QTest::qWaitForWindowExposed(&dialog));
        changeEverything(&dialog);
        // QDialog rejects on close only while it is visible, hence the show() above. close()
        // returns false if the dialog refuses to go.
        QVERIFY(dialog.close());
    }
    QVERIFY(changed.isEmpty());
    QCOMPARE(settingsBytes(), before);
}

void TestPreferencesDialog::openMonthsWindowFollowsAtOnce()
{
    LedgerWindow window;
    // 2019/05/01 is the first day of 令和, so the same month reads 2019年5月 in one style and 令和元年5月
    // in the other.
    samples::appendRows(window.table(),
                        {{u"2019/05/01"_s, QString(), u"1000"_s, u"おこづかい"_s, u"1000"_s}});
    window.showCentred();
    window.mnuMonthly_Click();
    MonthlyTotalsWindow *monthly = window.monthlyTotalsWindow();
    QVERIFY(QTest::qWaitForWindowExposed(monthly));
    // Asks the model anew on each call, so every check sees its present text.
    const auto month = [&] { return monthly->model()->index(0, 0).data().toString(); };
    QCOMPARE(month(), u"2019年5月"_s);

    // There and back again: the second step shows that the window keeps following after the first
    // change, and leaves the Gregorian style for the cancelled try below.
    const QList<QStringList> steps = {{u"japaneseEra"_s, u"令和元年5月"_s},
                                      {u"gregorian"_s, u"2019年5月"_s}};
    for (const QStringList &step : steps) {
        const auto answer = answerNextModal([&](QWidget *modal) {
            child<QRadioButton>(modal, step.at(0))->click();
            press(modal, QDialogButtonBox::Ok);
        });
        window.findChild<QAction *>(u"mnuPreferences"_s)->trigger();
        // At once: the months window did not come forward meanwhile.
        QCOMPARE(month(), step.at(1));
        QVERIFY(monthly->isVisible());
    }

    // Cancelled, it stays as it was.
    const auto answer = answerNextModal([&](QWidget *modal) {
        child<QRadioButton>(modal, u"japaneseEra"_s)->click();
        press(modal, QDialogButtonBox::Cancel);
    });
    window.findChild<QAction *>(u"mnuPreferences"_s)->trigger();
    // Had the cancelled click got through, this would read 令和元年5月.
    QCOMPARE(month(), u"2019年5月"_s);
}

void TestPreferencesDialog::missingFolderIsRefused()
{
    const QByteArray before = settingsBytes();
    const QString missing = m_dir.filePath(u"ない/フォルダー"_s);
    PreferencesDialog dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // A valid change made beside the bad folder. It must not be stored on the refused OK, but must
    // still be there for the second one.
    child<QRadioButton>(&dialog, u"japaneseEra"_s)->click();
    auto *box = child<QLineEdit>(&dialog, u"exportFolder"_s);
    box->setText(missing);
    // Queued before the press, because the message box is raised and answered while the click is
    // being handled.
    MessageBoxSeam::setNextAnswer(MessageAnswer::Ok);
    press(&dialog, QDialogButtonBox::Ok);
    // Said so, the dialog still open on the box, nothing stored.
    QCOMPARE(MessageBoxSeam::shown().size(), 1);
    QCOMPARE(MessageBoxSeam::shown().at(0).title, u"エラー"_s);
    QCOMPARE(
        MessageBoxSeam::shown().at(0).text,
        u"フォルダー「%1」が見つかりません。\nほかのフォルダーを選ぶか、欄を空にしてください。"_s
            .arg(missing));
    // The text contains a path the user typed; as plain text, markup characters in it are shown as
    // they are.
    QCOMPARE(MessageBoxSeam::shown().at(0).textFormat, int(Qt::PlainText));
    QVERIFY(dialog.isVisible());
    // The refusal also turns to the page that holds the faulty box.
    QCOMPARE(child<QStackedWidget>(&dialog, u"pages"_s)->currentWidget()->objectName(),
             u"csvPage"_s);
    QCOMPARE(box->text(), missing);
    QCOMPARE(settingsBytes(), before);
    // Emptied, the box is fine again.
    box->clear();
    press(&dialog, QDialogButtonBox::Ok);
    QVERIFY(!dialog.isVisible());
    QCOMPARE(Settings::instance().dateStyle(), DateStyle::JapaneseEra);
    QCOMPARE(Settings::instance().csvFolder(), QString());
}

void TestPreferencesDialog::folderChosenThroughTheFileDialog()
{
    const QString folder = m_dir.filePath(u"CSV置き場"_s);
    QVERIFY(QDir().mkpath(folder));
    PreferencesDialog dialog;
    // The seam answers in place of a real file dialog, so the answer must be set before the button
    // is clicked.
    FileDialogSeam::setNextAnswer(folder);
    child<QPushButton>(&dialog, u"chooseImportFolder"_s)->click();
    QCOMPARE(FileDialogSeam::shown().size(), 1);
    const FileDialogSeam::Shown &shown = FileDialogSeam::shown().at(0);
    QCOMPARE(shown.fileMode, QFileDialog::Directory);
    QCOMPARE(shown.title, u"CSVを読み込むフォルダー"_s);
    QCOMPARE(child<QLineEdit>(&dialog, u"importFolder"_s)->text(), folder);
    // Cancelled, the box keeps what it had; the other starts where its box says.
    FileDialogSeam::setNextCancel();
    child<QPushButton>(&dialog, u"chooseExportFolder"_s)->click();
    // Index 1, as the seam still holds the record of the first dialog.
    QCOMPARE(FileDialogSeam::shown().at(1).folder, m_dir.path());
    QCOMPARE(FileDialogSeam::shown().at(1).title, u"CSVを書き出すフォルダー"_s);
    QCOMPARE(child<QLineEdit>(&dialog, u"exportFolder"_s)->text(), m_dir.path());
    press(&dialog, QDialogButtonBox::Ok);
    QCOMPARE(Settings::instance().csvImportFolder(), folder);
}

void TestPreferencesDialog::recentFileCountShortensTheMenu()
{
    // Adds 0.m&m to 5.m&m in that order. The newest comes first, so a limit of 2 leaves 5 and 4.
    for (int i = 0; i < 6; ++i)
        RecentFiles::add(m_dir.filePath(u"%1.m&m"_s.arg(i)));
    QMenu file;
    RecentFiles recent(&file, nullptr);
    // Sends aboutToShow by hand, as opening the menu would, so that the submenu can bring itself
    // up to date before it is counted. Only actions that carry data count as files; a separator or
    // other plain action does not.
    const auto entries = [&] {
        Q_EMIT file.aboutToShow();
        qsizetype count = 0;
        for (QAction *a : recent.menu()->actions())
            count += a->data().isValid() ? 1 : 0;
        return count;
    };
    // Holds only while DefaultRecentFileCount is at least 6.
    QCOMPARE(entries(), 6);
    {
        PreferencesDialog dialog;
        child<QSpinBox>(&dialog, u"recentFileCount"_s)->setValue(2);
        press(&dialog, QDialogButtonBox::Ok);
    }
    QCOMPARE(entries(), 2);
    // The stored list itself is cut, not just the menu made from it.
    QCOMPARE(RecentFiles::files(),
             (QStringList{m_dir.filePath(u"5.m&m"_s), m_dir.filePath(u"4.m&m"_s)}));
    {
        // None: the submenu has nothing to offer.
        PreferencesDialog dialog;
        child<QSpinBox>(&dialog, u"recentFileCount"_s)->setValue(0);
        press(&dialog, QDialogButtonBox::Ok);
    }
    QCOMPARE(entries(), 0);
    QVERIFY(!recent.menu()->menuAction()->isEnabled());
    // With a limit of 0, a newly added file must not bring an entry back.
    RecentFiles::add(m_dir.filePath(u"new.m&m"_s));
    QCOMPARE(entries(), 0);
}

QTEST_MAIN(TestPreferencesDialog)
#include "tst_preferences_dialog.moc"
