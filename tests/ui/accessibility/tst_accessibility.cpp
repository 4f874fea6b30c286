/*
 * Opens the program's windows one after another and walks what each tells a screen reader, looking
 * for focusable controls without a name or with the wrong role; further tests check the exact
 * words of single windows. windows() pairs a name with a function that opens a window and hands it
 * to a callback while it is up. Modal windows are reached from inside their own event loop through
 * answerNextModal, and file dialogs are rebuilt from the request that FileDialogSeam recorded. The
 * accessibility support has to be installed before the first window is read, and cleanup() removes
 * windows that a test leaves behind.
 */
#include "commands/budget_data.h"
#include "commands/ledger_document.h"
#include "files/ledger_backups.h"
#include "ledger/ledger_table.h"
#include "ui/backups/backups_dialog.h"
#include "ui/common/accessibility.h"
#include "ui/common/file_dialog.h"
#include "ui/common/message_box.h"
#include "ui/csv/csv_import_dialog.h"
#include "ui/desktop/recent_files.h"
#include "ui/entry/entry_dialog.h"
#include "ui/find/find_box.h"
#include "ui/help/about_box.h"
#include "ui/help/help_viewer.h"
#include "ui/ledger/ledger_window.h"
#include "ui/months/monthly_totals_window.h"
#include "ui/preferences/preferences_dialog.h"
#include "ui/preferences/repeat_entries_page.h"
#include "ui/printing/print_options_dialog.h"
#include "ui/repeat/repeat_choice_dialog.h"
#include "ui/wallet/wallet_count_dialog.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QAccessible>
#include <QAccessibleTableCellInterface>
#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QToolButton>
#include <QtTest>

#include "ledger_samples.h"
#include "modal_answer.h"
#include "top_level_window.h"

#include <functional>

using namespace pokori;
using namespace Qt::StringLiterals;

