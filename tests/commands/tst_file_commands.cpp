/*
 * Drives the New, Close, Open, Save, Save As and Exit commands against a FakeWindow and checks
 * what they do to the table, the caption, the message list and real files in a temporary
 * directory. A test sets up rows and file state, queues dialog replies, calls the command, then
 * reads what the window recorded. The file state has two parts: the document's current file, which
 * decides whether a save has to ask for a name, and FileName, where the dialog starts. A reply of
 * std::nullopt is a cancelled dialog.
 */
#include "commands/mdl_edit.h"
#include "commands/messages.h"
#include "ledger/ledger_table.h"

#include "fake_window.h"
#include "ledger_samples.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace pokori;
using namespace pokori::mdlEdit;
using namespace Qt::StringLiterals;

using Rows = QList<QStringList>;

using samples::exampleBytes;
using samples::readAll;

namespace {

// The same ledger as exampleBytes(), here as table cells: a test can set one form and compare the
// other after a save or an open.
const Rows exampleRows = samples::exampleRows();

void writeFile(const QString &path, const QByteArray &bytes)
{
    QVERIFY(samples::writeFile(path, bytes));
}

} // namespace

// QtTest pairs a slot with its _data slot by name, so renaming one means renaming the other.
class TestFileCommands : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();

    void newOrCloseWithoutFileAsksForName_data();
    void newOrCloseWithoutFileAsksForName();
    void newWithFileReplacesItWithoutQuestion();
    void newOnEmptyTableJustReloads();
    void newStopsWhenTheSaveFails();

    void openReadsInFileOrder();
    void openWithRowsDiscardsThemFirst();
    void openOnEmptyTableWithPathStartsThere();
    void openThatCannotReadLeavesNoFile();
    void openShortFileWarnsAndLeavesNoFile();
    void openEmptyAndOutOfRangeFilesWarn_data();
    void openEmptyAndOutOfRangeFilesWarn();

    void saveAndSaveAsRefuseEmptyTable_data();
    void saveAndSaveAsRefuseEmptyTable();
    void saveWritesCurrentFileAndRestoresCursor();
    void saveWithoutFileAsks();
    void saveAsStartsAtCurrentFile();
    void saveAsCancelledChangesNothing();
    void saveFailureIsReported();
    void unencodableCellNamesTheEntry();

    void exitSavesThenEnds();
    void exitWithCancelledDialogEndsWithoutFile();
    void exitStopsWhenTheSaveFails();

private:
    // One directory serves the whole run, so files left by earlier tests and data rows are still
    // there. A test that checks for absence needs a name that no other test writes.
    QTemporaryDir m_dir;
    QString path(const QString &name) const { return m_dir.filePath(name); }
};

// Runs before each test function and each data row; a failure here skips that test instead of
// letting it write to a bad path.
void TestFileCommands::init() { QVERIFY(m_dir.isValid()); }

void TestFileCommands::newOrCloseWithoutFileAsksForName_data()
{
    // isClose picks the command and confirm the dialog reply. The end state of the window is the
    // same in all four rows; confirm decides just whether the file appears.
    QTest::addColumn<bool>("isClose");
    QTest::addColumn<bool>("confirm");
    QTest::newRow("new, confirmed") << false << true;
    QTest::newRow("new, cancelled") << false << false;
    QTest::newRow("close, confirmed") << true << true;
    QTest::newRow("close, cancelled") << true << false;
}

void TestFileCommands::newOrCloseWithoutFileAsksForName()
{
    QFETCH(bool, isClose);
    QFETCH(bool, confirm);
    // Both flags go into the name, so "new, confirmed" writes new01.m&m and "new, cancelled" looks
    // for new00.m&m. With a shared name, the file from the first row would break the exists()
    // check of the second.
    const QString target = path(u"new%1%2.m&m"_s.arg(isClose).arg(confirm));
    FakeWindow w;
    w.setRows(exampleRows);
    w.saveAnswers.push_back(confirm ? std::optional<QString>(target) : std::nullopt);
    isClose ? closeCommand(w) : newCommand(w);
    QCOMPARE(w.saveDialogStarts.size(), 1);
    QCOMPARE(QFile::exists(target), confirm);
    if (confirm)
        QCOMPARE(readAll(target), exampleBytes());
    // Cancelling the dialog does not stop the command: the rows are dropped and the window reloads
    // as after a confirmed save.
    QCOMPARE(w.reloads, 1);
    // Rows() includes the heading row, so 1 means a table without entries.
    QCOMPARE(w.table().Rows(), 1);
    QCOMPARE(w.caption(), programTitle());
    QCOMPARE(w.FileName(), QString());
    QVERIFY(w.messages.isEmpty());
}

