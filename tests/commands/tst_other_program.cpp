// Two programs on one ledger: the mark that a file is open, and a save that
// notices when another program has changed the file.
#include "commands/entry_commands.h"
#include "commands/mdl_edit.h"
#include "commands/messages.h"
#include "files/ledger_lock.h"
#include "ledger/ledger_table.h"

#include "fake_window.h"
#include "ledger_samples.h"

#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace pokori;
using namespace pokori::mdlEdit;
using namespace Qt::StringLiterals;

using Rows = QList<QStringList>;

namespace {

// The wording stands here as a literal, not taken from msg, so a reworded question fails the tests
// that look for it. It is the beginning of the text; the path is checked apart from it.
const QString OpenElsewhereHead = u"このファイルは別のポコリ帳で開かれています。"_s;
const QString ChangedHead =
    u"は、読み込んだ後にほかのプログラムで変更されています。上書きしますか？"_s;

// An unsaved change: an entry added through the command.
void addEntry(FakeWindow &w, const QString &detail = u"追加"_s)
{
    // Queued before addCommand runs, because the command takes its dialog result from this script.
    // detail is captured by value: the lambda is stored in the window and may outlive the
    // argument.
    w.dialogScript.push_back([detail](const std::optional<EntryDialogFill> &) {
        return std::optional<EntryValues>(samples::entry(u"2004/05/01"_s, false, u"10"_s, detail));
    });
    addCommand(w);
}

} // namespace

// Two programs are played by two FakeWindows, or by a FakeWindow and a bare LedgerLock that asks
// whether a file is held. The mark belongs to the object that took it, so both can live in this
// one process and still count as strangers to one another.
class TestOtherProgram : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this before each test function and each data row, so every row starts from the
    // same example ledger with nobody holding it.
    void init()
    {
        // Assigning a new directory destroys the old QTemporaryDir, which removes its files from
        // disk; nothing a previous row wrote can be met again.
        m_dir = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dir->isValid());
        m_file = m_dir->filePath(u"shared.m&m"_s);
        QVERIFY(samples::writeFile(m_file, samples::exampleBytes()));
    }

    void openingAFileHeldElsewhereAsks_data();
    void openingAFileHeldElsewhereAsks();
    void lockOfADeadProgramIsTakenOver();
    void lockGoesWithTheFile_data();
    void lockGoesWithTheFile();
    void saveOverAChangedFileAsks_data();
    void saveOverAChangedFileAsks();
    void ownSavesAskNothing();
    void noMarkIsSaidOnce_data();
    void noMarkIsSaidOnce();
    void openThatReadsNothingHoldsNoMark_data();
    void openThatReadsNothingHoldsNoMark();
    void reopeningTheOwnFileAsksNothing();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    // The ledger the programs compete for. init writes it anew with the example rows, so a test
    // may change or remove it freely.
    QString m_file;
};

void TestOtherProgram::openingAFileHeldElsewhereAsks_data()
{
    QTest::addColumn<bool>("dropped"); // else through the open dialog
    QTest::addColumn<bool>("agree");
    QTest::newRow("open dialog, いいえ") << false << false;
    QTest::newRow("open dialog, はい") << false << true;
    QTest::newRow("dropped, いいえ") << true << false;
    QTest::newRow("dropped, はい") << true << true;
}

// いいえ changes nothing, not even the unsaved entries on screen.
void TestOtherProgram::openingAFileHeldElsewhereAsks()
{
    QFETCH(bool, dropped);
    QFETCH(bool, agree);
    // Has to live until the end of the test: its document holds the mark that w must run into.
    FakeWindow other;
    openFileCommand(other, m_file);
    QCOMPARE(other.document().fileLock().lockedPath(), m_file);

    const QString mine = m_dir->filePath(u"mine.m&m"_s);
    QVERIFY(samples::writeFile(mine, samples::exampleBytes()));
    FakeWindow w;
    // Marks are looked up by folder and file, so without a common folder w would not come upon the
    // mark of the other window.
    w.document().setLockFolder(other.locks); // the same user's runtime folder
    openFileCommand(w, mine);
    // Makes the ledger unsaved, so that the save question comes up as well and the order of the
    // two questions can be checked.
    addEntry(w);
    const Rows unsaved = w.rows();
    w.messages.clear();

    if (dropped) {
        // A dropped file is known from the start, so the question about the other program comes
        // first. After いいえ there the open ends, and the answer queued for the save question is not
        // used.
        w.answers.push_back(agree ? MessageAnswer::Yes : MessageAnswer::No);
        w.answers.push_back(MessageAnswer::No); // 保存しますか？
        openFileCommand(w, m_file);
    } else {
        // With the dialog the file is not known until it is chosen, so the save question comes
        // first and the question about the other program second. The answers are queued in that
        // order.
        w.answers.push_back(MessageAnswer::No); // 保存しますか？
        w.answers.push_back(agree ? MessageAnswer::Yes : MessageAnswer::No);
        w.openAnswers.push_back(m_file);
        openCommand(w);
    }
    QVERIFY(!w.messages.isEmpty());
    // Follows the order of the answers above: first message for a dropped file, second (index 1)
    // after the open dialog.
    const auto lockQuestion = dropped ? w.messages.first() : w.messages.at(1);
    QVERIFY(lockQuestion.text.startsWith(OpenElsewhereHead));
    QVERIFY(lockQuestion.text.contains(m_file));
    QCOMPARE(lockQuestion.buttons, MessageButtons::YesNo);
    // いいえ is the default, so a hasty Enter does not open a ledger that someone else has open.
    QCOMPARE(lockQuestion.defaultButton, DefaultButton::No);
    if (agree) {
        QCOMPARE(w.caption(), m_file);
        QCOMPARE(w.rows(), samples::exampleRows());
    } else {
        QCOMPARE(w.caption(), mine);
        QCOMPARE(w.FileName(), mine);
        QCOMPARE(w.rows(), unsaved);
        QVERIFY(!w.undoStack().isClean());
        // Still this window's own file.
        QCOMPARE(w.document().fileLock().lockedPath(), mine);
    }
}