namespace {

// A window to walk: `open` shows it and hands it to `inspect` while it is up
// (modal windows from inside their own event loop), then closes it again.
using Inspect = std::function<void(QWidget *)>;
// The name becomes the tag of the test row. open has to keep its window alive until inspect
// returns, because the walk holds plain pointers into it.
struct WindowUnderTest {
    const char *name;
    std::function<void(const Inspect &)> open;
};

// Cells in the order date, payment, deposit, detail, balance, with a running balance: 3000, then
// 2880 after 120, then 2380 after 500. The tests below count on these three rows, on ジュース being
// the second, and on April coming first in the monthly totals.
const QList<QStringList> SampleRows = {
    {u"2026/04/01"_s, u""_s, u"3000"_s, u"おこづかい"_s, u"3000"_s},
    {u"2026/04/03"_s, u"120"_s, u""_s, u"ジュース"_s, u"2880"_s},
    {u"2026/05/02"_s, u"500"_s, u""_s, u"本"_s, u"2380"_s},
};

// A ledger window with a few entries, shown as the program shows it.
std::unique_ptr<LedgerWindow> shownLedgerWindow()
{
    auto window = std::make_unique<LedgerWindow>();
    samples::appendRows(window->table(), SampleRows);
    window->showCentred();
    return window;
}

// Opens a modal window through `trigger` and inspects it from its event loop.
void inspectModal(const std::function<void()> &trigger, const Inspect &inspect)
{
    // Without this flag a trigger that opens nothing would pass, since inspect would simply not be
    // called.
    bool seen = false;
    // Has to be armed before trigger(), which does not return while the modal window is up. The
    // handle must be kept in a variable: its destructor deletes the timer that waits for the
    // window.
    const auto answer = answerNextModal([&](QWidget *modal) {
        seen = true;
        inspect(modal);
        // Closing the window is what lets trigger() return. A failed QVERIFY inside inspect leaves
        // only that callback, so the window is closed in that case too.
        modal->close();
    });
    trigger();
    // Marks the running test as failed, but returns only from this helper; the caller goes on.
    QVERIFY2(seen, "the window did not open");
}

// What a dialog answered through the seam was asked to look like.
FileDialogRequest requestOf(const FileDialogSeam::Shown &shown)
{
    // Copied field by field because the two types name some things differently: file becomes
    // startFile, folder becomes startFolder and confirmsOverwrite becomes confirmOverwrite. A
    // field left out here would make the rebuilt dialog differ from the one that was asked for.
    FileDialogRequest request;
    request.title = shown.title;
    request.objectName = shown.objectName;
    request.acceptMode = shown.acceptMode;
    request.fileMode = shown.fileMode;
    request.nameFilters = shown.nameFilters;
    request.selectedNameFilter = shown.selectedNameFilter;
    request.defaultSuffix = shown.defaultSuffix;
    request.confirmOverwrite = shown.confirmsOverwrite;
    request.startFile = shown.file;
    request.startFolder = shown.folder;
    return request;
}

// The file dialog `trigger` asks for, built as runFileDialog builds it and
// shown without its event loop: a window test never runs Qt's own dialog.
void inspectFileDialog(const std::function<void()> &trigger, QWidget *parent,
                       const Inspect &inspect)
{
    // Set before the trigger, so that the request is answered with a cancel and only recorded;
    // nothing is written or chosen.
    FileDialogSeam::setNextCancel();
    trigger();
    // Taken as a copy before reset(), so the record is still at hand when the dialog is built.
    const QList<FileDialogSeam::Shown> asked = FileDialogSeam::shown();
    FileDialogSeam::reset();
    // Exactly one request is expected, and constFirst() below needs the list not to be empty.
    QCOMPARE(asked.size(), 1);
    // Lives on the stack below its parent's own scope, so it is destroyed first and the parent
    // does not delete it a second time.
    QFileDialog dialog(parent);
    setUpFileDialog(dialog, requestOf(asked.constFirst()));
    dialog.show();
    // The walk passes over invisible controls, so the dialog has to be on the screen before it is
    // inspected.
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    inspect(&dialog);
}

// POKORI_BIN_DIR is a string literal set by the build; the compiler joins it to the file name.
QString helpFile() { return QStringLiteral(POKORI_BIN_DIR "/ADD.HLP"); }

// Every window of the program. A new window gets a row here.
QList<WindowUnderTest> windows()
{
    // The list is built anew at each call, and building it opens nothing. Test rows refer to an
    // entry by its index, so the order has to be the same at every call.
    return {
        {"ledger window",
         [](const Inspect &inspect) {
             // The local pointer owns the window and destroys it once inspect has returned.
             const auto window = shownLedgerWindow();
             inspect(window.get());
         }},
        {"entry dialog",
         [](const Inspect &inspect) {
             const auto window = shownLedgerWindow();
             inspectModal([&] { window->mnuAdd_Click(); }, inspect);
         }},
        {"entry dialog filled to correct",
         [](const Inspect &inspect) {
             const auto window = shownLedgerWindow();
             // Row 0 is the header, so 2 is the second entry, which the dialog then opens with.
             window->table().SetRow(2);
             inspectModal([&] { window->mnuEdit_Click(); }, inspect);
         }},
        {"about box",
         [](const Inspect &inspect) {
             showAboutBox();
             // showAboutBox() hands back no pointer, so the box is looked up among the top-level
             // windows; if there is none, the walk gets nullptr and fails on it.
             inspect(topLevelWindow<AboutBox>());
             closeAboutBox();
         }},
        {"help viewer",
         [](const Inspect &inspect) {
             openHelpViewer(helpFile());
             inspect(topLevelWindow<HelpViewer>());
             // Deleted at once rather than closed, so that a later lookup of the type cannot find
             // this viewer again.
             delete topLevelWindow<HelpViewer>();
         }},
        {"monthly totals",
         [](const Inspect &inspect) {
             const auto window = shownLedgerWindow();
             window->mnuMonthly_Click();
             inspect(window->monthlyTotalsWindow());
         }},
        {"monthly totals, 予算と目標",
         [](const Inspect &inspect) {
             // Budget and goals are put into the document before the totals window opens. For a
             // ledger without them the window has only the two pages that
             // categoryTotalsCellsReadWithTheirColumn lists.
             const auto window = shownLedgerWindow();
             Budget budget;
             budget.monthly = DecimalSum::fromAmountText(u"3000");
             // fromAmountText gives an optional. monthly takes it as it is, while a category needs
             // the value itself, which plain digits are sure to give.
             budget.categories = {{u"文房具"_s, *DecimalSum::fromAmountText(u"500")}};
             QVERIFY(setLedgerBudget(window->document(), budget));
             QVERIFY(
                 setLedgerGoals(window->document(), {{{u"ゲーム機"_s, 30000, std::nullopt}, 0}}));
             window->mnuMonthly_Click();
             MonthlyTotalsWindow *monthly = window->monthlyTotalsWindow();
             QWidget *page = monthly->findChild<QWidget *>(u"budgetPanel"_s);
             QVERIFY(page);
             // Only the current page is visible, and the walk judges visible controls alone, so
             // the page is turned to first.
             monthly->views()->setCurrentWidget(page);
             inspect(monthly);
         }},
        {"monthly totals, 費目別",
         [](const Inspect &inspect) {
             const auto window = shownLedgerWindow();
             window->mnuMonthly_Click();
             // Turns to the other page for the same reason: a hidden page would be walked without
             // being judged.
             window->monthlyTotalsWindow()->showCategories();
             inspect(window->monthlyTotalsWindow());
         }},
        {"print options",
         [](const Inspect &inspect) {
             inspectModal([] { runPrintOptionsDialog(nullptr, {{2026, 4}, {2026, 5}}); }, inspect);
         }},
        {"CSV export",
         [](const Inspect &inspect) {
             const auto window = shownLedgerWindow();
             inspectFileDialog([&] { window->mnuExportCsv_Click(); }, window.get(), inspect);
         }},
        {"find box",
         [](const Inspect &inspect) {
             const auto window = shownLedgerWindow();
             window->mnuFind_Click();
             inspect(window->findBox());
         }},
        {"CSV import preview",
         [](const Inspect &inspect) {
             // A header line and one payment are enough to fill the preview. The guess is made
             // from the same bytes the dialog gets, so the settings fit what it shows.
             const QByteArray bytes =
                 u"日付,支払金額,入金金額,内訳\n2026/12/01,120,,ジュース\n"_s.toUtf8();
             inspectModal(
                 [&] {
                     runCsvImportDialog(nullptr, u"a.csv"_s, bytes, guessCsvImport(bytes).settings);
                 },
                 inspect);
         }},
        {"backups",
         [](const Inspect &inspect) {
             // Holds both the ledger and its backups, and removes them when the function ends,
             // after the dialog has closed.
             QTemporaryDir dir;
             const QString file = dir.filePath(u"pocket.m&m"_s);
             const QString folder = dir.filePath(u"backups"_s);
             QVERIFY(samples::writeFile(file, "1\r\n\"2026/04/01\",\"\",\"1\",\"x\",\"1\"\r\n"));
             // One backup has to be kept before the dialog opens, so that there is an entry in its
             // list to walk.
             QVERIFY(prepareBackup(folder, file, "0\r\n").keep().status ==
                     BackupResult::Status::Kept);
             inspectModal([&] { runBackupsDialog(nullptr, folder, file); }, inspect);
         }},
        {"preferences, 全般",
         [](const Inspect &inspect) {
             inspectModal([] { runPreferencesDialog(nullptr); }, inspect);
         }},
        {"preferences, CSV",
         [](const Inspect &inspect) {
             inspectModal([] { runPreferencesDialog(nullptr); },
                          [&](QWidget *modal) {
                              // Pages are chosen through the list: row 1 is the second page.
                              modal->findChild<QListWidget *>(u"pageList"_s)->setCurrentRow(1);
                              inspect(modal);
                          });
         }},
        {"preferences, 予算と目標",
         [](const Inspect &inspect) {
             LedgerDocument document;
             Budget budget;
             budget.monthly = DecimalSum::fromAmountText(u"3000");
             QVERIFY(setLedgerBudget(document, budget));
             QVERIFY(setLedgerGoals(document, {{{u"ゲーム機"_s, 30000, std::nullopt}, 0}}));
             inspectModal([&] { runPreferencesDialog(nullptr, &document); },
                          [&](QWidget *modal) {
                              auto *pages = modal->findChild<QListWidget *>(u"pageList"_s);
                              // Found by its title, so a page put in before it does not lead the
                              // test to the wrong one.
                              pages->setCurrentItem(
                                  pages->findItems(u"予算と目標"_s, Qt::MatchExactly).value(0));
                              inspect(modal);
                          });
         }},
        {"preferences, 定期の記入",
         [](const Inspect &inspect) {
             const auto window = shownLedgerWindow();
             inspectModal([&] { runPreferencesDialog(nullptr, &window->document()); },
                          [&](QWidget *modal) {
                              auto *pages = modal->findChild<QListWidget *>(u"pageList"_s);
                              // This page is taken to be the last in the list. The click on
                              // addRepeat comes before the walk, which then sees the page with a
                              // new entry begun.
                              pages->setCurrentRow(pages->count() - 1);
                              modal->findChild<QPushButton *>(u"addRepeat"_s)->click();
                              inspect(modal);
                          });
         }},
        {"wallet count",
         [](const Inspect &inspect) {
             inspectModal([] { runWalletCountDialog(nullptr, 2550, QDate(2026, 12, 31)); },
                          inspect);
         }},
        {"repeated entries to choose",
         [](const Inspect &inspect) {
             inspectModal(
                 [] {
                     runRepeatChoiceDialog(
                         nullptr, {u"12月1日 おこづかい 3,000円"_s, u"12月5日 まんが雑誌 450円"_s});
                 },
                 inspect);
         }},
        {"preferences folder",
         [](const Inspect &inspect) {
             // The dialog itself is neither shown nor run; it only supplies the button whose click
             // asks for a folder. The window that gets walked is the file dialog.
             PreferencesDialog preferences;
             inspectFileDialog(
                 [&] { preferences.findChild<QPushButton *>(u"chooseImportFolder"_s)->click(); },
                 &preferences, inspect);
         }},
        {"message box",
         [](const Inspect &inspect) {
             inspectModal(
                 [] {
                     showMessageBox(nullptr, u"内容を入力してください！"_s, u"エラー"_s,
                                    MessageIcon::Error);
                 },
                 inspect);
         }},
    };
}

// The roles a control of this kind must have; empty when any real role will do.
QList<QAccessible::Role> expectedRoles(const QObject *object)
{
    if (qobject_cast<const QRadioButton *>(object))
        return {QAccessible::RadioButton};
    if (qobject_cast<const QCheckBox *>(object))
        return {QAccessible::CheckBox};
    if (qobject_cast<const QPushButton *>(object))
        return {QAccessible::Button};
    // A tool button's role depends on whether and how it opens a menu, so any of the three will
    // do.
    if (qobject_cast<const QToolButton *>(object))
        return {QAccessible::Button, QAccessible::ButtonMenu, QAccessible::ButtonDropDown};
    if (qobject_cast<const QLineEdit *>(object))
        return {QAccessible::EditableText};
    if (qobject_cast<const QComboBox *>(object))
        return {QAccessible::ComboBox};
    // Takes in date fields too, as QDateEdit derives from QAbstractSpinBox.
    if (qobject_cast<const QAbstractSpinBox *>(object))
        return {QAccessible::SpinBox};
    if (qobject_cast<const QTableView *>(object))
        return {QAccessible::Table};
    // Reached for nullptr as well, since qobject_cast passes it through: items without an object
    // of their own, such as table cells, have no fixed role here.
    return {};
}

// Where an interface is, for a failure message.
QString describe(QAccessibleInterface *iface)
{
    QObject *object = iface->object();
    const QString kind =
        object ? QString::fromLatin1(object->metaObject()->className()) : u"(no object)"_s;
    QString name = object ? object->objectName() : QString();
    // Inner widgets often have no object name; the parent's name then tells where to look.
    if (object && name.isEmpty() && object->parent())
        name = u"in "_s + object->parent()->objectName();
    // The first arg fills %1 and %2 together, and the next two take the lowest marks left, %3 and
    // %4. The accessible name goes in last, so a per cent sign within it is not taken for a mark.
    return u"%1 \"%2\" (role %3, name \"%4\")"_s.arg(kind, name)
        .arg(int(iface->role()))
        .arg(iface->text(QAccessible::Name));
}

// Walks the accessible tree under iface and lists each focusable control that
// has no name or the wrong role.
void collectFaults(QAccessibleInterface *iface, QStringList &faults, QSet<QObject *> &seen,
                   int depth = 0)
{
    // Child lookups may give nullptr, which ends here. The depth limit stops a tree without end
    // among interfaces that have no object, because those are never noted in seen.
    if (!iface || !iface->isValid() || depth > 40)
        return;
    QObject *object = iface->object();
    // One action can appear in several menus, so actions are walked wherever they turn up and are
    // not noted as seen.
    if (object && !qobject_cast<QAction *>(object)) {
        if (seen.contains(object))
            return;
        // Noted before its children are visited, so a tree that leads back to this object ends
        // there.
        seen.insert(object);
    }
    const QAccessible::State state = iface->state();
    // Labels, frames and hidden controls are walked through but not judged, since the focus cannot
    // land on them.
    if (state.focusable && !state.invisible) {
        if (iface->text(QAccessible::Name).trimmed().isEmpty())
            faults << u"no name: "_s + describe(iface);
        const QList<QAccessible::Role> roles = expectedRoles(object);
        if (!roles.isEmpty() && !roles.contains(iface->role()))
            faults << u"wrong role: "_s + describe(iface);
        // Catches the kinds for which expectedRoles names nothing: Client and NoRole tell a reader
        // nothing about what the control is.
        if (iface->role() == QAccessible::Client || iface->role() == QAccessible::NoRole)
            faults << u"no role: "_s + describe(iface);
    }
    // A file dialog's lists hold the files of a folder, listed by Qt while the
    // test runs: the lists themselves are checked, not what they hold.
    if (const auto *view = qobject_cast<QAbstractItemView *>(object);
        view && qobject_cast<QFileDialog *>(view->window()))
        return;
    // A long table is one kind of cell many times over: the first rows tell.
    const int count = std::min(iface->childCount(), 200);
    // Children share the one seen set, so an object reached along two paths is reported once.
    for (int i = 0; i < count; ++i)
        collectFaults(iface->child(i), faults, seen, depth + 1);
}

// The interface stays in the keeping of QAccessible, so callers must not delete it.
QAccessibleInterface *accessibleOf(QObject *object)
{
    return QAccessible::queryAccessibleInterface(object);
}

// Gives nullptr when no widget has that object name; a caller has to check before using it.
QAccessibleInterface *accessibleChild(QWidget *window, const QString &objectName)
{
    auto *widget = window->findChild<QWidget *>(objectName);
    return widget ? accessibleOf(widget) : nullptr;
}

} // namespace

