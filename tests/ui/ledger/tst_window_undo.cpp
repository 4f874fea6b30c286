/*
 * Drives a real ledger window through its menu actions, keys and close request, then reads the
 * table, the grid's selection and the recorded dialogs to see that undo and redo are wired up.
 * Tests put rows straight into the table, which leaves nothing to undo, and then make one change
 * through the menu. Answers to message boxes, file dialogs and modal windows have to be prepared
 * before the action that opens them, because the action returns only once they are answered. Those
 * prepared answers and the lists of what was shown outlive a window, so they are cleared between
 * tests.
 */
#include "files/ledger_backups.h"
#include "ledger/ledger_table.h"
#include "ledger/posting.h"
#include "ui/common/file_dialog.h"
#include "ui/common/message_box.h"
#include "ui/desktop/application_setup.h"
#include "ui/ledger/ledger_grid_view.h"
#include "ui/ledger/ledger_window.h"

#include "ledger/ledger_window_fixture.h"
#include "ledger_samples.h"
#include "modal_answer.h"

#include <QAction>
#include <QDateEdit>
#include <QDir>
#include <QLineEdit>
#include <QMessageBox>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace pokori;
using namespace Qt::StringLiterals;

// The real window's wiring of undo, redo and the close box question; what the
// commands do is tested with the fake window.
class TestWindowUndo : public QObject, LedgerWindowFixture {
    Q_OBJECT

    void addRows(int count)
    {
        // Table row n gets the detail "rn" and the date n - 1 days after 2003/08/01, since row 0
        // is the header. Tests can thus tell from the details alone which rows are left.
        QList<LedgerRow> rows;
        for (int i = 0; i < count; ++i)
            rows.append({dateText(QDate(2003, 8, 1).addDays(i)), u"1"_s, QString(),
                         u"r%1"_s.arg(i + 1), QString()});
        window->table().appendRows(rows);
    }
    // Delete of rows first .. last through the menu, confirmed.
    void deleteRows(int first, int last)
    {
        // Columns 0 to 4 are the full width of a row, so whole rows are selected.
        window->table().setSelection(first, 0, last, 4);
        MessageBoxSeam::setNextAnswer(MessageAnswer::Ok);
        action(u"mnuDelete"_s)->trigger();
        // Forgets the delete's own confirmation, so that a test counting the boxes shown
        // afterwards starts from zero.
        MessageBoxSeam::reset();
    }

private Q_SLOTS:
    void initTestCase() { prepareApplication(*qApp); }
    // Runs before each data row too, so each case starts with a fresh window and an empty history.
    void init() { showWindow(); }
    void cleanup()
    {
        MessageBoxSeam::reset();
        FileDialogSeam::reset();
        window.reset();
    }

    void itemsNameWhatTheyWouldDo()
    {
        QAction *undo = action(u"mnuUndo"_s), *redo = action(u"mnuRedo"_s);
        QVERIFY(!undo->isEnabled());
        QVERIFY(!redo->isEnabled());
        // The order counts: Qt treats the first shortcut as the primary one, the one a menu shows.
        QCOMPARE(redo->shortcuts(),
                 (QList<QKeySequence>{QKeySequence(u"Ctrl+Y"_s), QKeySequence(u"Ctrl+Shift+Z"_s)}));
        addRows(4);
        // Rows 2 to 4 are three rows, the number the menu text must give.
        deleteRows(2, 4);
        QVERIFY(undo->isEnabled());
        QCOMPARE(undo->text(), u"元に戻す(&U): 削除 (3行)"_s);
        QVERIFY(!redo->isEnabled());
        QCOMPARE(redo->text(), u"やり直し(&R)"_s);
        undo->trigger();
        QCOMPARE(details(), (QStringList{u"r1"_s, u"r2"_s, u"r3"_s, u"r4"_s}));
        // The delete was the only step in the history; the four added rows are not one, so a
        // single undo uses it up.
        QVERIFY(!undo->isEnabled());
        QCOMPARE(undo->text(), u"元に戻す(&U)"_s);
        QCOMPARE(redo->text(), u"やり直し(&R): 削除 (3行)"_s);
    }