void TestFileCommands::newWithFileReplacesItWithoutQuestion()
{
    const QString target = path(u"kept.m&m"_s);
    // Old content makes the overwrite visible: the file must end up with the example bytes
    // although no dialog was shown.
    writeFile(target, "old");
    FakeWindow w;
    w.setRows(exampleRows);
    w.SetFileName(target);
    w.document().setCurrentFile(target);
    newCommand(w);
    QVERIFY(w.saveDialogStarts.isEmpty());
    QCOMPARE(readAll(target), exampleBytes());
    QCOMPARE(w.caption(), programTitle());
    QCOMPARE(w.table().Rows(), 1);
}

void TestFileCommands::newOnEmptyTableJustReloads()
{
    FakeWindow w;
    // The path is set but the file is not created, so the last check proves that an empty table is
    // not written to the current file.
    w.SetFileName(path(u"gone.m&m"_s));
    w.document().setCurrentFile(path(u"gone.m&m"_s));
    closeCommand(w);
    QVERIFY(w.saveDialogStarts.isEmpty());
    QCOMPARE(w.reloads, 1);
    QCOMPARE(w.caption(), programTitle());
    QVERIFY(!QFile::exists(path(u"gone.m&m"_s)));
}

void TestFileCommands::newStopsWhenTheSaveFails()
{
    // The parent folder does not exist, so the save cannot create its file.
    const QString target = path(u"missing-folder/x.m&m"_s);
    FakeWindow w;
    w.setRows(exampleRows);
    w.SetFileName(target);
    w.document().setCurrentFile(target);
    newCommand(w);
    // No reload, and rows and caption as before: after a failed save the entries exist nowhere but
    // in the table, so the command must stop before clearing it.
    QCOMPARE(w.reloads, 0);
    QCOMPARE(w.rows(), exampleRows);
    QCOMPARE(w.caption(), target);
    QCOMPARE(w.messages.size(), 1);
    QVERIFY(w.messages.at(0).text.contains(target));
    QCOMPARE(w.messages.at(0).title, u"エラー"_s);
    QCOMPARE(w.messages.at(0).icon, MessageIcon::Warning);
}

void TestFileCommands::openReadsInFileOrder()
{
    const QString source = path(u"example.m&m"_s);
    // Stored balances that disagree with the amounts stay as stored.
    QByteArray bytes = exampleBytes();
    // Changes the balance of the second entry in the file alone. A reader that recalculated
    // balances would show 650 again, and the comparison with 999 below would fail.
    bytes.replace("\"650\"", "\"999\"");
    writeFile(source, bytes);
    FakeWindow w;
    w.openAnswers.push_back(source);
    openCommand(w);
    QCOMPARE(w.reloads, 0);
    QCOMPARE(w.caption(), source);
    QCOMPARE(w.FileName(), source);
    Rows expected = exampleRows;
    expected[1][ColBalance] = u"999"_s;
    QCOMPARE(w.rows(), expected);
    // After an open, the cursor and the selection end are both back at the top left cell.
    QCOMPARE(w.table().Row(), 0);
    QCOMPARE(w.table().Col(), 0);
    QCOMPARE(w.table().RowSel(), 0);
    QCOMPARE(w.table().ColSel(), 0);
    QVERIFY(w.messages.isEmpty());
}

void TestFileCommands::openWithRowsDiscardsThemFirst()
{
    FakeWindow w;
    w.setRows(exampleRows);
    w.document().setCurrentFile(u"/somewhere/else.m&m"_s);
    w.SetFileName(u"/somewhere/else.m&m"_s);
    // The dialog is cancelled, yet the old rows are expected to be gone: they are discarded before
    // the dialog opens, without a save or a question.
    w.openAnswers.push_back(std::nullopt);
    openCommand(w);
    QCOMPARE(w.reloads, 1);
    QVERIFY(w.messages.isEmpty());
    QVERIFY(w.saveDialogStarts.isEmpty());
    QCOMPARE(w.table().Rows(), 1);
    QCOMPARE(w.caption(), programTitle());
    // The reload has also cleared the file name, so the dialog starts with an empty path and not
    // at /somewhere/else.m&m.
    QCOMPARE(w.openDialogStarts, QStringList{QString()});
}

