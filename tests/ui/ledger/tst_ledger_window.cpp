/*
 * Drives the real ledger window through mouse clicks, keys and menu actions, then compares the
 * table, the grid model and the dialogs with what is expected. Each test starts with a freshly
 * shown window that holds no entries and ends with that window destroyed. Calls that open a dialog
 * return only when it closes, so the answer is prepared before the click or key, and what the
 * dialog showed is carried out through captured variables. Two row counts run side by side: the
 * table counts its header as row 0, while the grid model starts at the first entry.
 */
#include "ledger/ledger_table.h"
#include "ledger/posting.h"
#include "ui/common/file_dialog.h"
#include "ui/common/message_box.h"
#include "ui/desktop/application_setup.h"
#include "ui/ledger/ledger_grid_model.h"
#include "ui/ledger/ledger_grid_view.h"
#include "ui/ledger/ledger_window.h"
#include "ui/months/monthly_totals_window.h"

#include "ledger/ledger_window_fixture.h"
#include "ledger_samples.h"
#include "modal_answer.h"

#include <QAbstractFileIconProvider>
#include <QAbstractItemModelTester>
#include <QAction>
#include <QCompleter>
#include <QDateEdit>
#include <QFileDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTreeView>
#include <QtTest>

#include <memory>

using namespace pokori;
using namespace Qt::StringLiterals;

namespace {

// Gives an empty string when nothing has the focus, so a lost focus shows up as a failed name
// comparison and not as a null pointer.
QString focusName()
{
    const QWidget *w = QApplication::focusWidget();
    return w ? w->objectName() : QString();
}

} // namespace

// QObject has to stay the first base, because moc requires it. The fixture is a private base and
// supplies the window and the lookups for grid, buttons and actions. Qt Test runs the private
// slots as tests, feeding each from the slot of the same name ending in _data where there is one;
// the helpers above them are plain methods, so they are not run as tests.
class TestLedgerWindow : public QObject, LedgerWindowFixture {
    Q_OBJECT

    // The monthly totals remember their window in a folder of this test's own.
    QTemporaryDir config;