    void keysUndoAndRedoInTheGrid_data()
    {
        // Key and modifiers travel as plain ints and are cast back to Qt's types when the key is
        // pressed.
        QTest::addColumn<int>("redoKey");
        QTest::addColumn<int>("redoModifiers");
        QTest::newRow("Ctrl+Y") << int(Qt::Key_Y) << int(Qt::ControlModifier);
        QTest::newRow("Ctrl+Shift+Z")
            << int(Qt::Key_Z) << int(Qt::ControlModifier | Qt::ShiftModifier);
    }
    void keysUndoAndRedoInTheGrid()
    {
        QFETCH(int, redoKey);
        QFETCH(int, redoModifiers);
        addRows(3);
        deleteRows(1, 2);
        grid()->setFocus();
        QTest::keyClick(grid(), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(details(), (QStringList{u"r1"_s, u"r2"_s, u"r3"_s}));
        // The restored block is what the view highlights.
        const QModelIndexList selected = grid()->selectionModel()->selectedIndexes();
        // Two restored rows of five columns each make ten cells.
        QCOMPARE(selected.size(), 10);
        QTest::keyClick(grid(), Qt::Key(redoKey), Qt::KeyboardModifiers(redoModifiers));
        QCOMPARE(details(), (QStringList{u"r3"_s}));
    }

    // The row a change leaves the cursor on is brought into sight.
    void cursorRowIsBroughtIntoSight()
    {
        addRows(2000);
        // The grid's model has no header row, so table row n is model row n - 1. The cell's centre
        // is tested, so a row cut off slightly at the edge still counts.
        const auto inSight = [this](int row) {
            const QRect cell = grid()->visualRect(grid()->model()->index(row - 1, 0));
            return grid()->viewport()->rect().contains(cell.center());
        };
        // Starts from the top, where the last rows of 2000 are out of sight; otherwise the check
        // could pass without any scrolling.
        grid()->scrollToTop();
        deleteRows(2000, 2000);
        // With the last row gone, the cursor falls back to the new last row.
        QCOMPARE(window->table().Row(), 1999);
        QVERIFY(inSight(1999));
        grid()->scrollToTop();
        action(u"mnuUndo"_s)->trigger();
        QCOMPARE(window->table().Row(), 2000);
        QVERIFY(inSight(2000));
    }

    // Right after an Add, Delete acts on the posted row: no refusal, and the
    // view highlights that row alone.
    void deleteRightAfterAddTakesThePostedRow()
    {
        addRows(3);
        const auto entry = answerNextModal([](QWidget *modal) {
            // The date equals that of r2, and the entry lands after r2 and before r3 of the next
            // day, which makes it table row 3.
            modal->findChild<QDateEdit *>(u"DTPicker1"_s)->setDate(QDate(2003, 8, 2));
            QTest::keyClicks(modal->findChild<QLineEdit *>(u"txtMoney"_s), u"50"_s);
            modal->findChild<QLineEdit *>(u"txtExpression"_s)->setText(u"new"_s);
            QTest::keyClick(modal->findChild<QLineEdit *>(u"txtExpression"_s), Qt::Key_Return);
        });
        action(u"mnuAdd"_s)->trigger();
        QCOMPARE(details(), (QStringList{u"r1"_s, u"r2"_s, u"new"_s, u"r3"_s}));
        QCOMPARE(window->table().Row(), 3);
        // One index is a single cell, not the five of a fully selected row; model row 2 is table
        // row 3.
        QCOMPARE(grid()->selectionModel()->selectedIndexes().size(), 1);
        QCOMPARE(grid()->selectionModel()->selectedIndexes().at(0).row(), 2);
        MessageBoxSeam::setNextAnswer(MessageAnswer::Ok);
        action(u"mnuDelete"_s)->trigger();
        QCOMPARE(MessageBoxSeam::shown().size(), 1);
        QCOMPARE(MessageBoxSeam::shown().at(0).text, u"削除しても良いですか？"_s);
        QCOMPARE(details(), (QStringList{u"r1"_s, u"r2"_s, u"r3"_s}));
    }

    // ﾌｧｲﾙ → バックアップから開く... opens the open dialog in the backup folder.
    // The backups are chosen in a window of their own, not a file dialog;
    // Escape there changes nothing.
    void openBackupShowsTheBackupsWindow()
    {
        QString shown;
        const auto answer = answerNextModal([&shown](QWidget *modal) {
            shown = modal->objectName();
            QTest::keyClick(modal, Qt::Key_Escape);
        });
        // Should a file dialog open after all, it is cancelled and counted, and the zero below
        // fails.
        FileDialogSeam::setNextCancel();
        action(u"mnuOpenBackup"_s)->trigger();
        QCOMPARE(shown, u"BackupsDialog"_s);
        QCOMPARE(FileDialogSeam::shown().size(), 0);
        // The caption is still the bare program title, so no file was opened.
        QCOMPARE(window->caption(), programTitle());
    }

    void closeBoxAsksWhenUnsaved_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("closes");
        QTest::newRow("はい, save dialog cancelled: stays") << int(MessageAnswer::Yes) << false;
        QTest::newRow("いいえ: closes") << int(MessageAnswer::No) << true;
        QTest::newRow("キャンセル: stays") << int(MessageAnswer::Cancel) << false;
    }
    void closeBoxAsksWhenUnsaved()
    {
        QFETCH(int, answer);
        QFETCH(bool, closes);
        addRows(3);
        // This delete is the unsaved change the window asks about.
        deleteRows(1, 1);
        MessageBoxSeam::setNextAnswer(MessageAnswer(answer));
        // Prepared for all three answers, though only はい gets as far as the save dialog.
        FileDialogSeam::setNextCancel();
        QCOMPARE(window->close(), closes);
        // The comparison on the right counts as 1 for はい and 0 for the others.
        QCOMPARE(FileDialogSeam::shown().size(), MessageAnswer(answer) == MessageAnswer::Yes);
        if (MessageAnswer(answer) == MessageAnswer::Yes)
            QCOMPARE(FileDialogSeam::shown().at(0).acceptMode, QFileDialog::AcceptSave);
        QCOMPARE(MessageBoxSeam::shown().size(), 1);
        QCOMPARE(MessageBoxSeam::shown().at(0).text, u"変更が保存されていません。保存しますか？"_s);
        QCOMPARE(MessageBoxSeam::shown().at(0).buttons, MessageButtons::YesNoCancel);
        QCOMPARE(window->isVisible(), !closes);
        // Closing destroys nothing yet: the window object lives until cleanup, so its rows can be
        // read even after いいえ.
        QCOMPARE(details(), (QStringList{u"r2"_s, u"r3"_s}));
    }