void TestFileCommands::openOnEmptyTableWithPathStartsThere()
{
    FakeWindow w;
    const QString current = path(u"current.m&m"_s);
    w.document().setCurrentFile(current);
    w.SetFileName(current);
    w.openAnswers.push_back(std::nullopt);
    openCommand(w);
    // With no rows there is nothing to discard, so the reload is skipped. That keeps the path for
    // the dialog to start at, and the caption survives the cancel.
    QCOMPARE(w.reloads, 0);
    QCOMPARE(w.openDialogStarts, QStringList{current});
    QCOMPARE(w.caption(), current);
}

void TestFileCommands::openThatCannotReadLeavesNoFile()
{
    // The name is never created on disk; the dialog reply alone points to it, as when a file
    // disappears after being chosen.
    const QString source = path(u"vanished.m&m"_s);
    FakeWindow w;
    w.openAnswers.push_back(source);
    openCommand(w);
    QCOMPARE(w.caption(), programTitle());
    QCOMPARE(w.table().Rows(), 1);
    QCOMPARE(w.messages.size(), 1);
    QVERIFY(w.messages.at(0).text.contains(source));
    QCOMPARE(w.messages.at(0).title, u"エラー"_s);
}

void TestFileCommands::openShortFileWarnsAndLeavesNoFile()
{
    const QString source = path(u"short.m&m"_s);
    // Announces 5 rows, holds 3 complete ones.
    QByteArray bytes = exampleBytes();
    // The first byte is the row count, so replacing it leaves the records themselves untouched.
    bytes.replace(0, 1, "5");
    writeFile(source, bytes);
    FakeWindow w;
    w.openAnswers.push_back(source);
    openCommand(w);
    // Heading row, three complete records and one empty row make 5.
    QCOMPARE(w.table().Rows(), 5); // three read, the fourth inserted empty
    // Caption and FileName part ways here: the document gets no current file, so a save cannot
    // silently replace the longer original, while FileName keeps the path as a starting point.
    QCOMPARE(w.caption(), programTitle());
    QCOMPARE(w.FileName(), source);
    QCOMPARE(w.messages.size(), 1);
    const QString text = w.messages.at(0).text;
    QVERIFY2(text.contains(source), qPrintable(text));
    QVERIFY2(text.contains(u"5 行のうち、3 行"_s) && text.contains(u"4 行目"_s), qPrintable(text));
    QCOMPARE(w.messages.at(0).icon, MessageIcon::Warning);

    // A later Save asks for a name, starting at the file that was read, and the
    // file stays as it was until the user confirms.
    w.table().setSelection(2, 1, 2, 1);
    w.saveAnswers.push_back(std::nullopt);
    saveCommand(w);
    QCOMPARE(w.saveDialogStarts, QStringList{source});
    QCOMPARE(readAll(source), bytes);
}

void TestFileCommands::openEmptyAndOutOfRangeFilesWarn_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("reason");
    // A file without a single byte has no count line, which is a different reason from a count
    // that can be read but is not accepted.
    QTest::newRow("empty file") << QByteArray() << msg::ReadEmpty;
    QTest::newRow("count 40000") << QByteArray("40000\r\n") << msg::ReadCountOutOfRange;
}

void TestFileCommands::openEmptyAndOutOfRangeFilesWarn()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, reason);
    const QString source = path(u"odd.m&m"_s);
    writeFile(source, bytes);
    FakeWindow w;
    w.openAnswers.push_back(source);
    openCommand(w);
    // Neither file yields a row, not even an empty one as in the short file above.
    QCOMPARE(w.table().Rows(), 1);
    QCOMPARE(w.caption(), programTitle());
    QCOMPARE(w.messages.size(), 1);
    QVERIFY2(w.messages.at(0).text.contains(reason), qPrintable(w.messages.at(0).text));
}

