// The file commands in the real ledger window, the file dialogs answered through their seam.
#include "commands/mdl_edit.h"
#include "files/ledger_file.h"
#include "files/ledger_lock.h"
#include "ledger/ledger_table.h"
#include "ledger/posting.h"
#include "ui/common/file_dialog.h"
#include "ui/common/message_box.h"
#include "ui/help/about_box.h"
#include "ui/ledger/ledger_window.h"

#include "ledger_samples.h"
#include "modal_answer.h"
#include "top_level_window.h"

#include <QAction>
#include <QDropEvent>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QMimeData>
#include <QProgressDialog>
#include <QScopeGuard>
#include <QScreen>
#include <QTableView>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrl>
#include <QtTest>

using namespace pokori;
using namespace Qt::StringLiterals;

namespace {

const QByteArray exampleBytes = samples::exampleBytes();
using samples::readAll;

void writeFile(const QString &path, const QByteArray &bytes)
{
    QVERIFY(samples::writeFile(path, bytes));
}

void fillExample(LedgerWindow &w)
{
    PostEntry(w.table(), {QDate(2004, 4, 1), true, u"1000"_s, u"お年玉"_s});
    PostEntry(w.table(), {QDate(2004, 4, 3), false, u"350"_s, u"ノート"_s});
    PostEntry(w.table(), {QDate(2004, 4, 10), false, u"120"_s, u"ジュース"_s});
}

QTableView *grid(LedgerWindow &w) { return w.findChild<QTableView *>(u"MSFlexGrid1"_s); }

// The rows of the ledger file at path, as Open reads them.
QList<QStringList> fileRows(const QString &path)
{
    LedgerTable read;
    if (!ReadLedgerRecords(path, read).complete())
        return {};
    QList<QStringList> rows;
    for (int r = 1; r < read.Rows(); ++r) {
        QStringList cells;
        for (int c = 0; c < read.Cols(); ++c)
            cells << read.TextMatrix(r, c);
        rows << cells;
    }
    return rows;
}

QList<QStringList> tableRows(const LedgerTable &table)
{
    QList<QStringList> rows;
    for (int r = 1; r < table.Rows(); ++r) {
        QStringList cells;
        for (int c = 0; c < table.Cols(); ++c)
            cells << table.TextMatrix(r, c);
        rows << cells;
    }
    return rows;
}

} // namespace

class TestWindowFileCommands : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void openThroughTheFileDialog();
    void cancelledOpenKeepsUnsavedEntries();
    void openDialogNamesALoopOfLinks_data();
    void openDialogNamesALoopOfLinks();
    void openRoundsKeepCaptionAndTableTogether();
    void secondProgramStandsAside_data();
    void secondProgramStandsAside();
    void saveAsThroughTheFileDialogWithItsShortcut();
    void replacingAnExistingFileIsAskedFirst();
    void failedAutomaticSaveKeepsTheWindow();
    void exitClosesTheAboutBox();
    void closeBoxSavesNothing();
    void cleanup();

private:
    QTemporaryDir m_dir;
};

void TestWindowFileCommands::cleanup() { FileDialogSeam::reset(); }

void TestWindowFileCommands::openThroughTheFileDialog()
{
    const QString path = m_dir.filePath(u"example.m&m"_s);
    writeFile(path, exampleBytes);
    LedgerWindow w;
    w.showCentred();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    FileDialogSeam::setNextAnswer(path);
    w.findChild<QAction *>(u"mnuOpen"_s)->trigger();
    QCOMPARE(FileDialogSeam::shown().size(), 1);
    QCOMPARE(FileDialogSeam::shown().at(0).acceptMode, QFileDialog::AcceptOpen);
    QCOMPARE(w.caption(), path);
    QCOMPARE(w.FileName(), path);
    QCOMPARE(grid(w)->model()->rowCount(), 3);
    QCOMPARE(w.table().TextMatrix(3, ColDetail), u"ジュース"_s);
    // The cursor stands on the header row: no data cell is current or selected.
    QCOMPARE(w.table().Row(), 0);
    QCOMPARE(w.table().RowSel(), 0);
    QVERIFY(grid(w)->selectionModel()->selectedIndexes().isEmpty());
}