class TestAccessibility : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // QTest calls this once before all tests, and init() and cleanup() around every test and every
    // data row.
    void initTestCase();
    void init();
    void cleanup();

    void everyControlHasANameAndItsRole_data();
    void everyControlHasANameAndItsRole();
    void entryDialogNamesItsControls_data();
    void entryDialogNamesItsControls();
    void incomeAndPaymentAreRadioButtons();
    void gridIsNamedAndItsCellsReadWithTheirHeader();
    void movingTheCursorAnnouncesTheRow();
    void missingRecentFileSaysSo();
    void messageBoxReadsItsText();
    void helpTextIsNamed();
    void findResultIsHeard();
    void saveIsHeard();
    void monthlyTotalsCellsReadWithTheirColumn();
    void categoryTotalsCellsReadWithTheirColumn();
    void dropDownReadsItsValue();
    void calendarIsNamedAndReadsTheChosenDay();

private:
    // Shared by the tests that write files, so their file names must differ; removed with the test
    // object.
    QTemporaryDir m_dir;
};

void TestAccessibility::initTestCase()
{
    // As the program's start-up does.
    installAccessibility();
}

void TestAccessibility::init()
{
    // Gives Qt other families to try where ＭＳ Ｐゴシック is not installed.
    QFont::insertSubstitutions(QStringLiteral("ＭＳ Ｐゴシック"),
                               {QStringLiteral("IPAPGothic"), QStringLiteral("Noto Sans CJK JP")});
    // The list is shared by the whole process, and missingRecentFileSaysSo expects its own two
    // files at the top.
    RecentFiles::clear();
}

