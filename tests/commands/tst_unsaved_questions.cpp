/*
 * Runs the editor commands on a FakeWindow and checks what they ask when entries are unsaved, and
 * what each answer does to the rows, the file on disk, the backups and the undo stack. Answers to
 * message boxes and file dialogs are queued on the window before a command runs, because the
 * command asks for them while it runs. Afterwards the window's record of messages, dialogs,
 * reloads and caption is compared with what was expected. Unsaved changes come mostly from
 * deleteSecondRow(), which also empties the message record, so that messages.at(0) is the first
 * thing the tested command said.
 */
#include "commands/entry_commands.h"
#include "commands/mdl_edit.h"
#include "commands/messages.h"
#include "ledger/ledger_table.h"

#include "fake_window.h"
#include "ledger_samples.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

using namespace pokori;
using namespace pokori::mdlEdit;
using namespace Qt::StringLiterals;

using Rows = QList<QStringList>;
using samples::readAll;

namespace {

// Also what opening a file of samples::exampleBytes() must show, so the two samples have to
// describe the same ledger.
const Rows exampleRows = samples::exampleRows();

// An unsaved change: the second row deleted through the command.
void deleteSecondRow(FakeWindow &w)
{
    // Row 0 is the heading, so row 2 is the second entry.
    w.table().setSelection(2, 0, 2, 0);
    w.answers.push_back(MessageAnswer::Ok);
    deleteCommand(w);
    // Drops the deletion's own confirmation; left in, it would shift the positions and counts the
    // tests check.
    w.messages.clear();
}

// The texts alone, in order, so that one comparison checks how many messages came and what they
// said.
QStringList texts(const FakeWindow &w)
{
    QStringList out;
    for (const auto &m : w.messages)
        out.append(m.text);
    return out;
}

} // namespace

// Qt Test runs each slot as a test, once per row where a slot of the same name ending in _data
// supplies rows. It calls init() before each of these runs.
class TestUnsavedQuestions : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each case in a folder of its own.
    void init()
    {
        // Assigning the new folder destroys the previous QTemporaryDir, which removes its folder
        // with the files in it. No file of one case is there for the next.
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
    }

    void nothingUnsavedAsksNothing_data();
    void nothingUnsavedAsksNothing();
    void saveQuestion_data();
    void saveQuestion();
    void discardQuestionAfterCancelledSave_data();
    void discardQuestionAfterCancelledSave();
    void backupFailureQuestion_data();
    void backupFailureQuestion();
    void unsafeBackupFolderAsks();
    void failedSavesKeepNoBackup();
    void openPathAsksTheSame();
    void backupIsShownWithoutCurrentFile();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    // Only builds the name and creates nothing. It needs the folder made by init().
    QString path(const QString &name) const { return m_dir->filePath(name); }
};

void TestUnsavedQuestions::nothingUnsavedAsksNothing_data()
{
    QTest::addColumn<QString>("state");
    QTest::newRow("as opened") << u"opened"_s;
    QTest::newRow("changed, then undone") << u"undone"_s;
    QTest::newRow("changed, then saved") << u"saved"_s;
    // Unlike the other rows, this change is neither saved nor undone; no question is due because
    // no entries are left to lose.
    QTest::newRow("every row deleted") << u"emptied"_s;
}

void TestUnsavedQuestions::nothingUnsavedAsksNothing()
{
    QFETCH(QString, state);
    const QString file = path(u"calm.m&m"_s);
    const QString other = path(u"other.m&m"_s);
    QVERIFY(samples::writeFile(file, samples::exampleBytes()));
    QVERIFY(samples::writeFile(other, samples::exampleBytes()));
    FakeWindow w;
    openFileCommand(w, file);
    // The opened state needs no change, and the emptied state makes its own deletion below, which
    // counts on the row numbers of the full sample.
    if (state != u"opened"_s && state != u"emptied"_s)
        deleteSecondRow(w);
    if (state == u"undone"_s)
        undoCommand(w);
    if (state == u"saved"_s)
        saveCommand(w);
    if (state == u"emptied"_s) {
        // Rows 1 to 3 below the heading, columns 0 to 4. This empties the ledger only while the
        // sample has no more than three entries.
        w.table().setSelection(1, 0, 3, 4);
        w.answers.push_back(MessageAnswer::Ok);
        deleteCommand(w);
    }
    // Confirmations and notices from the preparation do not count; from here on nothing may be
    // asked.
    w.messages.clear();
    QVERIFY(mayDiscardEntries(w));
    w.openAnswers.push_back(other);
    openCommand(w);
    QCOMPARE(texts(w), QStringList{});
    // Shows that the open took place, so the empty message list does not come from a command that
    // did nothing.
    QCOMPARE(w.caption(), other);
}