// Ctrl+O, いいえ to the save question, Escape in the file dialog: the unsaved
// entries are still on screen, and 元に戻す still takes back the change.
void TestWindowFileCommands::cancelledOpenKeepsUnsavedEntries()
{
    LedgerWindow w;
    fillExample(w);
    w.showCentred();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.table().setSelection(2, 0, 2, 0);
    MessageBoxSeam::reset();
    auto cleanSeam = qScopeGuard([] { MessageBoxSeam::reset(); });
    MessageBoxSeam::setNextAnswer(MessageAnswer::Ok); // 削除しても良いですか？
    w.findChild<QAction *>(u"mnuDelete"_s)->trigger();
    QCOMPARE(w.table().Rows(), 3);
    MessageBoxSeam::setNextAnswer(MessageAnswer::No); // 変更が保存されていません。保存しますか？
    FileDialogSeam::setNextCancel();
    w.findChild<QAction *>(u"mnuOpen"_s)->trigger();
    QCOMPARE(FileDialogSeam::shown().size(), 1);
    QCOMPARE(MessageBoxSeam::shown().size(), 2);
    QCOMPARE(w.table().Rows(), 3);
    QCOMPARE(grid(w)->model()->rowCount(), 2);
    QCOMPARE(w.table().TextMatrix(2, ColDetail), u"ジュース"_s);
    QCOMPARE(w.caption(), programTitle());
    QAction *undo = w.findChild<QAction *>(u"mnuUndo"_s);
    QVERIFY(undo->isEnabled());
    undo->trigger();
    QCOMPARE(w.table().Rows(), 4);
    QCOMPARE(w.table().TextMatrix(2, ColDetail), u"ノート"_s);
}

// Qt's dialog would call a loop of links a missing file; the program names
// it, and Qt's dialog stays open for another choice. The desktop's chooser
// has closed by then: it is opened again, on the name refused.
void TestWindowFileCommands::openDialogNamesALoopOfLinks_data()
{
    QTest::addColumn<bool>("desktopChooser");
    QTest::newRow("Qt's own dialog") << false;
    QTest::newRow("the desktop's chooser") << true;
}

void TestWindowFileCommands::openDialogNamesALoopOfLinks()
{
    QFETCH(bool, desktopChooser);
    const QString path = m_dir.filePath(u"example.m&m"_s);
    writeFile(path, exampleBytes);
    const QString loop = m_dir.filePath(u"loop.m&m"_s);
    QFile::remove(loop);
    QVERIFY(QFile::link(loop, loop));
    LedgerWindow w;
    w.showCentred();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    FileDialogSeam::setDesktopChooser(desktopChooser);
    FileDialogSeam::setNextAnswer(loop);
    FileDialogSeam::setNextAnswer(path);
    MessageBoxSeam::setNextAnswer(MessageAnswer::Ok);
    w.findChild<QAction *>(u"mnuOpen"_s)->trigger();
    QCOMPARE(MessageBoxSeam::shown().size(), 1);
    const QString text = MessageBoxSeam::shown().at(0).text;
    MessageBoxSeam::reset();
    QVERIFY2(text.contains(u"「"_s + loop + u"」"_s), qPrintable(text));
    QVERIFY2(text.contains(u"ループ"_s), qPrintable(text));
    if (desktopChooser) {
        QCOMPARE(FileDialogSeam::shown().size(), 2);
        const FileDialogSeam::Shown &first = FileDialogSeam::shown().at(0);
        const FileDialogSeam::Shown &again = FileDialogSeam::shown().at(1);
        QCOMPARE(again.file, QFileInfo(loop).absoluteFilePath());
        // Asked as before: the same title, file type and kind of dialog.
        QCOMPARE(again.title, first.title);
        QCOMPARE(again.nameFilters, first.nameFilters);
        QCOMPARE(again.acceptMode, first.acceptMode);
        QCOMPARE(again.fileMode, first.fileMode);
    } else {
        QCOMPARE(FileDialogSeam::shown().size(), 1);
    }
    QCOMPARE(w.caption(), path);
    QCOMPARE(w.table().Rows(), 4);
    QFile::remove(loop);
}

// A second program opening a ledger that another one has open would show it
// exactly over the first one's window, both centred: it stands aside, down
// and to the right, wholly on the screen. Alone with its ledger, a window
// stays centred.
void TestWindowFileCommands::secondProgramStandsAside_data()
{
    QTest::addColumn<bool>("openElsewhere");
    QTest::newRow("another program has the ledger open") << true;
    QTest::newRow("no other program has it") << false;
}