void TestAccessibility::cleanup()
{
    // A failed check returns from a test early, past its own closing code, so what may still be
    // open is closed here. Deleting the result of a lookup that found nothing does no harm.
    closeAboutBox();
    delete topLevelWindow<HelpViewer>();
    // Objects given to deleteLater() would otherwise wait for an event loop and could still be
    // found by topLevelWindow in the next test.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void TestAccessibility::everyControlHasANameAndItsRole_data()
{
    QTest::addColumn<int>("index");
    const QList<WindowUnderTest> all = windows();
    // Only the index goes into the row; the test calls windows() again and takes the entry at the
    // same place.
    for (int i = 0; i < all.size(); ++i)
        QTest::newRow(all.at(i).name) << i;
}

void TestAccessibility::everyControlHasANameAndItsRole()
{
    QFETCH(int, index);
    QStringList faults;
    int walked = 0;
    // The temporary list lives until the whole statement ends, so the entry stays valid while open
    // runs. A QVERIFY inside the callback leaves only the callback, which is why the outcome is
    // gathered in faults and walked and judged afterwards.
    windows().at(index).open([&](QWidget *window) {
        QVERIFY(window);
        QSet<QObject *> seen;
        // The window itself reads as a window or a dialog, under its title.
        QAccessibleInterface *own = accessibleOf(window);
        // The window is judged here on its own, because collectFaults looks only at what can take
        // the focus.
        const QList<QAccessible::Role> windowRoles = {QAccessible::Window, QAccessible::Dialog,
                                                      QAccessible::AlertMessage};
        if (!windowRoles.contains(own->role()))
            faults << u"not a window: "_s + describe(own);
        if (own->text(QAccessible::Name).trimmed().isEmpty())
            faults << u"window without a name: "_s + describe(own);
        collectFaults(own, faults, seen);
        // Every focusable widget, also one the accessible tree might leave out.
        for (QWidget *widget : window->findChildren<QWidget *>()) {
            // A widget whose focus goes to another (the text of a spin box) is read as that one.
            if (widget->focusPolicy() == Qt::NoFocus || widget->focusProxy() ||
                !widget->isVisibleTo(window) || seen.contains(widget))
                continue;
            collectFaults(accessibleOf(widget), faults, seen);
        }
        // Counts distinct objects with the window among them, so more than 1 means that something
        // inside it was reached.
        walked = int(seen.size());
    });
    QVERIFY2(walked > 1, "nothing was walked");
    // All faults are joined into one message, so a single run shows every control that needs a
    // name.
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join(u'\n')));
}