void TestFileCommands::saveAndSaveAsRefuseEmptyTable_data()
{
    QTest::addColumn<bool>("saveAs");
    QTest::newRow("save") << false;
    QTest::newRow("save as") << true;
}

void TestFileCommands::saveAndSaveAsRefuseEmptyTable()
{
    QFETCH(bool, saveAs);
    const QString target = path(u"every-row-deleted.m&m"_s);
    // Full content on disk shows whether an empty table would overwrite it.
    writeFile(target, exampleBytes());
    FakeWindow w;
    w.document().setCurrentFile(target);
    w.SetFileName(target);
    // A reply is ready although no dialog may open: if the command asked after all, it would have
    // a target, and the checks on the dialog list and the file would catch it.
    w.saveAnswers.push_back(target);
    saveAs ? saveAsCommand(w) : saveCommand(w);
    QCOMPARE(w.messages.size(), 1);
    QCOMPARE(w.messages.at(0).text, u"保存すべき項目が１行も入力されていません"_s);
    QCOMPARE(w.messages.at(0).title, u"エラー"_s);
    QCOMPARE(w.messages.at(0).icon, MessageIcon::Warning);
    QVERIFY(w.saveDialogStarts.isEmpty());
    QCOMPARE(readAll(target), exampleBytes());
}

void TestFileCommands::saveWritesCurrentFileAndRestoresCursor()
{
    const QString target = path(u"current.m&m"_s);
    FakeWindow w;
    w.setRows(exampleRows);
    w.document().setCurrentFile(target);
    w.SetFileName(target);
    // Cursor at row 2, column 3, with the selection reaching to row 3, column 1. After the save
    // the cursor is back, but the range has shrunk to that one cell, so RowSel and ColSel are 2
    // and 3.
    w.table().setSelection(2, 3, 3, 1);
    saveCommand(w);
    QVERIFY(w.saveDialogStarts.isEmpty());
    QCOMPARE(readAll(target), exampleBytes());
    QCOMPARE(w.table().Row(), 2);
    QCOMPARE(w.table().Col(), 3);
    QCOMPARE(w.table().RowSel(), 2);
    QCOMPARE(w.table().ColSel(), 3);
    QCOMPARE(w.caption(), target);
}

void TestFileCommands::saveWithoutFileAsks()
{
    // The typed name is used as it is: no extension is added to the file, the caption or FileName.
    const QString target = path(u"typed-without-extension"_s);
    FakeWindow w;
    w.setRows(exampleRows);
    w.saveAnswers.push_back(target);
    saveCommand(w);
    QCOMPARE(w.saveDialogStarts, QStringList{QString()});
    QCOMPARE(readAll(target), exampleBytes());
    QCOMPARE(w.caption(), target);
    QCOMPARE(w.FileName(), target);
}

void TestFileCommands::saveAsStartsAtCurrentFile()
{
    const QString current = path(u"a.m&m"_s);
    const QString other = path(u"b.m&m"_s);
    FakeWindow w;
    w.setRows(exampleRows);
    w.document().setCurrentFile(current);
    w.SetFileName(current);
    // The selection runs upwards and to the left this time; it too must collapse to the cursor
    // cell, row 3 and column 4.
    w.table().setSelection(3, 4, 1, 0);
    w.saveAnswers.push_back(other);
    saveAsCommand(w);
    QCOMPARE(w.saveDialogStarts, QStringList{current});
    QCOMPARE(readAll(other), exampleBytes());
    // The current file was never written, so its absence shows that Save As touches the new name
    // alone.
    QVERIFY(!QFile::exists(current));
    QCOMPARE(w.caption(), other);
    QCOMPARE(w.table().Row(), 3);
    QCOMPARE(w.table().Col(), 4);
    QCOMPARE(w.table().RowSel(), 3);
    QCOMPARE(w.table().ColSel(), 4);
}

void TestFileCommands::saveAsCancelledChangesNothing()
{
    FakeWindow w;
    w.setRows(exampleRows);
    // A cancelled dialog must also leave the cursor where it was.
    w.table().setSelection(2, 2, 2, 2);
    w.saveAnswers.push_back(std::nullopt);
    saveAsCommand(w);
    QCOMPARE(w.caption(), programTitle());
    QCOMPARE(w.FileName(), QString());
    QVERIFY(w.messages.isEmpty());
    QCOMPARE(w.table().Row(), 2);
    QCOMPARE(w.table().RowSel(), 2);
}