void TestUnsavedQuestions::saveQuestion_data()
{
    // The close box and Open ask the same question, with the same answers.
    QTest::addColumn<bool>("isOpen");
    // False stands for entries that belong to no file yet, where はい has to go through the save
    // dialog.
    QTest::addColumn<bool>("hasFile");
    // Carried as an int and turned back into a MessageAnswer in saveQuestion().
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("confirmSave"); // the save dialog, when one comes
    QTest::addColumn<bool>("goesOn");
    QTest::addColumn<bool>("written");
    // Five rows for each way of asking, ten cases in all. The values follow the column order:
    // isOpen, hasFile, answer, confirmSave, goesOn, written.
    for (bool isOpen : {false, true}) {
        const char *what = isOpen ? "open" : "close box";
        QTest::addRow("%s: はい saves to the file", what)
            << isOpen << true << int(MessageAnswer::Yes) << false << true << true;
        QTest::addRow("%s: はい, save dialog confirmed", what)
            << isOpen << false << int(MessageAnswer::Yes) << true << true << true;
        // Cancelling the dialog after はい counts as キャンセル: the command stops and nothing is
        // written.
        QTest::addRow("%s: はい, save dialog cancelled: stays", what)
            << isOpen << false << int(MessageAnswer::Yes) << false << false << false;
        QTest::addRow("%s: いいえ goes on without saving", what)
            << isOpen << true << int(MessageAnswer::No) << false << true << false;
        QTest::addRow("%s: キャンセル stays", what)
            << isOpen << true << int(MessageAnswer::Cancel) << false << false << false;
    }
}

void TestUnsavedQuestions::saveQuestion()
{
    QFETCH(bool, isOpen);
    QFETCH(bool, hasFile);
    QFETCH(int, answer);
    QFETCH(bool, confirmSave);
    QFETCH(bool, goesOn);
    QFETCH(bool, written);
    const QString file = path(u"current.m&m"_s);
    const QString saveAs = path(u"named.m&m"_s);
    const QString next = path(u"next.m&m"_s);
    QVERIFY(samples::writeFile(file, samples::exampleBytes()));
    QVERIFY(samples::writeFile(next, samples::exampleBytes()));
    FakeWindow w;
    openFileCommand(w, file);
    if (!hasFile) {
        // Both the document and the window hold the current file, so both are cleared. The rows
        // stay, as a ledger without a file.
        w.document().setCurrentFile(std::nullopt);
        w.SetFileName(QString());
    }
    deleteSecondRow(w);
    const Rows unsaved = w.rows();

    w.answers.push_back(MessageAnswer(answer));
    // An empty optional is a cancelled dialog. It is queued in all cases, though only those
    // without a file are expected to reach the dialog.
    w.saveAnswers.push_back(confirmSave ? std::optional<QString>(saveAs) : std::nullopt);
    w.openAnswers.push_back(next);
    bool wentOn = false;
    if (isOpen) {
        openCommand(w);
        wentOn = w.caption() == next;
        // The next file has the same bytes as the first, so going on brings the deleted row back,
        // while staying keeps it deleted.
        QCOMPARE(w.rows(), wentOn ? exampleRows : unsaved);
        // Staying expects 0 although a file was opened above, so that first opening is not part of
        // this count.
        QCOMPARE(w.reloads, wentOn ? 1 : 0);
    } else {
        // Only gives permission: the rows stay as they are even when the answer lets the caller go
        // on.
        wentOn = mayDiscardEntries(w);
        QCOMPARE(w.rows(), unsaved);
    }
    QCOMPARE(wentOn, goesOn);
    // Checked before at(0), which must not be called on an empty list.
    QVERIFY(!w.messages.isEmpty());
    QCOMPARE(w.messages.at(0).text, u"変更が保存されていません。保存しますか？"_s);
    QCOMPARE(w.messages.at(0).title, u"確認"_s);
    QCOMPARE(w.messages.at(0).icon, MessageIcon::Question);
    QCOMPARE(w.messages.at(0).buttons, MessageButtons::YesNoCancel);
    QCOMPARE(w.messages.size(), 1);
    const QString target = hasFile ? file : saveAs;
    // The target may not exist, as when the dialog was cancelled and named.m&m was never made, so
    // that is tested first. If it exists, bytes that differ from the sample mean the shortened
    // ledger was written.
    QCOMPARE(QFile::exists(target) && readAll(target) != samples::exampleBytes(), written);
}

void TestUnsavedQuestions::discardQuestionAfterCancelledSave_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("goesOn");
    for (const char *c : {"new", "close", "exit"}) {
        QTest::addRow("%s: はい discards", c)
            << QString::fromLatin1(c) << int(MessageAnswer::Yes) << true;
        QTest::addRow("%s: いいえ keeps the window", c)
            << QString::fromLatin1(c) << int(MessageAnswer::No) << false;
    }
}