void TestAccessibility::entryDialogNamesItsControls_data()
{
    QTest::addColumn<QString>("objectName");
    QTest::addColumn<QString>("name");
    // The role is kept as an int, which needs no metatype of its own in the table.
    QTest::addColumn<int>("role");
    // The names are the exact words a reader speaks. The date field is a spin box to a reader,
    // like any other QAbstractSpinBox.
    QTest::newRow("date") << u"DTPicker1"_s << u"日付"_s << int(QAccessible::SpinBox);
    QTest::newRow("income") << u"In"_s << u"収入"_s << int(QAccessible::RadioButton);
    QTest::newRow("payment") << u"Out"_s << u"支出"_s << int(QAccessible::RadioButton);
    QTest::newRow("amount") << u"txtMoney"_s << u"金額"_s << int(QAccessible::EditableText);
    QTest::newRow("description") << u"txtExpression"_s << u"内訳"_s
                                 << int(QAccessible::EditableText);
    QTest::newRow("accept") << u"Kinyu"_s << u"モクロ記入"_s << int(QAccessible::Button);
    QTest::newRow("cancel") << u"Command2"_s << u"キャンセル"_s << int(QAccessible::Button);
}

void TestAccessibility::entryDialogNamesItsControls()
{
    QFETCH(QString, objectName);
    QFETCH(QString, name);
    QFETCH(int, role);
    EntryDialog dialog;
    dialog.show();
    QAccessibleInterface *iface = accessibleChild(&dialog, objectName);
    QVERIFY(iface);
    QCOMPARE(iface->text(QAccessible::Name), name);
    QCOMPARE(int(iface->role()), role);
}

void TestAccessibility::incomeAndPaymentAreRadioButtons()
{
    EntryDialog dialog;
    dialog.show();
    QAccessibleInterface *in = accessibleChild(&dialog, u"In"_s);
    QAccessibleInterface *out = accessibleChild(&dialog, u"Out"_s);
    QVERIFY(in && out);
    // state() hands back a copy, so it is asked for again after each change instead of being kept.
    QVERIFY(in->state().checkable);
    // A new dialog has neither choice made.
    QVERIFY(!in->state().checked);
    QVERIFY(!out->state().checked);
    // Chosen as a screen reader chooses it, 収入 reads checked and 支出 not.
    in->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    // The widget is checked beside its interface, to show that the press reached the button
    // itself.
    QVERIFY(dialog.findChild<QRadioButton *>(u"In"_s)->isChecked());
    QVERIFY(in->state().checked);
    QVERIFY(!out->state().checked);
    // And with the keyboard, as the other way round.
    dialog.findChild<QRadioButton *>(u"Out"_s)->setFocus();
    // Space checks the focused button, and the group unchecks the other one.
    QTest::keyClick(dialog.findChild<QRadioButton *>(u"Out"_s), Qt::Key_Space);
    QVERIFY(!in->state().checked);
    QVERIFY(out->state().checked);
    // Both sit in the group 入出選択, which names what they choose.
    QAccessibleInterface *group = in->parent();
    QVERIFY(group);
    QCOMPARE(group->text(QAccessible::Name), u"入出選択"_s);
}

void TestAccessibility::gridIsNamedAndItsCellsReadWithTheirHeader()
{
    const auto window = shownLedgerWindow();
    QAccessibleInterface *grid = accessibleChild(window.get(), u"MSFlexGrid1"_s);
    QVERIFY(grid);
    QCOMPARE(grid->text(QAccessible::Name), u"記入一覧"_s);
    QCOMPARE(grid->role(), QAccessible::Table);
    QAccessibleTableInterface *table = grid->tableInterface();
    QVERIFY(table);
    // The header is not counted, so row 0 here is row 1 of the LedgerTable and cellAt(1, ...) is
    // the ジュース entry.
    QCOMPARE(table->rowCount(), 3);
    QCOMPARE(table->columnCount(), 5);

    QAccessibleInterface *cell = table->cellAt(1, ColDetail);
    QVERIFY(cell);
    // A cell's name is its column's header followed by its text, so a reader moving across a row
    // hears which column it is in.
    QCOMPARE(cell->text(QAccessible::Name), u"内訳 ジュース"_s);
    QAccessibleInterface *payment = table->cellAt(1, ColPayment);
    QCOMPARE(payment->text(QAccessible::Name), u"支払金額 120"_s);
    // An empty cell says so rather than nothing.
    QAccessibleInterface *deposit = table->cellAt(1, ColDeposit);
    QCOMPARE(deposit->text(QAccessible::Name), u"入金金額 空欄"_s);
    // The whole row, for the reader's "where am I".
    // The rest of the row, for the reader's "where am I"; the cell itself is
    // the name and is not read twice.
    QCOMPARE(cell->text(QAccessible::Description),
             u"2行目 (全3行): 日付 2026/04/03、支払金額 120、入金金額 空欄、差引残高 2880"_s);
    // The header itself is there to be read as well.
    QAccessibleTableCellInterface *cellTable = cell->tableCellInterface();
    QVERIFY(cellTable);
    const QList<QAccessibleInterface *> headers = cellTable->columnHeaderCells();
    // Exactly one header belongs to a cell, the one of its own column.
    QCOMPARE(headers.size(), 1);
    QCOMPARE(headers.at(0)->text(QAccessible::Name), u"内訳"_s);
}