    // Posts the entries one after another and expects each to be accepted. QCOMPARE returns only
    // from this helper when it fails: the test is marked as failed, but the calling test function
    // still goes on with the rows posted so far.
    void addRows(const QList<EntryValues> &entries)
    {
        for (const EntryValues &e : entries)
            QCOMPARE(PostEntry(window->table(), e), EditResult::Done);
    }
    // Posts four entries: a deposit of 500 and then payments of 300, 200 and 100. The running
    // balances are 500, 200, 0 and -100, and several tests below rely on these numbers and on the
    // order a, b, c, d.
    void addThreeRows()
    {
        addRows({{QDate(2003, 8, 1), true, u"500"_s, u"a"_s},
                 {QDate(2003, 8, 2), false, u"300"_s, u"b"_s},
                 {QDate(2003, 8, 3), false, u"200"_s, u"c"_s},
                 {QDate(2003, 8, 4), false, u"100"_s, u"d"_s}});
    }
    // Takes the row as the model counts it, so table row 3 is modelRow 2. The click goes to the
    // viewport because visualRect answers in viewport coordinates; sent to the grid itself it
    // would be off by the height of the header.
    void clickCell(int modelRow, int col, Qt::KeyboardModifiers modifiers = {})
    {
        const QModelIndex index = grid()->model()->index(modelRow, col);
        QTest::mouseClick(grid()->viewport(), Qt::LeftButton, modifiers,
                          grid()->visualRect(index).center());
    }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(config.isValid());
        // Set before prepareApplication and before a window is shown, so that whatever looks up
        // the configuration folder later finds the temporary one and the user's own settings stay
        // untouched. The folder is a member and therefore outlives all the tests.
        qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
        prepareApplication(*qApp);
    }

    void init() { showWindow(); }
    // Runs after each test function and after each data row, also when a check failed. The window
    // goes first, then the file dialog seam is reset, so that an answer one row prepared but did
    // not use cannot reach the next row.
    void cleanup()
    {
        window.reset();
        FileDialogSeam::reset();
    }

    void startState()
    {
        QCOMPARE(window->objectName(), u"ポコリ帳"_s);
        QCOMPARE(window->caption(), u"ホロミ式のポコリ帳"_s);
        QCOMPARE(window->windowTitle(), u"ホロミ式のポコリ帳"_s);
        QVERIFY(window->FileName().isEmpty());
        // An empty ledger still has one table row, the header, while the document and the grid
        // model both count none.
        QCOMPARE(window->table().Rows(), 1);
        QCOMPARE(window->document().DataRowCount, 0);
        QCOMPARE(grid()->model()->rowCount(), 0);
        const QStringList header = {u"日付"_s, u"支払金額"_s, u"入金金額"_s, u"内訳"_s,
                                    u"差引残高"_s};
        for (int c = 0; c < 5; ++c)
            QCOMPARE(grid()->model()->headerData(c, Qt::Horizontal).toString(), header.at(c));
        QVERIFY(grid()->horizontalHeader()->isVisible());
        QVERIFY(!grid()->verticalHeader()->isVisible());
        QCOMPARE(focusName(), u"EditButton"_s);
        QVERIFY(button(u"EditButton"_s)->isDefault());
    }

    // Presses Return on whatever has the focus, which at the start is EditButton, so this depends
    // on the focus that startState checks. The key press returns only after the lambda has closed
    // the dialog, and by then its name is in seen.
    void enterOnTheDefaultButtonAdds()
    {
        QString seen;
        const auto answer1 = answerNextModal([&seen](QWidget *modal) {
            seen = modal->objectName();
            modal->close();
        });
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(seen, u"編集"_s);
    }

    // The entry dialog of Add offers the ledger's own descriptions, kept up
    // to date as entries come and go.
    void entryDialogOffersTheLedgersDescriptions()
    {
        addThreeRows();
        // A second "d" makes that description appear twice in the ledger. It must be offered once
        // and ahead of the others, with a, b and c following in ledger order.
        addRows({{QDate(2003, 8, 5), false, u"100"_s, u"d"_s}});
        QStringList offered;
        const auto answer = answerNextModal([&offered](QWidget *modal) {
            auto *description = modal->findChild<QLineEdit *>(u"txtExpression"_s);
            // Without the line edit or its completer the list stays empty and the comparison after
            // the dialog fails; the dialog is closed in either case, so the test does not hang in
            // it.
            if (QCompleter *completer = description ? description->completer() : nullptr) {
                auto *model = completer->model();
                for (int r = 0; r < model->rowCount(); ++r)
                    offered.append(model->index(r, 0).data().toString());
            }
            modal->close();
        });
        window->EditButton_Click();
        QCOMPARE(offered, (QStringList{u"d"_s, u"a"_s, u"b"_s, u"c"_s}));
    }

    // Starts from EditButton and presses Tab five times, ending where it began, so the whole ring
    // is covered. The step from MSFlexGrid1 to EditButton also shows that Tab leaves the grid and
    // does not walk through its cells.
    void tabOrder()
    {
        const QStringList order = {u"DeleteBtn"_s, u"Reform"_s, u"Command2"_s, u"MSFlexGrid1"_s,
                                   u"EditButton"_s};
        for (const QString &name : order) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(focusName(), name);
        }
    }

    void layout_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("geometry");
        QTest::addColumn<QString>("text");
        QTest::newRow("EditButton") << u"EditButton"_s << QRect(16, 464, 81, 25) << u"追加"_s;
        QTest::newRow("DeleteBtn") << u"DeleteBtn"_s << QRect(112, 464, 73, 25) << u"削除"_s;
        QTest::newRow("Reform") << u"Reform"_s << QRect(200, 464, 73, 25) << u"修正"_s;
        QTest::newRow("Command2") << u"Command2"_s << QRect(288, 464, 73, 25) << u"終了"_s;
        // The grid has no caption, so its text column is empty; layout compares texts only for
        // push buttons and never looks at this one.
        QTest::newRow("MSFlexGrid1") << u"MSFlexGrid1"_s << QRect(24, 16, 321, 433) << QString();
    }
    void layout()
    {
        QFETCH(QString, name);
        QFETCH(QRect, geometry);
        QFETCH(QString, text);
        // Searching below the central widget keeps the lookup to the window's own form. The
        // geometry is relative to the parent widget, so the menu bar's height does not enter into
        // these coordinates.
        QWidget *w = window->centralWidget()->findChild<QWidget *>(name);
        QVERIFY(w);
        QCOMPARE(w->geometry(), geometry);
        if (auto *b = qobject_cast<QPushButton *>(w))
            QCOMPARE(b->text(), text);
    }

    void fixedWindowOfTheGivenSize()
    {
        QCOMPARE(window->centralWidget()->size(), QSize(374, 503));
        // Equal minimum and maximum sizes are what make the window fixed. The given 374 by 503 is
        // the form alone; the menu bar and the status bar add their heights on top, as the next
        // check counts.
        QCOMPARE(window->minimumSize(), window->maximumSize());
        QCOMPARE(window->size().height(),
                 503 + window->menuBar()->height() + window->statusBar()->height());
        QVERIFY(!(window->windowFlags() & Qt::WindowMaximizeButtonHint));
        QVERIFY(window->windowFlags() & Qt::WindowMinimizeButtonHint);
        QCOMPARE(window->centralWidget()->palette().color(QPalette::Window), QColor(0, 128, 0));
        QCOMPARE(grid()->font().pointSize(), 9);
        // The columns: 990 and 1030 twips for date and description, the rest
        // sharing what is left so all five show in the grid; where the fonts
        // here need a few pixels more, 内訳 gives them up.
        QCOMPARE(grid()->columnWidth(ColDate), 66);
        // At 15 twips to the pixel, 990 twips are 66 pixels and 1030 are 68.67, rounded to 69. The
        // description column may therefore lose at most 9 pixels to the others before this fails.
        QVERIFY(grid()->columnWidth(ColDetail) <= 69 && grid()->columnWidth(ColDetail) >= 60);
        int total = 0;
        for (int c = 0; c < 5; ++c)
            total += grid()->columnWidth(c);
        QVERIFY(total <= grid()->viewport()->width());
        QVERIFY(grid()->columnWidth(ColPayment) >=
                grid()->horizontalHeader()->fontMetrics().horizontalAdvance(u"支払金額"_s));
        QCOMPARE(grid()->verticalHeader()->sectionResizeMode(0), QHeaderView::Fixed);
        QCOMPARE(grid()->editTriggers(), QAbstractItemView::NoEditTriggers);
    }

    // A long ledger brings the vertical scroll bar; the five columns still fit
    // beside it, with no horizontal bar for a few pixels.
    void longLedgerFitsBesideTheScrollBar()
    {
        QList<QStringList> rows;
        // The day is i % 28 + 1, padded to two digits: i = 1 gives 02, i = 27 gives 28 and i = 28
        // starts again at 01. It stays between 1 and 28, so every date is valid. The wide amounts
        // put the columns under pressure.
        for (int i = 1; i <= 40; ++i)
            rows.append({u"2026/12/%1"_s.arg(i % 28 + 1, 2, 10, QLatin1Char('0')), u"1,234,567"_s,
                         u""_s, u"ジュース"_s, u"-1234567"_s});
        samples::appendRows(window->table(), rows);
        // The scroll bar may appear only after the event loop has run, so this waits for it.
        // Measuring the columns earlier could compare them with a viewport that is still at its
        // full width.
        QTRY_VERIFY(grid()->verticalScrollBar()->isVisible());
        int total = 0;
        for (int c = 0; c < 5; ++c)
            total += grid()->columnWidth(c);
        QVERIFY2(total <= grid()->viewport()->width(),
                 qPrintable(u"%1 > %2"_s.arg(total).arg(grid()->viewport()->width())));
        QCOMPARE(grid()->horizontalScrollBar()->maximum(), 0);
        QCOMPARE(grid()->columnWidth(ColDate), 66);
    }

    void menus_data()
    {
        QTest::addColumn<QString>("menu");
        QTest::addColumn<QString>("menuTitle");
        QTest::addColumn<QStringList>("items"); // objectName|text|shortcut
        // The items stand in menu order and the order is part of the test. Each string needs both
        // bars even where there is no shortcut: splitting keeps the empty last part, and menus
        // reads parts 0, 1 and 2 without checking how many there are. A text of "-" marks a
        // separator.
        QTest::newRow("file") << u"mnuFile"_s << u"ﾌｧｲﾙ(&F)"_s
                              << QStringList{u"mnuNew|新規作成(&N)|Ctrl+N"_s,
                                             u"mnuOpen|開く(&O)|Ctrl+O"_s,
                                             u"mnuRecentFiles|最近使ったファイル(&R)|"_s,
                                             u"mnuOpenBackup|バックアップから開く(&B)...|"_s,
                                             u"mnuClose|閉じる(&C)|Ctrl+C"_s,
                                             u"mnuBar|-|"_s,
                                             u"mnuSave|上書き保存(&S)|Ctrl+S"_s,
                                             u"mnuUpdate|名前を付けて保存(&A)|Ctrl+A"_s,
                                             u"mnuBarPrint|-|"_s,
                                             u"mnuPrint|印刷(&P)...|Ctrl+P"_s,
                                             u"mnuPrintPreview|印刷プレビュー(&V)...|"_s,
                                             u"mnuExportPdf|PDFに書き出す(&D)...|"_s,
                                             u"mnuExportCsv|CSVに書き出す(&E)...|"_s,
                                             u"mnuImportCsv|CSVから読み込む(&I)...|"_s,
                                             u"mnuBarPreferences|-|"_s,
                                             u"mnuPreferences|設定(&T)...|Ctrl+,"_s,
                                             u"mnuBar2|-|"_s,
                                             u"mnuExit|終了(&X)|Ctrl+X"_s};
        QTest::newRow("data") << u"mnuData"_s << u"データ編集(&D)"_s
                              << QStringList{u"mnuAdd|追加|F1"_s,
                                             u"mnuDelete|削除|F2"_s,
                                             u"mnuEdit|修正|F3"_s,
                                             u"mnuBar4|-|"_s,
                                             u"mnuUndo|元に戻す(&U)|Ctrl+Z"_s,
                                             u"mnuRedo|やり直し(&R)|Ctrl+Y"_s,
                                             u"mnuBar6|-|"_s,
                                             u"mnuMonthly|月ごとの集計(&M)...|F7"_s,
                                             u"mnuWalletCount|財布の中を数える(&W)...|"_s,
                                             u"mnuBar7|-|"_s,
                                             u"mnuFind|検索(&F)...|Ctrl+F"_s,
                                             u"mnuFindNext|次を検索(&N)|Ctrl+G"_s,
                                             u"mnuFindPrevious|前を検索(&P)|Ctrl+Shift+G"_s};
        QTest::newRow("help") << u"mnuHelp"_s << u"ﾍﾙﾌﾟ(&H)"_s
                              << QStringList{u"mnuHowtoAdd|追加に関する注意点|F4"_s,
                                             u"mnuHowtoDel|削除の仕方と注意点|F5"_s,
                                             u"mnuHowtoEdt|修正の仕方と注意点|F6"_s,
                                             u"mnuHowtoMore|そのほかの機能と注意点|F8"_s,
                                             u"mnuBar3|-|"_s,
                                             u"mnuVer|ﾊﾞｰｼﾞｮﾝ情報(&A)|"_s};
    }
    void menus()
    {
        QFETCH(QString, menu);
        QFETCH(QString, menuTitle);
        QFETCH(QStringList, items);
        const QList<QAction *> bar = window->menuBar()->actions();
        QCOMPARE(bar.size(), 3);
        auto *m = window->findChild<QMenu *>(menu);
        QVERIFY(m);
        QCOMPARE(m->title(), menuTitle);
        // Ties the menu to its place in the bar: mnuFile must be at 0, mnuData at 1, and the
        // remaining one, mnuHelp, at 2. A fourth data row would need this expression extended as
        // well as the count of 3 above.
        QCOMPARE(bar.at(menu == u"mnuFile"_s ? 0 : menu == u"mnuData"_s ? 1 : 2), m->menuAction());
        const QList<QAction *> actions = m->actions();
        // Comparing the sizes first keeps the index in the loop valid for both lists and makes an
        // added item fail here until it is entered in menus_data.
        QCOMPARE(actions.size(), items.size());
        for (int i = 0; i < items.size(); ++i) {
            const QStringList parts = items.at(i).split(u'|');
            QAction *a = actions.at(i);
            QCOMPARE(a->objectName(), parts.at(0));
            QCOMPARE(a->isSeparator(), parts.at(1) == u"-"_s);
            // A separator is a plain line: a text would be drawn beside it.
            QCOMPARE(a->text(), a->isSeparator() ? QString() : parts.at(1));
            // An item without a shortcut has an empty third part, which becomes an empty key
            // sequence, so a shortcut given to it by mistake fails too.
            QCOMPARE(a->shortcut(), QKeySequence(parts.at(2)));
        }
    }

    // Every key of the window runs one item, and within a menu every access
    // key chooses one item, also with the items added beside the given ones.
    void keysAreUnique()
    {
        // One table serves the whole window, because a key used by two enabled actions of a window
        // is ambiguous in Qt and triggers neither. It goes through shortcuts() and not shortcut(),
        // so an action's alternative keys are counted as well.
        QHash<QKeySequence, QString> shortcuts;
        for (QAction *a : window->findChildren<QAction *>()) {
            for (const QKeySequence &key : a->shortcuts()) {
                QVERIFY2(!shortcuts.contains(key),
                         qPrintable(key.toString() + u" "_s + a->objectName() + u" "_s +
                                    shortcuts.value(key)));
                shortcuts.insert(key, a->objectName());
            }
        }
        for (QMenu *menu : window->menuBar()->findChildren<QMenu *>()) {
            // Starts anew for each menu, since an access key has to be unique only among the items
            // shown together.
            QHash<QChar, QString> accessKeys;
            for (QAction *a : menu->actions()) {
                const qsizetype amp = a->text().indexOf(u'&');
                // Items such as 追加 have no ampersand and so no access key; an ampersand at the
                // very end has no letter after it to read.
                if (amp < 0 || amp + 1 >= a->text().size())
                    continue;
                // Access keys ignore case, so &n and &N would clash. For 新規作成(&N) the character
                // taken is N.
                const QChar key = a->text().at(amp + 1).toUpper();
                QVERIFY2(!accessKeys.contains(key),
                         qPrintable(menu->objectName() + u": "_s + a->text() + u" / "_s +
                                    accessKeys.value(key)));
                accessKeys.insert(key, a->text());
            }
        }
    }

    // With the grid focused, the window's shortcuts win over the grid's own
    // keys: Ctrl+A is Save As, not select-all; Ctrl+C is Close, not copy.
    void shortcutsWinInTheGrid_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("action");
        const int ctrl = int(Qt::ControlModifier);
        QTest::newRow("Ctrl+N") << int(Qt::Key_N) << ctrl << u"mnuNew"_s;
        QTest::newRow("Ctrl+O") << int(Qt::Key_O) << ctrl << u"mnuOpen"_s;
        QTest::newRow("Ctrl+C") << int(Qt::Key_C) << ctrl << u"mnuClose"_s;
        QTest::newRow("Ctrl+S") << int(Qt::Key_S) << ctrl << u"mnuSave"_s;
        QTest::newRow("Ctrl+A") << int(Qt::Key_A) << ctrl << u"mnuUpdate"_s;
        QTest::newRow("Ctrl+X") << int(Qt::Key_X) << ctrl << u"mnuExit"_s;
        QTest::newRow("F1") << int(Qt::Key_F1) << 0 << u"mnuAdd"_s;
        QTest::newRow("F2") << int(Qt::Key_F2) << 0 << u"mnuDelete"_s;
        QTest::newRow("F3") << int(Qt::Key_F3) << 0 << u"mnuEdit"_s;
        QTest::newRow("F4") << int(Qt::Key_F4) << 0 << u"mnuHowtoAdd"_s;
        QTest::newRow("F5") << int(Qt::Key_F5) << 0 << u"mnuHowtoDel"_s;
        QTest::newRow("F6") << int(Qt::Key_F6) << 0 << u"mnuHowtoEdt"_s;
        QTest::newRow("F7") << int(Qt::Key_F7) << 0 << u"mnuMonthly"_s;
        QTest::newRow("F8") << int(Qt::Key_F8) << 0 << u"mnuHowtoMore"_s;
    }
    void shortcutsWinInTheGrid()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, action);
        addThreeRows();
        grid()->setFocus();
        // Selects a single cell, so that a select-all by the grid would visibly change the
        // selection taken just below.
        clickCell(1, 1);
        QCOMPARE(focusName(), u"MSFlexGrid1"_s);
        const QItemSelection before = grid()->selectionModel()->selection();

        // The local variable from QFETCH hides the fixture's method of the same name, hence the
        // explicit this.
        QAction *a = this->action(action);
        QVERIFY(a);
        QSignalSpy triggered(a, &QAction::triggered);
        // Whatever the command opens is closed again.
        const auto answer2 = answerNextModal([](QWidget *modal) { modal->close(); });
        // Both kinds of answer are prepared for every row, since the rows share this code: the
        // lambda closes an ordinary modal window, and the seam cancels a file dialog. A row that
        // needs neither simply leaves them unused, and cleanup resets the seam.
        FileDialogSeam::setNextCancel();
        QTest::keyClick(grid(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(triggered.count(), 1);
        // Compared for Ctrl+A alone, the key whose meaning in the grid is to select everything.
        // The count of 1 above shows the action ran; this shows the grid did not act on the key as
        // well.
        if (action == u"mnuUpdate"_s)
            QCOMPARE(grid()->selectionModel()->selection(), before);
    }

    void helpItemsOpenTheirTopics_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("file");
        QTest::newRow("add") << u"mnuHowtoAdd"_s << u"ADD.HLP"_s;
        QTest::newRow("delete") << u"mnuHowtoDel"_s << u"DEL.HLP"_s;
        QTest::newRow("correct") << u"mnuHowtoEdt"_s << u"REED.HLP"_s;
        QTest::newRow("more") << u"mnuHowtoMore"_s << u"MORE.HLP"_s;
    }
    void helpItemsOpenTheirTopics()
    {
        QFETCH(QString, action);
        QFETCH(QString, file);
        // The test program's folder holds no help files: the topic's missing
        // file is named in the message, which shows the handler asked for it.
        SeenBox box;
        const auto answer3 = answerNextMessageBox(box, QMessageBox::Ok);
        this->action(action)->trigger();
        QVERIFY(box.seen);
        QVERIFY2(box.text.contains(file), qPrintable(box.text));
    }

    void gridKeys_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<QString>("expected"); // objectName of the modal or message text
        // Each of the three editing keys is tried with every one of these modifiers and must do
        // the same each time. The ledger is empty in this test, so Delete and Return can be told
        // apart by their messages that there is no row to work on.
        const QList<QPair<QString, int>> mods = {{u"plain"_s, 0},
                                                 {u"Shift"_s, int(Qt::ShiftModifier)},
                                                 {u"Ctrl"_s, int(Qt::ControlModifier)},
                                                 {u"Alt"_s, int(Qt::AltModifier)}};
        for (const auto &[label, m] : mods) {
            QTest::addRow("Insert %s", qPrintable(label)) << int(Qt::Key_Insert) << m << u"編集"_s;
            QTest::addRow("Delete %s", qPrintable(label))
                << int(Qt::Key_Delete) << m << u"削除できる行がありません"_s;
            QTest::addRow("Return %s", qPrintable(label))
                << int(Qt::Key_Return) << m << u"修正できる行がありません"_s;
        }
        QTest::newRow("keypad Enter")
            << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << u"修正できる行がありません"_s;
        QTest::newRow("Space runs nothing") << int(Qt::Key_Space) << 0 << QString();
        // Not modal: the window 月ごとの集計 opens beside the ledger.
        QTest::newRow("F7 opens the monthly totals") << int(Qt::Key_F7) << 0 << u"月ごとの集計"_s;
    }
    void gridKeys()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(QString, expected);
        grid()->setFocus();
        QString seen;
        // Reports a message box by its text and any other modal window by its object name, so that
        // one string is enough to compare with the expected column.
        const auto answer4 = answerNextModal([&seen](QWidget *modal) {
            auto *box = qobject_cast<QMessageBox *>(modal);
            seen = box ? box->text() : modal->objectName();
            modal->close();
        });
        // Message boxes answer through the seam; other modals through the timer.
        MessageBoxSeam::reset();
        MessageBoxSeam::setNextAnswer(MessageAnswer::Ok);
        QTest::keyClick(grid(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        // Copied before the reset, so the list is still there to be read afterwards. The reset
        // comes ahead of the checks because a failing check leaves the function at once and would
        // otherwise leave the seam's state to the next test.
        const auto boxes = MessageBoxSeam::shown();
        MessageBoxSeam::reset();
        if (!boxes.isEmpty())
            seen = boxes.constFirst().text;
        // The monthly totals open without blocking, so neither the lambda nor the seam sees them
        // and the window has to be asked for. Requiring seen to be empty first rules out that the
        // same key also opened a dialog.
        if (QWidget *monthly = window->monthlyTotalsWindow(); monthly && monthly->isVisible()) {
            QVERIFY(seen.isEmpty());
            seen = monthly->objectName();
        }
        if (expected.isEmpty())
            QVERIFY(seen.isEmpty());
        else
            QCOMPARE(seen, expected);
    }

    void addAcceptedThroughTheRealDialog()
    {
        // The two payments leave a gap between 1 and 20 August. The entry dated the 15th must land
        // between them, at table row 2 and model row 1.
        addRows({{QDate(2003, 8, 1), false, u"100"_s, u"a"_s},
                 {QDate(2003, 8, 20), false, u"100"_s, u"c"_s}});
        const auto answer5 = answerNextModal([](QWidget *modal) {
            QCOMPARE(modal->objectName(), u"編集"_s);
            QCOMPARE(modal->findChild<QDateEdit *>(u"DTPicker1"_s)->date(), QDate::currentDate());
            modal->findChild<QDateEdit *>(u"DTPicker1"_s)->setDate(QDate(2003, 8, 15));
            QTest::mouseClick(modal->findChild<QRadioButton *>(u"In"_s), Qt::LeftButton);
            // Typed key by key with the thousands comma, which stays in the deposit cell as
            // entered. The balance is computed without it: -100 + 1200 gives 1100, written plain.
            QTest::keyClicks(modal->findChild<QLineEdit *>(u"txtMoney"_s), u"1,200"_s);
            modal->findChild<QLineEdit *>(u"txtExpression"_s)->setText(u"おこづかい"_s);
            QTest::keyClick(modal->findChild<QLineEdit *>(u"txtExpression"_s), Qt::Key_Return);
        });
        QTest::mouseClick(button(u"EditButton"_s), Qt::LeftButton);
        // The header, the two posted payments and the new deposit make four.
        QCOMPARE(window->table().Rows(), 4);
        QCOMPARE(window->table().TextMatrix(2, ColDate), u"2003/08/15"_s);
        QCOMPARE(window->table().TextMatrix(2, ColDeposit), u"1,200"_s);
        QCOMPARE(window->table().TextMatrix(2, ColBalance), u"1100"_s);
        QCOMPARE(grid()->model()->index(1, ColDetail).data().toString(), u"おこづかい"_s);
        QVERIFY(!QApplication::activeModalWidget());
    }

    void refusedForSizeReturnsToTheDialog_data()
    {
        QTest::addColumn<bool>("correct");
        QTest::newRow("add") << false;
        QTest::newRow("correct") << true;
    }
    // The sums would pass 2,147,483,647: the refusal is shown over the dialog,
    // which keeps what was typed with the focus on the amount.
    void refusedForSizeReturnsToTheDialog()
    {
        QFETCH(bool, correct);
        // Leaves room for only 647 more before the limit is reached. The first amount tried,
        // 3000000000, is beyond it on its own.
        addRows({{QDate(2003, 8, 1), true, u"2147483000"_s, u"a"_s},
                 {QDate(2003, 8, 2), false, u"10"_s, u"b"_s}});
        // Puts the cursor on table row 2, the entry "b", which is the one mnuEdit will correct.
        // Adding goes by the date and not by this row.
        window->table().setSelection(2, 0, 2, 0);
        MessageBoxSeam::reset();
        MessageBoxSeam::setNextAnswer(MessageAnswer::Ok);
        // A failed check returns early, so the guard is what makes sure the recorded boxes and any
        // unused answer are dropped on every way out.
        auto cleanSeam = qScopeGuard([] { MessageBoxSeam::reset(); });
        bool stayed = false;
        const auto answer = answerNextModal([&stayed](QWidget *modal) {
            // Where the focus is tells only once the dialog is the active window.
            QVERIFY(QTest::qWaitForWindowActive(modal));
            auto *money = modal->findChild<QLineEdit *>(u"txtMoney"_s);
            auto *detail = modal->findChild<QLineEdit *>(u"txtExpression"_s);
            modal->findChild<QDateEdit *>(u"DTPicker1"_s)->setDate(QDate(2003, 8, 15));
            QTest::mouseClick(modal->findChild<QRadioButton *>(u"In"_s), Qt::LeftButton);
            money->setText(u"3000000000"_s);
            detail->setText(u"お年玉"_s);
            QTest::keyClick(detail, Qt::Key_Return);
            // Gathered into one flag and checked after the dialog has closed. A failing check at
            // this point would leave the lambda with the dialog still open, before the second
            // amount is entered.
            stayed = modal->isVisible() && money->text() == u"3000000000"_s &&
                     detail->text() == u"お年玉"_s &&
                     modal->findChild<QDateEdit *>(u"DTPicker1"_s)->date() == QDate(2003, 8, 15) &&
                     modal->findChild<QRadioButton *>(u"In"_s)->isChecked() &&
                     modal->focusWidget() == money;
            // 600 fits in both cases. Added beside the payment of 10 the balance becomes
            // 2147483590; in place of it, 2147483600, which is 47 below the limit.
            money->setText(u"600"_s);
            QTest::keyClick(money, Qt::Key_Return);
        });
        action(correct ? u"mnuEdit"_s : u"mnuAdd"_s)->trigger();
        QVERIFY(stayed);
        // Exactly one box: the first amount was refused and the second went through without a
        // message.
        QCOMPARE(MessageBoxSeam::shown().size(), 1);
        // Only the first line of the message is compared, so the lines after it can change without
        // touching this test.
        QCOMPARE(MessageBoxSeam::shown().at(0).text.section(u'\n', 0, 0),
                 u"金額が大きすぎるため、この操作はできません。"_s);
        // A correction replaces "b" where an addition keeps it. Dated 15 August, the entry comes
        // last either way.
        QCOMPARE(details(), correct ? (QStringList{u"a"_s, u"お年玉"_s})
                                    : (QStringList{u"a"_s, u"b"_s, u"お年玉"_s}));
        QVERIFY(!QApplication::activeModalWidget());
    }

    // Alt+I chooses 収入 at once: an Enter right after it posts a deposit.
    void altIThenEnterPostsADeposit()
    {
        const auto answer = answerNextModal([](QWidget *modal) {
            // The keys go to the dialog's focus once it is the active window.
            QVERIFY(QTest::qWaitForWindowActive(modal));
            modal->findChild<QLineEdit *>(u"txtMoney"_s)->setText(u"700"_s);
            modal->findChild<QLineEdit *>(u"txtExpression"_s)->setText(u"お小遣い"_s);
            // Shortcuts reach only the active window.
            QApplication::setActiveWindow(modal);
            if (!QTest::qWaitForWindowActive(modal))
                modal->close();
            // The shortcut goes to the dialog as a whole, while Return goes to whichever field has
            // the focus after it. No click on the radio button comes in between, so the deposit
            // depends on the shortcut alone.
            QTest::keyClick(modal, Qt::Key_I, Qt::AltModifier);
            QTest::keyClick(modal->focusWidget(), Qt::Key_Return);
        });
        action(u"mnuAdd"_s)->trigger();
        QCOMPARE(window->table().Rows(), 2);
        QCOMPARE(window->table().TextMatrix(1, ColDeposit), u"700"_s);
        // The empty payment cell matters as much as the 700 beside it: it shows that the entry was
        // not posted as a payment.
        QVERIFY(window->table().TextMatrix(1, ColPayment).isEmpty());
    }

    void addCancelledChangesNothing()
    {
        addThreeRows();
        const QStringList before = details();
        const auto answer6 = answerNextModal([](QWidget *modal) {
            // The amount and the description are filled in properly, so it is the cancel button
            // and not a missing value that keeps the entry out of the ledger. Command2 is looked
            // up from the dialog, as the main window has a button of that name too.
            modal->findChild<QLineEdit *>(u"txtMoney"_s)->setText(u"5"_s);
            modal->findChild<QLineEdit *>(u"txtExpression"_s)->setText(u"x"_s);
            QTest::mouseClick(modal->findChild<QPushButton *>(u"Command2"_s), Qt::LeftButton);
        });
        action(u"mnuAdd"_s)->trigger();
        QCOMPARE(details(), before);
    }

    void deleteConfirmedRemovesTheSelectedBlock_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        // The numbers are model rows and the labels table rows, one higher: 3 and 1 stand for rows
        // 4 and 2. Both directions must delete the same block, though the cursor sits at opposite
        // ends of it.
        QTest::newRow("upwards from row 4 to row 2") << 3 << 1;
        QTest::newRow("downwards from row 2 to row 4") << 1 << 3;
    }
    void deleteConfirmedRemovesTheSelectedBlock()
    {
        QFETCH(int, from);
        QFETCH(int, to);
        addThreeRows();
        clickCell(from, 2);
        clickCell(to, 4, Qt::ShiftModifier);
        // Where the selection started is the cursor, the other end RowSel.
        QCOMPARE(window->table().Row(), from + 1);
        QCOMPARE(window->table().Col(), 2);
        QCOMPARE(window->table().RowSel(), to + 1);
        QCOMPARE(window->table().ColSel(), 4);

        SeenBox box;
        const auto answer7 = answerNextMessageBox(box, QMessageBox::Ok);
        QTest::mouseClick(button(u"DeleteBtn"_s), Qt::LeftButton);
        QCOMPARE(box.text, u"削除しても良いですか？"_s);
        QCOMPARE(box.title, u"確認"_s);
        QCOMPARE(box.icon, QMessageBox::Question);
        QCOMPARE(box.buttons, QMessageBox::Ok | QMessageBox::Cancel);
        QCOMPARE(box.defaultButton, QMessageBox::Ok);
        // The selection spans only columns 2 to 4, yet whole entries go: b, c and d disappear and
        // "a" keeps its balance of 500.
        QCOMPARE(details(), QStringList{u"a"_s});
        QCOMPARE(window->table().TextMatrix(1, ColBalance), u"500"_s);
    }

    void deleteCancelledChangesNothing_data()
    {
        QTest::addColumn<int>("press"); // NoButton: Escape
        // The escape row passes NoButton because no button is pressed there; both ways of
        // declining must leave all four entries.
        QTest::newRow("cancel button") << int(QMessageBox::Cancel);
        QTest::newRow("escape") << int(QMessageBox::NoButton);
    }
    void deleteCancelledChangesNothing()
    {
        QFETCH(int, press);
        addThreeRows();
        clickCell(1, 0);
        SeenBox box;
        const auto answer8 = answerNextMessageBox(box, QMessageBox::StandardButton(press));
        action(u"mnuDelete"_s)->trigger();
        QVERIFY(box.seen);
        QCOMPARE(details(), (QStringList{u"a"_s, u"b"_s, u"c"_s, u"d"_s}));
    }

    void messageButtonsReadInJapanese()
    {
        QString ok, cancel;
        const auto answer9 = answerNextModal([&ok, &cancel](QWidget *modal) {
            auto *box = qobject_cast<QMessageBox *>(modal);
            ok = box->button(QMessageBox::Ok)->text();
            cancel = box->button(QMessageBox::Cancel)->text();
            box->button(QMessageBox::Ok)->click();
        });
        // Blocks until the lambda clicks OK, so both captions are filled in by the time they are
        // compared. The real box is used here, since the seam would show no buttons to read.
        QCOMPARE(
            window->showMessage(u"t"_s, u"確認"_s, MessageIcon::Question, MessageButtons::OkCancel),
            MessageAnswer::Ok);
        QCOMPARE(ok, u"OK"_s);
        // Looks for the word inside the caption and not for an exact match, which leaves room for
        // an access key beside it.
        QVERIFY2(cancel.contains(u"キャンセル"_s), qPrintable(cancel));
    }

    void correctThroughTheRealDialog()
    {
        addThreeRows();
        clickCell(0, 3); // the deposit of 500 on 2003/08/01
        const auto answer10 = answerNextModal([](QWidget *modal) {
            QCOMPARE(modal->findChild<QDateEdit *>(u"DTPicker1"_s)->date(), QDate(2003, 8, 1));
            QVERIFY(modal->findChild<QRadioButton *>(u"In"_s)->isChecked());
            QCOMPARE(modal->findChild<QLineEdit *>(u"txtMoney"_s)->text(), u"500"_s);
            QCOMPARE(modal->findChild<QLineEdit *>(u"txtExpression"_s)->text(), u"a"_s);
            // Moves the deposit of 500 from the first day to the third, where "c" already stands.
            // An entry changed to a date that is taken goes behind the entries of that date.
            modal->findChild<QDateEdit *>(u"DTPicker1"_s)->setDate(QDate(2003, 8, 3));
            QTest::mouseClick(modal->findChild<QPushButton *>(u"Kinyu"_s), Qt::LeftButton);
        });
        QTest::keyClick(grid(), Qt::Key_Return);
        // Moved below the other entry of 2003/08/03, balances recomputed.
        QCOMPARE(details(), (QStringList{u"b"_s, u"c"_s, u"a"_s, u"d"_s}));
        // With the deposit gone from the top the balances run -300, -500, 0 and -100. The last one
        // is the same as before the correction, because only the order of the entries changed.
        QCOMPARE(window->table().TextMatrix(1, ColBalance), u"-300"_s);
        QCOMPARE(window->table().TextMatrix(4, ColBalance), u"-100"_s);
    }

    void programCursorShowsInTheView()
    {
        addThreeRows();
        clickCell(2, 2);
        // Row 0 is the header, which the view has no index for. The earlier click gave the view a
        // selection and a current cell, so this checks that both are really cleared.
        window->table().setSelection(0, 0, 0, 0);
        QVERIFY(grid()->selectionModel()->selectedIndexes().isEmpty());
        QVERIFY(!grid()->selectionModel()->currentIndex().isValid());

        // Rows 2 to 3 and columns 1 to 2 make four cells. The view's current cell is the far end
        // of the block: table row 3 is model row 2, in column 2. The table's own cursor stays at
        // the starting end, row 2.
        window->table().setSelection(2, 1, 3, 2);
        const QModelIndexList selected = grid()->selectionModel()->selectedIndexes();
        QCOMPARE(selected.size(), 4);
        QCOMPARE(grid()->selectionModel()->currentIndex(), grid()->model()->index(2, 2));
        // The view's picture of the cursor goes back unchanged.
        QCOMPARE(window->table().Row(), 2);
        QCOMPARE(window->table().RowSel(), 3);
    }

    void cursorStaysInStepWhenRowsComeAndGo()
    {
        addThreeRows();
        clickCell(2, 0); // table row 3, "c"
        // Dated before all the others, the entry goes in at the top and pushes "c" down to table
        // row 4. Row 3 now holds "b". Qt's selection would by itself move along with "c", so the
        // view has to be brought back to the table's row.
        addRows({{QDate(2003, 7, 1), false, u"1"_s, u"first"_s}});
        // The table keeps its cursor index; the view shows that same row.
        QCOMPARE(window->table().Row(), 3);
        QCOMPARE(grid()->selectionModel()->currentIndex().row(), 2);
        QCOMPARE(grid()->selectionModel()->selectedIndexes().size(), 1);
    }

    void postingIntoAFullViewNeedsNoReset()
    {
        QList<std::array<QString, 5>> rows;
        rows.reserve(MaxDataRows - 1);
        // Fills all but one of the rows allowed, each a payment of 1, so the balance of row i is
        // -(i + 1). The balances are written out here because the rows are appended ready made and
        // not posted one by one.
        for (int i = 0; i < MaxDataRows - 1; ++i)
            rows.append({u"2003/08/01"_s, u"1"_s, QString(), u"x"_s, QString::number(-(i + 1))});
        window->table().appendRows(rows);
        QCOMPARE(grid()->model()->rowCount(), MaxDataRows - 1);
        // Watches the model during the posting and reports broken row signals or indexes as
        // failures of this test.
        QAbstractItemModelTester tester(grid()->model(),
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy reset(grid()->model(), &QAbstractItemModel::modelReset);
        QSignalSpy inserted(grid()->model(), &QAbstractItemModel::rowsInserted);

        addRows({{QDate(2003, 7, 1), true, u"10"_s, u"new"_s}});
        // A reset would make the view drop its selection and lay out everything again, which is
        // costly at this length. One rowsInserted must be enough for the new entry.
        QCOMPARE(reset.count(), 0);
        QCOMPARE(inserted.count(), 1);
        QCOMPARE(grid()->model()->rowCount(), MaxDataRows);
        QCOMPARE(grid()->model()->index(0, ColDetail).data().toString(), u"new"_s);
        // Every balance below the new deposit rises by 10. The last one was -32766 and becomes
        // -32756, so the change has to reach the very end of the ledger.
        QCOMPARE(grid()->model()->index(MaxDataRows - 1, ColBalance).data().toString(),
                 u"-32756"_s);
        grid()->scrollToBottom();
        QCoreApplication::processEvents();
        // The last row in view, whole (the grid scrolls by whole rows).
        const QRect last = grid()->visualRect(grid()->model()->index(MaxDataRows - 1, 0));
        // Both edges are checked, because a row cut off at the bottom would still count as
        // visible.
        QVERIFY(last.top() >= 0);
        QVERIFY(last.bottom() < grid()->viewport()->height());
    }

    void reloadStartsAfresh()
    {
        addThreeRows();
        // The file name is set in the document and in the window, so that the reload has something
        // to clear.
        window->document().setCurrentFile(u"/tmp/a.m&m"_s);
        window->SetFileName(u"/tmp/a.m&m"_s);
        // Moves the window into the corner first; otherwise it might already be centred, and the
        // position checks below would prove nothing.
        window->move(0, 0);
        window->reload();
        QCOMPARE(window->table().Rows(), 1);
        QCOMPARE(grid()->model()->rowCount(), 0);
        QCOMPARE(window->caption(), u"ホロミ式のポコリ帳"_s);
        QVERIFY(window->FileName().isEmpty());
        QCOMPARE(window->document().DataRowCount, 0);
        // The header texts live in table row 0, so emptying the table must leave them in place or
        // put them back.
        QCOMPARE(window->table().TextMatrix(0, ColBalance), u"差引残高"_s);
        QVERIFY(window->isVisible());
        const QRect screen = window->screen()->availableGeometry();
        // One pixel of tolerance, since the centre of a rectangle with an even width or height is
        // rounded.
        QVERIFY(qAbs(window->frameGeometry().center().x() - screen.center().x()) <= 1);
        QVERIFY(qAbs(window->frameGeometry().center().y() - screen.center().y()) <= 1);
    }

    void fileDialogs_data()
    {
        QTest::addColumn<bool>("save");
        QTest::newRow("open") << false;
        QTest::newRow("save") << true;
    }
    void fileDialogs()
    {
        QFETCH(bool, save);
        QTemporaryDir dir;
        const QString existing = dir.filePath(u"家計.m&m"_s);
        QFile f(existing);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        window->SetFileName(existing);

        // For saving, the chosen name has no extension. It must come back exactly as chosen, which
        // together with the empty default suffix shows that nothing is appended on the way.
        const QString chosen = save ? dir.filePath(u"new"_s) : existing;
        FileDialogSeam::setNextAnswer(chosen);
        const auto path = save ? window->showSaveDialog() : window->showOpenDialog();
        QCOMPARE(FileDialogSeam::shown().size(), 1);
        const FileDialogSeam::Shown shown = FileDialogSeam::shown().at(0);
        QCOMPARE(shown.file, existing);
        QCOMPARE(shown.folder, QDir(dir.path()).absolutePath());
        QCOMPARE(shown.nameFilters, QStringList{u"ﾃﾞｰﾀﾌｧｲﾙ(*.m&m)"_s});
        QCOMPARE(shown.acceptMode, save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        QCOMPARE(shown.fileMode, save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
        if (save)
            QVERIFY(shown.confirmsOverwrite);
        QVERIFY(shown.defaultSuffix.isEmpty());
        QCOMPARE(path, std::optional<QString>(chosen));
        QCOMPARE(window->FileName(), chosen);

        // The second round is cancelled: the result is empty, the dialog was really shown, as the
        // count of 2 tells, and the window keeps the name chosen in the first round.
        FileDialogSeam::setNextCancel();
        QVERIFY(!(save ? window->showSaveDialog() : window->showOpenDialog()));
        QCOMPARE(FileDialogSeam::shown().size(), 2);
        QCOMPARE(window->FileName(), chosen);
    }

    void fileDialogsStartWhereTheUserWas_data()
    {
        QTest::addColumn<bool>("afterReload");
        QTest::newRow("no file yet: the home folder") << false;
        QTest::newRow("after a reload: the last file's folder") << true;
    }
    void fileDialogsStartWhereTheUserWas()
    {
        QFETCH(bool, afterReload);
        QTemporaryDir home, data;
        const QByteArray oldHome = qgetenv("HOME");
        qputenv("HOME", home.path().toLocal8Bit());
        // The environment belongs to the whole process, so HOME is put back on every way out,
        // failed checks included. The guard is declared after the saved value and the temporary
        // folders and therefore runs before they are destroyed.
        const auto restoreHome = qScopeGuard([&oldHome] { qputenv("HOME", oldHome); });
        QVERIFY(QDir(data.path()).mkdir(u"月別"_s));
        QVERIFY(QDir(home.path()).mkdir(u"月別"_s));
        const QString existing = data.filePath(u"家計.m&m"_s);
        QFile f(existing);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        if (afterReload) {
            // Opening a file once is what gives the window a folder to remember. The reload then
            // clears the file name, so the next dialog must start in that folder with no file
            // filled in.
            FileDialogSeam::setNextAnswer(existing);
            QCOMPARE(window->showOpenDialog(), std::optional<QString>(existing));
            window->reload();
            QVERIFY(window->FileName().isEmpty());
        }
        FileDialogSeam::setNextCancel();
        QVERIFY(!window->showOpenDialog());
        // Two dialogs were shown if the first part ran, otherwise one; the last is the one
        // examined.
        QCOMPARE(FileDialogSeam::shown().size(), afterReload ? 2 : 1);
        const FileDialogSeam::Shown shown = FileDialogSeam::shown().constLast();
        QCOMPARE(shown.folder, QDir(afterReload ? data.path() : home.path()).absolutePath());
        QVERIFY(shown.file.isEmpty());

        // The dialog names the folders it lists in Japanese.
        QFileDialog dialog;
        setUpFileDialog(dialog, {});
        QVERIFY(dialog.iconProvider());
        // Asks for the type of one real folder and one real file, both created above, because the
        // provider is given paths on disk.
        QCOMPARE(dialog.iconProvider()->type(QFileInfo(home.filePath(u"月別"_s))), u"フォルダー"_s);
        QCOMPARE(dialog.iconProvider()->type(QFileInfo(existing)), u"ﾃﾞｰﾀﾌｧｲﾙ"_s);
    }

    // The desktop's chooser may stand in for a dialog, unless it has a check
    // box of the program's own, which only Qt's dialog can hold.
    void desktopChooserWhereItCanBe_data()
    {
        QTest::addColumn<QString>("optionText");
        QTest::addColumn<bool>("qtsOwn");
        QTest::newRow("a plain dialog") << QString() << false;
        QTest::newRow("a dialog with a check box") << u"費目の列を付ける(&K)"_s << true;
    }
    void desktopChooserWhereItCanBe()
    {
        QFETCH(QString, optionText);
        QFETCH(bool, qtsOwn);
        // The expected values hold for a run without this variable, so a test environment that
        // sets it is reported here and not as a puzzling mismatch below.
        QVERIFY(!qEnvironmentVariableIsSet("POKORI_QT_FILE_DIALOG"));
        FileDialogRequest request;
        request.optionText = optionText;
        QFileDialog dialog;
        setUpFileDialog(dialog, request);
        // The empty option text leaves the choice to the platform, while any text forces Qt's own
        // dialog.
        QCOMPARE(dialog.testOption(QFileDialog::DontUseNativeDialog), qtsOwn);
    }

    // Qt's dialog (where the desktop offers no chooser of its own) shows a
    // file's size whole: 「121 バイト」, not 「12…イト」.
    void qtsDialogShowsSizesWhole()
    {
        QFileDialog dialog;
        // The tree view searched for below is part of Qt's own dialog; a native chooser has no
        // such child widget.
        dialog.setOption(QFileDialog::DontUseNativeDialog);
        setUpFileDialog(dialog, {});
        auto *view = dialog.findChild<QTreeView *>(u"treeView"_s);
        QVERIFY(view);
        const QFontMetrics metrics = view->fontMetrics();
        const QLocale locale = QLocale::system();
        // These sizes give long texts: 1023 is the largest count still shown in bytes, and 1023 *
        // 1024 + 1000 = 1048552 is just short of 1048576, where the next unit begins. The column
        // must also leave twice the font height beside the text.
        for (const qint64 bytes : {qint64(121), qint64(1023), qint64(1023) * 1024 + 1000}) {
            const QString size = locale.formattedDataSize(bytes);
            QVERIFY2(view->header()->sectionSize(1) >=
                         metrics.horizontalAdvance(size) + 2 * metrics.height(),
                     qPrintable(size));
        }
    }

    void closeBoxSavesNothingAndAsksNothing()
    {
        addThreeRows();
        bool asked = false;
        // A question could come as a real modal window or through the message box seam, so both
        // are watched. The prepared answers keep the test from hanging should one appear.
        const auto answer13 = answerNextModal([&asked](QWidget *modal) {
            asked = true;
            modal->close();
        });
        MessageBoxSeam::setNextAnswer(MessageAnswer::Cancel);
        QVERIFY(window->close());
        // Read before the reset clears the record, and checked only after it, so a failure here
        // leaves nothing behind for the next test.
        const bool boxAsked = !MessageBoxSeam::shown().isEmpty();
        MessageBoxSeam::reset();
        QVERIFY(!boxAsked);
        QVERIFY(!asked);
        QVERIFY(!window->isVisible());
    }
};

// Creates the QApplication before the tests run, which is why initTestCase can already use qApp.
// The moc file is included below because a class with Q_OBJECT is defined in this source file and
// not in a header.
QTEST_MAIN(TestLedgerWindow)
#include "tst_ledger_window.moc"