// With no current file, new, close and exit go straight to the save dialog. Only when that is
// cancelled do they ask, once, whether to discard the entries.
void TestUnsavedQuestions::discardQuestionAfterCancelledSave()
{
    QFETCH(QString, command);
    QFETCH(int, answer);
    QFETCH(bool, goesOn);
    FakeWindow w;
    // The rows are set without opening a file, which is why the caption is the program title at
    // the end for either answer.
    w.setRows(exampleRows);
    deleteSecondRow(w);
    const Rows unsaved = w.rows();
    w.saveAnswers.push_back(std::nullopt);
    w.answers.push_back(MessageAnswer(answer));
    if (command == u"new"_s)
        newCommand(w);
    else if (command == u"close"_s)
        closeCommand(w);
    else
        exitCommand(w);
    // One dialog and one message: the question whether to save, as asked by Open and the close
    // box, does not come first here.
    QCOMPARE(w.saveDialogStarts.size(), 1);
    QCOMPARE(w.messages.size(), 1);
    QCOMPARE(w.messages.at(0).text, u"保存せずに破棄しますか？"_s);
    QCOMPARE(w.messages.at(0).buttons, MessageButtons::YesNo);
    // Accepting the default must not lose the entries.
    QCOMPARE(w.messages.at(0).defaultButton, DefaultButton::No);
    // Exit shows its success by ending the program, the other two by reloading the window.
    if (command == u"exit"_s)
        QCOMPARE(w.endCalls, goesOn ? 1 : 0);
    else
        QCOMPARE(w.reloads, goesOn ? 1 : 0);
    if (!goesOn) {
        QCOMPARE(w.rows(), unsaved);
        QVERIFY(w.undoStack().canUndo()); // the window is as it was
    }
    QCOMPARE(w.caption(), programTitle());
}

void TestUnsavedQuestions::backupFailureQuestion_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("saved");
    QTest::newRow("はい saves without a backup") << int(MessageAnswer::Yes) << true;
    QTest::newRow("いいえ leaves the file as it was") << int(MessageAnswer::No) << false;
}

void TestUnsavedQuestions::backupFailureQuestion()
{
    QFETCH(int, answer);
    QFETCH(bool, saved);
    const QString file = path(u"guarded.m&m"_s);
    QVERIFY(samples::writeFile(file, samples::exampleBytes()));
    FakeWindow w;
    // A file where the backup folder should be: no backup can be written.
    w.backups = path(u"not-a-folder"_s);
    // The document is given the folder separately from the window, and both must name the same
    // one.
    w.document().setBackupFolder(w.backups);
    QVERIFY(samples::writeFile(w.backups, "x"));
    openFileCommand(w, file);
    deleteSecondRow(w);
    w.answers.push_back(MessageAnswer(answer));
    // The ledger has a file, so exit saves to it without asking first; the failed backup is the
    // only question.
    exitCommand(w);
    QCOMPARE(w.messages.size(), 1);
    QVERIFY2(w.messages.at(0).text.contains(file), qPrintable(w.messages.at(0).text));
    QVERIFY(w.messages.at(0).text.contains(QDir::toNativeSeparators(w.backups)));
    QCOMPARE(w.messages.at(0).buttons, MessageButtons::YesNo);
    QCOMPARE(w.messages.at(0).defaultButton, DefaultButton::No);
    QCOMPARE(readAll(file) != samples::exampleBytes(), saved);
    // Exit goes on only once the entries are safe.
    QCOMPARE(w.endCalls, saved ? 1 : 0);
    // The undo stack counts as clean only after a save, so after いいえ the change is still known to
    // be unsaved.
    QCOMPARE(w.undoStack().isClean(), saved);
}