void TestWindowFileCommands::secondProgramStandsAside()
{
    QFETCH(bool, openElsewhere);
    const QString path = m_dir.filePath(u"aside.m&m"_s);
    writeFile(path, exampleBytes);
    QTemporaryDir locks;
    LedgerLock first; // the other program's mark
    if (openElsewhere)
        QVERIFY(first.take(locks.path(), path).taken());
    LedgerWindow w;
    w.document().setLockFolder(locks.path());
    w.showCentred();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    const QPoint centred = w.pos();
    FileDialogSeam::setNextAnswer(path);
    if (openElsewhere)
        MessageBoxSeam::setNextAnswer(MessageAnswer::Yes); // open it all the same
    w.findChild<QAction *>(u"mnuOpen"_s)->trigger();
    const int asked = int(MessageBoxSeam::shown().size());
    MessageBoxSeam::reset();
    QCOMPARE(asked, openElsewhere ? 1 : 0);
    QCOMPARE(w.caption(), path);
    if (!openElsewhere) {
        QCOMPARE(w.pos(), centred);
        return;
    }
    QVERIFY2(w.pos().x() > centred.x() && w.pos().y() > centred.y(),
             qPrintable(u"%1,%2 from %3,%4"_s.arg(w.pos().x())
                            .arg(w.pos().y())
                            .arg(centred.x())
                            .arg(centred.y())));
    QVERIFY(w.screen()->availableGeometry().contains(w.frameGeometry()));
    // Saving later leaves it where it stands.
    const QPoint aside = w.pos();
    MessageBoxSeam::setNextAnswer(MessageAnswer::Yes);
    w.findChild<QAction *>(u"mnuSave"_s)->trigger();
    MessageBoxSeam::reset();
    QCOMPARE(w.pos(), aside);
}

// Rounds of Open on a full ledger, each followed by F2, its question and
// Ctrl+S, while what a desktop sends during a long read arrives in the middle
// of it: a file dropped on the window, the close box. Nothing starts before the
// read is done, nothing is lost, and after every step the caption names the
// file whose rows the table holds.
void TestWindowFileCommands::openRoundsKeepCaptionAndTableTogether()
{
    const QString full = m_dir.filePath(u"full.m&m"_s);
    QByteArray bytes = "32767\r\n";
    for (int i = 1; i <= 32767; ++i)
        bytes += "\"2004/04/01\",\"\",\"1\",\"row" + QByteArray::number(i) + "\",\"" +
                 QByteArray::number(i) + "\"\r\n";
    writeFile(full, bytes);
    const QString dropped = m_dir.filePath(u"dropped.m&m"_s);
    writeFile(dropped, exampleBytes);
    LedgerWindow w;
    w.showCentred();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    MessageBoxSeam::reset();
    auto cleanSeam = qScopeGuard([] { MessageBoxSeam::reset(); });
    const auto agree = [&w](const QString &path) {
        return w.caption() == path && tableRows(w.table()) == fileRows(path) &&
               grid(w)->model()->rowCount() == w.table().Rows() - 1;
    };
    QMimeData drag;
    drag.setUrls({QUrl::fromLocalFile(dropped)});
    for (int round = 0; round < 3; ++round) {
        // Open, with a drop and the close box while the file is read.
        bool duringRead = false;
        QTimer::singleShot(0, &w, [&] {
            duringRead = w.findChild<QProgressDialog *>(u"ReadProgress"_s) != nullptr;
            QDragEnterEvent enter(w.rect().center(), Qt::CopyAction, &drag, Qt::LeftButton,
                                  Qt::NoModifier);
            QCoreApplication::sendEvent(&w, &enter);
            QDropEvent drop(QPointF(w.rect().center()), Qt::CopyAction, &drag, Qt::LeftButton,
                            Qt::NoModifier);
            QCoreApplication::sendEvent(&w, &drop);
            w.close();
        });
        FileDialogSeam::setNextAnswer(full);
        w.findChild<QAction *>(u"mnuOpen"_s)->trigger();
        QVERIFY(duringRead);
        QVERIFY(w.isVisible());
        QVERIFY2(agree(full), qPrintable(w.caption()));
        // The dropped file opens once the read is done.
        QTRY_COMPARE(w.caption(), dropped);
        QVERIFY(agree(dropped));
        QVERIFY(MessageBoxSeam::shown().isEmpty());

        FileDialogSeam::setNextAnswer(full);
        w.findChild<QAction *>(u"mnuOpen"_s)->trigger();
        QVERIFY2(agree(full), qPrintable(w.caption()));
        const int before = w.table().Rows();
        w.table().setSelection(2, 0, 2, 0);
        MessageBoxSeam::setNextAnswer(MessageAnswer::Ok); // 削除しても良いですか？
        w.findChild<QAction *>(u"mnuDelete"_s)->trigger();
        QCOMPARE(w.table().Rows(), before - 1);
        w.findChild<QAction *>(u"mnuSave"_s)->trigger();
        QVERIFY2(agree(full), qPrintable(w.caption()));
        QCOMPARE(MessageBoxSeam::shown().size(), 1);
        MessageBoxSeam::reset();
    }
    QCOMPARE(fileRows(full).size(), 32764);
}