// A program killed with its ledger open leaves its lock file behind; the next
// program takes it over without a question.
void TestOtherProgram::lockOfADeadProgramIsTakenOver()
{
    FakeWindow w;
    const QString lockFile = LedgerLock::lockFileFor(w.locks, m_file);
    QVERIFY(QDir().mkpath(w.locks));
    // Borrowed from a real QLockFile, so that all but the process id has the form Qt expects.
    // tryLock(0) does not wait, and the file must be read inside this block, as the end of it
    // deletes the lock.
    QByteArray content;
    {
        QLockFile probe(lockFile);
        QVERIFY(probe.tryLock(0));
        QFile f(lockFile);
        QVERIFY(f.open(QIODevice::ReadOnly));
        content = f.readAll();
    } // unlocked and removed
    QProcess gone;
    // Yields a process id that was real and is now dead. It has to be read between waitForStarted
    // and waitForFinished, because QProcess reports 0 for a process that is not running.
    gone.start(u"true"_s, {});
    QVERIFY(gone.waitForStarted());
    const QByteArray deadPid = QByteArray::number(gone.processId());
    QVERIFY(gone.waitForFinished());
    // The process id is the first line of a lock file. Everything from the first line break on is
    // kept: "812\napp\nhost\n" with a dead id of 907 becomes "907\napp\nhost\n".
    QVERIFY(samples::writeFile(lockFile, deadPid + content.mid(content.indexOf('\n'))));

    openFileCommand(w, m_file);
    QVERIFY(w.messages.isEmpty());
    QCOMPARE(w.caption(), m_file);
    QCOMPARE(w.document().fileLock().lockedPath(), m_file);
    // Taking over means more than ignoring the old file: the mark must now count as held for a
    // third party.
    LedgerLock second;
    QVERIFY(second.heldByOther(w.locks, m_file));
}

void TestOtherProgram::lockGoesWithTheFile_data()
{
    QTest::addColumn<QString>("command");
    QTest::newRow("new") << u"new"_s;
    QTest::newRow("close") << u"close"_s;
    QTest::newRow("exit") << u"exit"_s;
    QTest::newRow("open another") << u"open"_s;
    QTest::newRow("save as another") << u"saveas"_s;
}

// The ledger has no unsaved entries here, so none of the commands has a save question to ask and
// no answers are queued.
void TestOtherProgram::lockGoesWithTheFile()
{
    QFETCH(QString, command);
    FakeWindow w;
    openFileCommand(w, m_file);
    LedgerLock second;
    // Shows that the mark was there to begin with; without this the check after the command would
    // also pass if none had been taken.
    QVERIFY(second.heldByOther(w.locks, m_file));
    const QString another = m_dir->filePath(u"another.m&m"_s);
    if (command == u"new"_s) {
        newCommand(w);
    } else if (command == u"close"_s) {
        closeCommand(w);
    } else if (command == u"exit"_s) {
        exitCommand(w);
        QCOMPARE(w.endCalls, 1);
    } else if (command == u"open"_s) {
        QVERIFY(samples::writeFile(another, samples::exampleBytes()));
        openFileCommand(w, another);
    } else {
        w.saveAnswers.push_back(another);
        saveAsCommand(w);
    }
    QVERIFY(!second.heldByOther(w.locks, m_file));
    // Opening or saving as another file moves the mark there. After new, close and exit no window
    // has the other file, so it must be free.
    QCOMPARE(second.heldByOther(w.locks, another), command == u"open"_s || command == u"saveas"_s);
}