void TestFileCommands::saveFailureIsReported()
{
    // A folder where the file should be: it cannot be replaced.
    const QString target = path(u"is-a-folder.m&m"_s);
    QVERIFY(QDir().mkpath(target));
    FakeWindow w;
    w.setRows(exampleRows);
    w.saveAnswers.push_back(target);
    saveAsCommand(w);
    QCOMPARE(w.messages.size(), 1);
    QVERIFY(w.messages.at(0).text.contains(target));
    QCOMPARE(w.messages.at(0).title, u"エラー"_s);
    QCOMPARE(w.messages.at(0).icon, MessageIcon::Warning);
    // The folder is still a folder, so the failed save has not removed it to make room.
    QVERIFY(QFileInfo(target).isDir());
    QCOMPARE(w.rows(), exampleRows);
}

void TestFileCommands::unencodableCellNamesTheEntry()
{
    const QString target = path(u"emoji.m&m"_s);
    writeFile(target, "before");
    FakeWindow w;
    Rows rows = exampleRows;
    // The cake has no CP932 form, so this row cannot be saved. Index 1 is the second entry, which
    // the message counts from one as 2行目, and it adds the date, the character and its code point.
    rows[1][ColDetail] = u"ケーキ🎂"_s;
    w.setRows(rows);
    w.document().setCurrentFile(target);
    w.SetFileName(target);
    saveCommand(w);
    QCOMPARE(w.messages.size(), 1);
    const QString text = w.messages.at(0).text;
    QVERIFY2(text.contains(u"2行目"_s), qPrintable(text));
    QVERIFY2(text.contains(u"2004/04/03"_s), qPrintable(text));
    QVERIFY2(text.contains(u"🎂"_s), qPrintable(text));
    QVERIFY2(text.contains(u"U+1F382"_s), qPrintable(text));
    // The old content must survive, so the encoding has to fail before the target is replaced.
    QCOMPARE(readAll(target), QByteArray("before"));
}

void TestFileCommands::exitSavesThenEnds()
{
    const QString target = path(u"exit.m&m"_s);
    FakeWindow w;
    w.setRows(exampleRows);
    w.document().setCurrentFile(target);
    w.SetFileName(target);
    exitCommand(w);
    QCOMPARE(readAll(target), exampleBytes());
    QCOMPARE(w.endCalls, 1);

    // With an empty table, Exit ends at once: no dialog, no file.
    FakeWindow empty;
    exitCommand(empty);
    QVERIFY(empty.saveDialogStarts.isEmpty());
    QCOMPARE(empty.endCalls, 1);
}

void TestFileCommands::exitWithCancelledDialogEndsWithoutFile()
{
    // The test needs a directory of its own, because it checks that nothing at all was written and
    // m_dir holds files from other tests.
    QTemporaryDir dir;
    FakeWindow w;
    w.setRows(exampleRows);
    // FileName alone is set, without a current file, so Exit still has to ask.
    w.SetFileName(dir.filePath(u"start.m&m"_s));
    w.saveAnswers.push_back(std::nullopt);
    exitCommand(w);
    QCOMPARE(w.saveDialogStarts.size(), 1);
    // Cancelling does not keep the program open; Exit ends and the rows are lost.
    QCOMPARE(w.endCalls, 1);
    QVERIFY(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
}

void TestFileCommands::exitStopsWhenTheSaveFails()
{
    const QString target = path(u"no-such-folder/exit.m&m"_s);
    FakeWindow w;
    w.setRows(exampleRows);
    w.document().setCurrentFile(target);
    w.SetFileName(target);
    exitCommand(w);
    // A failed save differs from a cancelled dialog: the program stays open so the entries can
    // still be saved elsewhere.
    QCOMPARE(w.endCalls, 0);
    QCOMPARE(w.rows(), exampleRows);
    QCOMPARE(w.messages.size(), 1);
}

// Runs with a core application and no GUI, which is enough because FakeWindow takes the place of
// the real window.
QTEST_GUILESS_MAIN(TestFileCommands)
#include "tst_file_commands.moc"