void TestAccessibility::movingTheCursorAnnouncesTheRow()
{
    // Qt tells a reader of each move of the current cell (a focus event on
    // it, heard over AT-SPI in tests/e2e); what the reader then reads is the
    // grid's focused child: the cell with its header and its whole row.
    const auto window = shownLedgerWindow();
    auto *grid = window->findChild<QTableView *>(u"MSFlexGrid1"_s);
    QVERIFY(grid);
    grid->setFocus();
    // The column is set as well as the row, because the name that is read starts with the current
    // column's header.
    window->table().SetRow(1);
    window->table().SetCol(ColDate);
    QAccessibleInterface *iface = accessibleOf(grid);
    QVERIFY(iface->focusChild());
    QCOMPARE(iface->focusChild()->text(QAccessible::Name), u"日付 2026/04/01"_s);

    QTest::keyClick(grid, Qt::Key_Down);
    // The key goes to the view, and the table's own cursor has to follow it: posting and editing
    // work from that row.
    QCOMPARE(window->table().Row(), 2);
    // Asked for again after the move, since focusChild() answers with the cell that is current at
    // the time of the call.
    QAccessibleInterface *cell = iface->focusChild();
    QVERIFY(cell);
    QCOMPARE(cell->text(QAccessible::Name), u"日付 2026/04/03"_s);
    QVERIFY2(cell->text(QAccessible::Description).startsWith(u"2行目 (全3行): "_s),
             qPrintable(cell->text(QAccessible::Description)));

    // A posting that moves the cursor moves what is read with it.
    window->table().SetRow(3);
    QCOMPARE(iface->focusChild()->text(QAccessible::Name), u"日付 2026/05/02"_s);
}

void TestAccessibility::missingRecentFileSaysSo()
{
    const QString present = m_dir.filePath(u"present.m&m"_s);
    const QString gone = m_dir.filePath(u"gone.m&m"_s);
    QFile file(present);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("0\r\n");
    file.close();
    // The file that does not exist is added first, so the later one stands above it: the newest
    // entry gets number 1.
    RecentFiles::add(gone);
    RecentFiles::add(present);

    QMenu fileMenu;
    RecentFiles recent(&fileMenu, nullptr);
    QMenu *menu = recent.menu();
    // popup() returns at once, unlike exec(), so the items can be read while the menu is up.
    menu->popup(QPoint(0, 0));
    QVERIFY(QTest::qWaitForWindowExposed(menu));
    QAccessibleInterface *list = accessibleOf(menu);
    QVERIFY(list);
    QAccessibleInterface *first = list->child(0);
    QAccessibleInterface *second = list->child(1);
    QVERIFY(first && second);
    QCOMPARE(first->role(), QAccessible::MenuItem);
    QCOMPARE(second->role(), QAccessible::MenuItem);
    QCOMPARE(first->text(QAccessible::Name), u"1 present.m&m"_s);
    QCOMPARE(second->text(QAccessible::Name), u"2 gone.m&m（見つかりません）"_s);
    QVERIFY2(second->text(QAccessible::Description).contains(u"このファイルは見つかりません。"_s),
             qPrintable(second->text(QAccessible::Description)));
    // The entry stays enabled although its file is not there, so a reader can still reach it and
    // hear why.
    QVERIFY(!second->state().disabled);
    // It can still be chosen, through the reader too.
    QSignalSpy chosen(&recent, &RecentFiles::fileChosen);
    QAccessibleActionInterface *actions = second->actionInterface();
    QVERIFY(actions);
    actions->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(chosen.size(), 1);
    // The item shows only the file's name, but the signal carries the full path.
    QCOMPARE(chosen.at(0).at(0).toString(), gone);
    menu->hide();
}

void TestAccessibility::messageBoxReadsItsText()
{
    const QString text = u"金額が正しく入力されていません！"_s;
    QAccessible::Role role = QAccessible::NoRole;
    QString title, description;
    QStringList labels;
    // The words are copied out while the box is up and compared afterwards: the box is closed by
    // then, and a comparison that failed inside the callback would leave only the callback.
    inspectModal([&] { showMessageBox(nullptr, text, u"エラー"_s, MessageIcon::Error); },
                 [&](QWidget *box) {
                     QAccessibleInterface *iface = accessibleOf(box);
                     role = iface->role();
                     title = iface->text(QAccessible::Name);
                     description = iface->text(QAccessible::Description);
                     // The labels are looked at one by one, because the text has to be readable as
                     // an item of its own besides being the box's description.
                     for (int i = 0; i < iface->childCount(); ++i)
                         if (iface->child(i)->role() == QAccessible::StaticText)
                             labels << iface->child(i)->text(QAccessible::Name);
                 });
    // An alert named by its title, whose text is read with it.
    QCOMPARE(role, QAccessible::AlertMessage);
    QCOMPARE(title, u"エラー"_s);
    QCOMPARE(description, text);
    QVERIFY2(labels.contains(text), qPrintable(labels.join(u", "_s)));
}