// A backup folder that is a link to somewhere else is not written into; the
// user is asked as for any backup that cannot be kept.
void TestUnsavedQuestions::unsafeBackupFolderAsks()
{
    const QString file = path(u"guarded.m&m"_s);
    QVERIFY(samples::writeFile(file, samples::exampleBytes()));
    const QString elsewhere = path(u"elsewhere"_s);
    QVERIFY(QDir().mkpath(elsewhere));
    FakeWindow w;
    w.backups = path(u"backups"_s);
    w.document().setBackupFolder(w.backups);
    // The link leads to an existing, empty folder, so a backup would fit there; the refusal has to
    // come from the link itself.
    QVERIFY(QFile::link(elsewhere, w.backups));
    openFileCommand(w, file);
    deleteSecondRow(w);
    w.answers.push_back(MessageAnswer::No);
    saveCommand(w);
    QCOMPARE(w.messages.size(), 1);
    QVERIFY2(w.messages.at(0).text.contains(msg::BackupUnsafeFolder),
             qPrintable(w.messages.at(0).text));
    QCOMPARE(w.messages.at(0).buttons, MessageButtons::YesNo);
    QCOMPARE(readAll(file), samples::exampleBytes());
    // Hidden entries are included, so a leftover under a dot name would be found too.
    QVERIFY(QDir(elsewhere).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
    QVERIFY(!w.undoStack().isClean());
}

// Saves that fail keep no backup, however often they are tried; the one that
// takes place keeps exactly one.
void TestUnsavedQuestions::failedSavesKeepNoBackup()
{
    const QString file = path(u"guarded.m&m"_s);
    QVERIFY(samples::writeFile(file, samples::exampleBytes()));
    FakeWindow w;
    openFileCommand(w, file);
    deleteSecondRow(w);
    // No write permission bit at all: refused, also for root.
    QVERIFY(QFile::setPermissions(file, QFileDevice::ReadOwner));
    // Reads the folder anew at each call, hidden and system entries included, so that a partly
    // written leftover shows as well. A folder that does not exist also gives an empty list.
    const auto everything = [&w] {
        return QDir(w.backups).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                         QDir::NoDotAndDotDot);
    };
    for (int i = 0; i < 12; ++i) {
        saveCommand(w);
        // The messages are not cleared between tries, so each failed save must add exactly one: 1
        // after the first, 12 after the last.
        QCOMPARE(texts(w).size(), i + 1);
        // Compares only the first four characters, which leaves the rest of the text free to
        // differ.
        QVERIFY(texts(w).last().startsWith(msg::SaveFailed.left(4)));
        QCOMPARE(everything(), QStringList());
    }
    QVERIFY(QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner));
    w.messages.clear();
    saveCommand(w);
    QCOMPARE(texts(w), QStringList());
    QCOMPARE(everything().size(), 1);
    // The backup holds the bytes from before the save, not the shortened ledger.
    QCOMPARE(readAll(QDir(w.backups).filePath(everything().first())), samples::exampleBytes());
}

void TestUnsavedQuestions::openPathAsksTheSame()
{
    const QString first = path(u"first.m&m"_s), second = path(u"second.m&m"_s);
    QVERIFY(samples::writeFile(first, samples::exampleBytes()));
    QVERIFY(samples::writeFile(second, samples::exampleBytes()));
    FakeWindow w;
    openFileCommand(w, first);
    QCOMPARE(w.caption(), first);
    QCOMPARE(w.FileName(), first);
    QCOMPARE(w.rows(), exampleRows);
    // Row 0 is the heading: no entry is current just after opening.
    QCOMPARE(w.table().Row(), 0);
    deleteSecondRow(w);
    w.answers.push_back(MessageAnswer::Cancel);
    openFileCommand(w, second);
    QCOMPARE(texts(w), QStringList{msg::ConfirmSaveChanges});
    QCOMPARE(w.caption(), first);
    w.answers.push_back(MessageAnswer::No);
    openFileCommand(w, second);
    // The messages were not cleared, but the new answer lets this second try replace the ledger.
    QCOMPARE(w.caption(), second);
    QCOMPARE(w.rows(), exampleRows);
    // The discarded deletion must not count as an unsaved change of the newly opened file.
    QVERIFY(w.undoStack().isClean());
    QCOMPARE(readAll(first), samples::exampleBytes());
}

void TestUnsavedQuestions::backupIsShownWithoutCurrentFile()
{
    const QString file = path(u"kept.m&m"_s);
    QVERIFY(samples::writeFile(file, samples::exampleBytes()));
    FakeWindow w;
    openFileCommand(w, file);
    deleteSecondRow(w);
    saveCommand(w);
    const QStringList kept = QDir(w.backups).entryList(QDir::Files);
    // The one successful save has kept one backup, the version with all rows.
    QCOMPARE(kept.size(), 1);
    const QString backup = QDir(w.backups).filePath(kept.at(0));
    QCOMPARE(readAll(backup), samples::exampleBytes());

    w.openAnswers.push_back(backup);
    openBackupCommand(w);
    // The dialog is given the backup folder and the current file, which is still kept.m&m at that
    // point.
    QCOMPARE(w.backupDialogs, (QList<QStringList>{{w.backups, file}}));
    QCOMPARE(w.rows(), exampleRows);
    QCOMPARE(w.caption(), programTitle());
    // With no file name, a later save cannot write over the backup that is being shown.
    QCOMPARE(w.FileName(), QString());
    // Save asks where, and the backup stays as it was.
    w.saveAnswers.push_back(std::nullopt);
    saveCommand(w);
    QCOMPARE(w.saveDialogStarts, QStringList{QString()});
    QCOMPARE(readAll(backup), samples::exampleBytes());
}

QTEST_MAIN(TestUnsavedQuestions)
#include "tst_unsaved_questions.moc"