    void questionButtonsReadInJapanese()
    {
        QStringList texts;
        QMessageBox::StandardButton def = QMessageBox::NoButton;
        // No seam answer is set here, so a real QMessageBox appears and is inspected while it is
        // open.
        const auto answer = answerNextModal([&](QWidget *modal) {
            auto *box = qobject_cast<QMessageBox *>(modal);
            for (auto b : {QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel})
                texts.append(box->button(b)->text());
            def = box->standardButton(box->defaultButton());
            QTest::keyClick(box, Qt::Key_Escape);
        });
        QCOMPARE(window->showMessage(u"t"_s, u"確認"_s, MessageIcon::Question,
                                     MessageButtons::YesNoCancel),
                 MessageAnswer::Cancel);
        // The texts follow the order of the loop above, not the buttons' places in the box.
        QCOMPARE(texts, (QStringList{u"はい(&Y)"_s, u"いいえ(&N)"_s, u"キャンセル"_s}));
        QCOMPARE(def, QMessageBox::Yes);

        // def still holds Yes from the first question, so finding No at the end proves this
        // handler ran.
        const auto answer2 = answerNextModal([&](QWidget *modal) {
            auto *box = qobject_cast<QMessageBox *>(modal);
            def = box->standardButton(box->defaultButton());
            QTest::keyClick(box, Qt::Key_Escape);
        });
        // Without a Cancel button, Escape comes back as No.
        QCOMPARE(window->showMessage(u"t"_s, u"確認"_s, MessageIcon::Question,
                                     MessageButtons::YesNo, DefaultButton::No),
                 MessageAnswer::No);
        QCOMPARE(def, QMessageBox::No);
    }
};

// Supplies main() with an application object, the qApp that initTestCase prepares. The moc include
// after it is needed because a Q_OBJECT class is defined in this source file.
QTEST_MAIN(TestWindowUndo)
#include "tst_window_undo.moc"