void TestAccessibility::helpTextIsNamed()
{
    openHelpViewer(helpFile());
    HelpViewer *viewer = topLevelWindow<HelpViewer>();
    QVERIFY(viewer);
    QAccessibleInterface *text = accessibleChild(viewer, u"HelpBrowser"_s);
    QVERIFY(text);
    // Only the start is fixed; the rest of the name is shown if the check fails.
    QVERIFY2(text->text(QAccessible::Name).startsWith(u"ヘルプ"_s),
             qPrintable(text->text(QAccessible::Name)));
    QVERIFY(text->textInterface());
    // A name alone would not do: the help text itself must be within the reader's reach, not an
    // empty frame.
    QVERIFY(text->textInterface()->characterCount() > 20);
}

// A find's result is spoken: the status label is named by it, and the text
// box where the focus stays is described by it, each change told.
void TestAccessibility::findResultIsHeard()
{
    const auto window = shownLedgerWindow();
    window->findChild<QAction *>(u"mnuFind"_s)->trigger();
    FindBox *box = window->findBox();
    QVERIFY(box);
    auto *text = box->findChild<QLineEdit *>(u"findText"_s);
    auto *status = box->findChild<QWidget *>(u"findStatus"_s);
    QVERIFY(text && status);
    // Before any search the label still has a name, so it is not an empty stop for a reader.
    QCOMPARE(accessibleOf(status)->text(QAccessible::Name), u"検索の結果"_s);
    // (Qt tells a reader of the changes only while one runs: tests/e2e.)
    text->setText(u"ジュース"_s);
    QTest::keyClick(text, Qt::Key_Return);
    // ジュース stands in one of the three sample entries, hence the first of one.
    QCOMPARE(accessibleOf(status)->text(QAccessible::Name), u"1 / 1 件"_s);
    QCOMPARE(accessibleOf(text)->text(QAccessible::Description), u"1 / 1 件"_s);
    text->setText(u"パン"_s);
    // No key is pressed this time: changing the text is enough to tell that nothing matches.
    QCOMPARE(accessibleOf(status)->text(QAccessible::Name), u"見つかりません"_s);
    QCOMPARE(accessibleOf(text)->text(QAccessible::Description), u"見つかりません"_s);
    text->clear();
    // Clearing the text takes the old result away, so it is not read out for an empty search.
    QCOMPARE(accessibleOf(status)->text(QAccessible::Name), u"検索の結果"_s);
}

// A save is told: the control with the focus is described by it (a reader
// speaks the change), and has its own description back once the focus
// moves on.
void TestAccessibility::saveIsHeard()
{
    const auto window = shownLedgerWindow();
    // focusWidget() stays empty while no window of the program is active. The activation may come
    // through the event loop, so the focus below is waited for.
    QApplication::setActiveWindow(window.get());
    auto *grid = window->findChild<QTableView *>(u"MSFlexGrid1"_s);
    QVERIFY(grid);
    grid->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), grid);
    // Kept before the first save, to compare with at the end.
    const QString own = accessibleOf(grid)->text(QAccessible::Description);
    const QString told = u"「おこづかい.m&m」に保存しました。"_s;
    // (Qt tells a reader of the change only while one runs.)
    FileDialogSeam::setNextAnswer(m_dir.filePath(u"おこづかい.m&m"_s));
    // The ledger has no file name yet, so this save asks for one and gets the answer set above.
    window->mnuSave_Click();
    // Takes the answer away again: the second save must do without a dialog.
    FileDialogSeam::reset();
    QCOMPARE(accessibleOf(grid)->text(QAccessible::Description), told);
    // Saved again to the same file, without a dialog: the same news again.
    window->mnuSave_Click();
    QCOMPARE(accessibleOf(grid)->text(QAccessible::Description), told);
    // Moving the focus is what ends the message. The old description may come back only after
    // events have run, so it is waited for.
    window->findChild<QPushButton *>(u"EditButton"_s)->setFocus();
    QTRY_COMPARE(accessibleOf(grid)->text(QAccessible::Description), own);
}

// The monthly totals read each cell with its column, as the ledger grid does.
void TestAccessibility::monthlyTotalsCellsReadWithTheirColumn()
{
    const auto window = shownLedgerWindow();
    window->mnuMonthly_Click();
    QTableView *months = window->monthlyTotalsWindow()->monthTable();
    QVERIFY(months);
    QAccessibleTableInterface *table = accessibleOf(months)->tableInterface();
    QVERIFY(table);
    QVERIFY(table->columnCount() >= 5);
    // A cell that is not there gives an empty string, so the checks below fail with a message
    // instead of reading through a null pointer.
    const auto name = [&](int row, int col) {
        QAccessibleInterface *cell = table->cellAt(row, col);
        return cell ? cell->text(QAccessible::Name) : QString();
    };
    // Row 0 is April 2026, the month of the first sample entry.
    QVERIFY2(name(0, 0).contains(u"4月"_s), qPrintable(name(0, 0)));
    QVERIFY2(name(0, 1).startsWith(u"入金合計 "_s), qPrintable(name(0, 1)));
    QVERIFY2(name(0, 2).startsWith(u"支払合計 "_s), qPrintable(name(0, 2)));
    QVERIFY2(name(0, 3).startsWith(u"差引 "_s), qPrintable(name(0, 3)));
    QVERIFY2(name(0, 4).startsWith(u"月末残高 "_s), qPrintable(name(0, 4)));
    // The totals row too: 「合計. 1,000.」 no longer.
    const int last = table->rowCount() - 1;
    // The last row holds the totals, and its cells must name their column just as those of a month
    // do.
    QVERIFY2(name(last, 1).startsWith(u"入金合計 "_s), qPrintable(name(last, 1)));
}