void TestOtherProgram::saveOverAChangedFileAsks_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("asks");
    QTest::addColumn<bool>("agree");
    // In the rows with asks false the value of agree plays no part, since no question takes the
    // answer.
    QTest::newRow("rewritten longer, いいえ") << u"longer"_s << true << false;
    QTest::newRow("rewritten longer, はい") << u"longer"_s << true << true;
    QTest::newRow("same size, other bytes, いいえ") << u"samesize"_s << true << false;
    QTest::newRow("replaced by rename, はい") << u"renamed"_s << true << true;
    // Same bytes with a newer time: the modification time alone must not count as a change.
    QTest::newRow("only touched") << u"touched"_s << false << false;
    // With the file gone there is nothing of the other program's to overwrite, so the save writes
    // it again without asking.
    QTest::newRow("removed") << u"removed"_s << false << false;
}

void TestOtherProgram::saveOverAChangedFileAsks()
{
    QFETCH(QString, change);
    QFETCH(bool, asks);
    QFETCH(bool, agree);
    FakeWindow w;
    openFileCommand(w, m_file);
    addEntry(w);
    const Rows mine = w.rows();

    QByteArray theirs = samples::exampleBytes();
    if (change == u"longer"_s) {
        // The count in front goes from 3 to 4 along with the appended record, so the result is a
        // ledger another program could have written.
        theirs.replace("3\r\n", "4\r\n").append("\"2004/04/11\",\"1\",\"\",\"x\",\"529\"\r\n");
        QVERIFY(samples::writeFile(m_file, theirs));
    } else if (change == u"samesize"_s) {
        // One digit changes and the length stays the same, so a comparison of sizes alone would
        // miss it.
        theirs.replace("\"120\"", "\"121\"");
        QVERIFY(samples::writeFile(m_file, theirs));
    } else if (change == u"renamed"_s) {
        theirs.replace("\"120\"", "\"121\"");
        const QString tmp = m_dir->filePath(u"tmp"_s);
        QVERIFY(samples::writeFile(tmp, theirs));
        // QFile::rename refuses to overwrite an existing file, so the old one has to go first. The
        // result is a different file under the same name.
        QVERIFY(QFile::remove(m_file));
        QVERIFY(QFile::rename(tmp, m_file));
    } else if (change == u"touched"_s) {
        QFile f(m_file);
        // setFileTime needs an open file, and ReadWrite opens it without cutting it to nothing as
        // WriteOnly would. A whole minute is added so the difference does not hang on how finely
        // the file system keeps times.
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(f.setFileTime(QDateTime::currentDateTime().addSecs(60),
                              QFileDevice::FileModificationTime));
    } else {
        QVERIFY(QFile::remove(m_file));
    }

    w.messages.clear();
    w.answers.push_back(agree ? MessageAnswer::Yes : MessageAnswer::No);
    saveCommand(w);
    QCOMPARE(!w.messages.isEmpty(), asks);
    if (asks) {
        QCOMPARE(w.messages.size(), 1);
        QCOMPARE(w.messages.at(0).text, msg::ChangedOnDisk.arg(m_file));
        QVERIFY(w.messages.at(0).text.contains(ChangedHead));
        QCOMPARE(w.messages.at(0).buttons, MessageButtons::YesNo);
        QCOMPARE(w.messages.at(0).defaultButton, DefaultButton::No);
    }
    // The save goes through when nothing was asked or the user agreed. For "longer" with いいえ that
    // is !true || false, so false: the file must still hold the other program's bytes.
    const bool written = !asks || agree;
    // After a removal the other program left no bytes to compare with, so that case is let through
    // here and the reader below shows that the file was written.
    QCOMPARE(samples::readAll(m_file) != theirs || change == u"removed"_s, written);
    QCOMPARE(w.rows(), mine);
    // The undo stack turns clean by a successful save; a refused one must leave the entries marked
    // as unsaved.
    QCOMPARE(w.undoStack().isClean(), written);
    if (written) {
        FakeWindow reader;
        openFileCommand(reader, m_file);
        QCOMPARE(reader.rows(), mine);
    } else {
        QCOMPARE(samples::readAll(m_file), theirs);
    }
}

// What this program wrote itself is no change behind its back.
void TestOtherProgram::ownSavesAskNothing()
{
    FakeWindow w;
    openFileCommand(w, m_file);
    // One save would prove little: the second and third show that the window takes note of the
    // file again after writing it. If it kept what it knew from the open, the second save would
    // ask.
    for (int i = 0; i < 3; ++i) {
        addEntry(w, u"追加 %1"_s.arg(i));
        saveCommand(w);
    }
    QVERIFY(w.messages.isEmpty());
    QVERIFY(w.undoStack().isClean());
    FakeWindow reader;
    openFileCommand(reader, m_file);
    QCOMPARE(reader.rows(), w.rows());
}