void TestWindowFileCommands::saveAsThroughTheFileDialogWithItsShortcut()
{
    const QString path = m_dir.filePath(u"saved.m&m"_s);
    LedgerWindow w;
    fillExample(w);
    w.showCentred();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    w.table().setSelection(2, 3, 3, 1);
    QCoreApplication::processEvents();
    grid(w)->setFocus();
    FileDialogSeam::setNextAnswer(path);
    // Ctrl+A is Save As here, also while the grid has the focus.
    QTest::keyClick(grid(w), Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(FileDialogSeam::shown().size(), 1);
    QCOMPARE(FileDialogSeam::shown().at(0).acceptMode, QFileDialog::AcceptSave);
    QCOMPARE(FileDialogSeam::shown().at(0).file, QString());
    QCOMPARE(readAll(path), exampleBytes);
    QCOMPARE(w.caption(), path);
    // Back on its cell, the selection shrunk onto it, in the table and the view.
    QCOMPARE(w.table().Row(), 2);
    QCOMPARE(w.table().Col(), 3);
    QCOMPARE(w.table().RowSel(), 2);
    QCOMPARE(w.table().ColSel(), 3);
    const QModelIndexList selected = grid(w)->selectionModel()->selectedIndexes();
    QCOMPARE(selected.size(), 1);
    QCOMPARE(selected.at(0).row(), 1);
    QCOMPARE(selected.at(0).column(), 3);
}

void TestWindowFileCommands::replacingAnExistingFileIsAskedFirst()
{
    const QString path = m_dir.filePath(u"existing.m&m"_s);
    writeFile(path, "keep me");
    LedgerWindow w;
    fillExample(w);
    w.SetFileName(path);
    w.showCentred();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    // The dialog asks before it replaces a file; the user says no there and
    // then leaves the dialog.
    FileDialogSeam::setNextCancel();
    w.findChild<QAction *>(u"mnuUpdate"_s)->trigger();
    QCOMPARE(FileDialogSeam::shown().size(), 1);
    QVERIFY(FileDialogSeam::shown().at(0).confirmsOverwrite);
    QCOMPARE(FileDialogSeam::shown().at(0).file, path);
    QCOMPARE(readAll(path), QByteArray("keep me"));
}

void TestWindowFileCommands::failedAutomaticSaveKeepsTheWindow()
{
    const QString path = m_dir.filePath(u"no-such-folder/ledger.m&m"_s);
    LedgerWindow w;
    fillExample(w);
    w.SetFileName(path);
    w.document().setCurrentFile(path);
    w.showCentred();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    SeenBox box;
    const auto answer5 = answerNextMessageBox(box, QMessageBox::Ok);
    w.findChild<QAction *>(u"mnuNew"_s)->trigger();
    QVERIFY(box.seen);
    QCOMPARE(box.title, u"エラー"_s);
    QCOMPARE(box.icon, QMessageBox::Warning);
    QVERIFY(box.text.contains(path));
    QCOMPARE(w.table().Rows(), 4);
    QCOMPARE(w.caption(), path);
    QVERIFY(w.isVisible());
}

void TestWindowFileCommands::exitClosesTheAboutBox()
{
    LedgerWindow w;
    w.showCentred();
    w.findChild<QAction *>(u"mnuVer"_s)->trigger();
    QVERIFY(topLevelWindow<AboutBox>());
    QVERIFY(topLevelWindow<AboutBox>()->isVisible());
    w.findChild<QAction *>(u"mnuExit"_s)->trigger();
    QTRY_VERIFY(!topLevelWindow<AboutBox>() || !topLevelWindow<AboutBox>()->isVisible());
    QVERIFY(!w.isVisible());
}

void TestWindowFileCommands::closeBoxSavesNothing()
{
    QTemporaryDir dir;
    LedgerWindow w;
    fillExample(w);
    w.SetFileName(dir.filePath(u"would-be.m&m"_s));
    w.document().setCurrentFile(dir.filePath(u"would-be.m&m"_s));
    w.showCentred();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    bool modalSeen = false;
    const auto answer6 = answerNextModal([&](QWidget *m) {
        modalSeen = true;
        m->close();
    });
    // A question or a file dialog would come while close() runs.
    MessageBoxSeam::setNextAnswer(MessageAnswer::Cancel);
    FileDialogSeam::setNextCancel();
    QVERIFY(w.close());
    QVERIFY(!modalSeen);
    QVERIFY(MessageBoxSeam::shown().isEmpty());
    QVERIFY(FileDialogSeam::shown().isEmpty());
    MessageBoxSeam::reset();
    QVERIFY(QDir(dir.path()).isEmpty());
}

QTEST_MAIN(TestWindowFileCommands)
#include "tst_window_file_commands.moc"