// So do the 費目別 totals; the period is a named drop-down, the pages named tabs.
void TestAccessibility::categoryTotalsCellsReadWithTheirColumn()
{
    const auto window = shownLedgerWindow();
    window->mnuMonthly_Click();
    MonthlyTotalsWindow *monthly = window->monthlyTotalsWindow();
    monthly->showCategories();
    QAccessibleTableInterface *table = accessibleOf(monthly->categoryTable())->tableInterface();
    QVERIFY(table);
    QCOMPARE(table->columnCount(), 5);
    const auto name = [&](int row, int col) {
        QAccessibleInterface *cell = table->cellAt(row, col);
        return cell ? cell->text(QAccessible::Name) : QString();
    };
    // None of the sample entries' details names a category, so the first row gathers them as 未分類.
    QCOMPARE(name(0, 0), u"未分類"_s);
    QVERIFY2(name(0, 1).startsWith(u"支払 "_s), qPrintable(name(0, 1)));
    QVERIFY2(name(0, 2).startsWith(u"支払の割合 "_s), qPrintable(name(0, 2)));
    QVERIFY2(name(0, 3).startsWith(u"入金 "_s), qPrintable(name(0, 3)));
    QVERIFY2(name(0, 4).startsWith(u"入金の割合 "_s), qPrintable(name(0, 4)));
    const int last = table->rowCount() - 1;
    QCOMPARE(name(last, 0), u"合計"_s);
    QVERIFY2(name(last, 1).startsWith(u"支払 "_s), qPrintable(name(last, 1)));
    QAccessibleInterface *period = accessibleOf(monthly->periodChoice());
    QCOMPARE(period->role(), QAccessible::ComboBox);
    // A drop-down's name is its label followed by its present choice; a new totals window starts
    // with all months.
    QCOMPARE(period->text(QAccessible::Name), u"集計する期間 すべての月"_s);
    QAccessibleInterface *tabs = accessibleOf(monthly->views()->tabBar());
    QCOMPARE(tabs->role(), QAccessible::PageTabList);
    QStringList pages;
    // A tab bar also has its scroll buttons as children, so only those with the role of a tab are
    // counted.
    for (int i = 0; i < tabs->childCount(); ++i)
        if (tabs->child(i)->role() == QAccessible::PageTab)
            pages.append(tabs->child(i)->text(QAccessible::Name));
    // The sample ledger has neither budget nor goals, so there is no third page. The letter in
    // brackets is the key that opens the page.
    QCOMPARE(pages, (QStringList{u"月ごと(M)"_s, u"費目別(K)"_s}));
}

// A drop-down reads its name with its value.
void TestAccessibility::dropDownReadsItsValue()
{
    QWidget window;
    // A child of the window on the stack, and deleted together with it.
    auto *box = new QComboBox(&window);
    box->addItems({u"UTF-8"_s, u"Shift_JIS (CP932)"_s});
    box->setAccessibleName(u"文字コード"_s);
    window.show();
    QAccessibleInterface *iface = accessibleOf(box);
    QCOMPARE(iface->role(), QAccessible::ComboBox);
    // Only 文字コード was set as the name; the current text is added when the name is read.
    QCOMPARE(iface->text(QAccessible::Name), u"文字コード UTF-8"_s);
    QCOMPARE(iface->text(QAccessible::Value), u"UTF-8"_s);
    box->setCurrentIndex(1);
    // The same interface gives the new name, so nothing is kept from the earlier choice.
    QCOMPARE(iface->text(QAccessible::Name), u"文字コード Shift_JIS (CP932)"_s);
    // Its list is there to move through.
    QCOMPARE(iface->childCount(), 1);
    // The one child is the view that the drop-down list is shown in.
    QCOMPARE(iface->child(0)->object(), box->view());
}

// The date picker's calendar has a name, and tells the chosen day as a date.
void TestAccessibility::calendarIsNamedAndReadsTheChosenDay()
{
    EntryDialog dialog;
    auto *picker = dialog.findChild<QDateEdit *>(u"DTPicker1"_s);
    QVERIFY(picker);
    picker->setDate(QDate(2026, 12, 30));
    QCalendarWidget *calendar = picker->calendarWidget();
    QVERIFY(calendar);
    // The popup is not opened in this test, so the day is chosen on the calendar itself rather
    // than left to come from the picker.
    calendar->setSelectedDate(QDate(2026, 12, 30));
    QCOMPARE(accessibleOf(calendar)->text(QAccessible::Name), u"カレンダー"_s);
    QCOMPARE(accessibleOf(calendar)->text(QAccessible::Description), u"2026年12月30日 水曜日"_s);
    auto *days = calendar->findChild<QAbstractItemView *>();
    QVERIFY(days);
    // The grid of days inside the calendar is where the focus moves, so it needs a name of its
    // own.
    QCOMPARE(accessibleOf(days)->text(QAccessible::Name), u"カレンダーの日付"_s);
    calendar->setSelectedDate(QDate(2026, 12, 31));
    // The grid's description follows the choice from the 30th, a Wednesday, to the 31st, a
    // Thursday.
    QCOMPARE(accessibleOf(days)->text(QAccessible::Description), u"2026年12月31日 木曜日"_s);
}

// Widgets need a QApplication, which this macro creates before the tests run.
QTEST_MAIN(TestAccessibility)
#include "tst_accessibility.moc"