void TestOtherProgram::noMarkIsSaidOnce_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("lock folder is a link") << u"link"_s;
    QTest::newRow("lock folder cannot be made") << u"file in the way"_s;
    QTest::newRow("something planted at the lock's name") << u"planted"_s;
}

// When no mark can be had, the user is told once that another program
// opening the file will not be told; the ledger opens all the same.
void TestOtherProgram::noMarkIsSaidOnce()
{
    QFETCH(QString, kind);
    FakeWindow w;
    QString folder = m_dir->filePath(u"locks"_s);
    if (kind == u"link"_s) {
        // The target is a real folder that could hold locks, so it is the link itself that must be
        // turned down.
        QVERIFY(QDir().mkpath(m_dir->filePath(u"elsewhere"_s)));
        QVERIFY(QFile::link(m_dir->filePath(u"elsewhere"_s), folder));
    } else if (kind == u"file in the way"_s) {
        QVERIFY(samples::writeFile(m_dir->filePath(u"file"_s), "x"));
        // A path below a plain file: no folder can be made there.
        folder = m_dir->filePath(u"file/locks"_s);
    } else {
        QVERIFY(QDir().mkpath(folder));
        // A folder sits where the lock file would go, so the lock folder is fine but the file
        // cannot be created.
        QVERIFY(QDir().mkpath(LedgerLock::lockFileFor(folder, m_file)));
    }
    w.document().setLockFolder(folder);
    openFileCommand(w, m_file);
    QCOMPARE(w.caption(), m_file);
    QCOMPARE(w.rows(), samples::exampleRows());
    QCOMPARE(w.messages.size(), 1);
    QCOMPARE(w.messages[0].text, msg::NoLock.arg(QDir::toNativeSeparators(folder)));
    QCOMPARE(w.messages[0].icon, MessageIcon::Warning);
    // Once: neither the next open nor a save says it again.
    const QString another = m_dir->filePath(u"another.m&m"_s);
    QVERIFY(samples::writeFile(another, samples::exampleBytes()));
    openFileCommand(w, another);
    addEntry(w);
    // Opening another file and saving under a third name both call for a mark again, and both fail
    // to get one in the same folder. The count must stay at one message.
    w.saveAnswers.push_back(m_dir->filePath(u"third.m&m"_s));
    saveAsCommand(w);
    QCOMPARE(w.messages.size(), 1);
}

void TestOtherProgram::openThatReadsNothingHoldsNoMark_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("the save question cancelled") << u"cancelled"_s;
    QTest::newRow("a file that gives no row") << u"empty"_s;
}

// The mark is taken before the file is read, as the test of whether another
// program has it; an open that reads nothing after all lets go of it, and the
// window keeps the mark of its own file.
void TestOtherProgram::openThatReadsNothingHoldsNoMark()
{
    QFETCH(QString, how);
    const QString mine = m_dir->filePath(u"mine.m&m"_s);
    QVERIFY(samples::writeFile(mine, samples::exampleBytes()));
    FakeWindow w;
    openFileCommand(w, mine);
    addEntry(w);
    QString target = m_file;
    if (how == u"cancelled"_s) {
        w.answers.push_back(MessageAnswer::Cancel); // 保存しますか？
    } else {
        // An empty file can be opened but gives no rows, so the open fails after the save question
        // has been answered with いいえ.
        target = m_dir->filePath(u"empty.m&m"_s);
        QVERIFY(samples::writeFile(target, QByteArray()));
        w.answers.push_back(MessageAnswer::No); // 保存しますか？
    }
    openFileCommand(w, target);
    QCOMPARE(w.caption(), mine);
    LedgerLock second;
    // Both halves matter: a mark left on the target would warn other programs about a file nobody
    // has open, and a lost mark on the own file would let them open it unwarned.
    QVERIFY(!second.heldByOther(w.locks, target));
    QVERIFY(second.heldByOther(w.locks, mine));
    QCOMPARE(w.document().fileLock().lockedPath(), mine);
}

// A window opening its own file again is no other program.
void TestOtherProgram::reopeningTheOwnFileAsksNothing()
{
    // The window itself holds the mark on the file it is about to open, which must not be taken
    // for another program's.
    FakeWindow w;
    openFileCommand(w, m_file);
    w.openAnswers.push_back(m_file);
    openCommand(w);
    QVERIFY(w.messages.isEmpty());
    QCOMPARE(w.document().fileLock().lockedPath(), m_file);
    LedgerLock second;
    QVERIFY(second.heldByOther(w.locks, m_file));
}

// Runs on a QCoreApplication without a display; questions and dialogs are answered by the queues
// in FakeWindow.
QTEST_GUILESS_MAIN(TestOtherProgram)
#include "tst_other_program.moc"
