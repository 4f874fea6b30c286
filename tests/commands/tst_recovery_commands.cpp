/*
 * Checks that unsaved entries outlive a program that ends unexpectedly. A window with recovery
 * enabled keeps its unsaved table as a copy in the recovery folder; saving, discarding or undoing
 * takes the copy away, and offerRecovery in a later window asks about what was left. The tests
 * plant such copies directly or let a window go out of scope, then compare messages, rows and file
 * bytes. Answers and dialog results must be queued before the command that uses them, and copies
 * are written in the background, so some checks wait first. One temporary directory serves all
 * tests; init clears just the recovery folder in it.
 */
#include "commands/entry_commands.h"
#include "commands/mdl_edit.h"
#include "commands/messages.h"
#include "commands/recovery_commands.h"
#include "files/file_stamp.h"
#include "files/ledger_file.h"
#include "files/recovery_copies.h"

#include "fake_window.h"
#include "ledger_samples.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

#include <functional>

using namespace pokori;
using namespace Qt::StringLiterals;

using samples::entry;
using samples::readAll;

namespace {

// Encodes the table as ledger bytes, so that a copy or a saved file can be compared byte for byte.
// The result is given a name marked maybe_unused to keep the compiler from warning about it.
QByteArray bytesOf(const LedgerTable &table)
{
    QByteArray out;
    [[maybe_unused]] const WriteResult r = encodeLedgerRecords(table, out);
    return out;
}

// Goes through addCommand with a scripted dialog, not straight to the table, so the undo stack and
// the recovery copy take part as they do for a user.
void add(FakeWindow &w, const EntryValues &v)
{
    w.dialogScript.push_back(
        [v](const std::optional<EntryDialogFill> &) { return std::optional<EntryValues>(v); });
    addCommand(w);
}

// The two entries differ in date, flag, amount and detail, so the rows of one ledger cannot pass
// for those of another.
const EntryValues Pocket = entry(u"2026/12/20"_s, true, u"500"_s, u"お年玉"_s);
const EntryValues Notebook = entry(u"2026/12/21"_s, false, u"120"_s, u"ノート"_s);

// The copy a program left when it ended unexpectedly: written, never removed.
// stamp: the file as that program last read or wrote it.
void leaveCopy(const QString &folder, const QByteArray &bytes, const QString &file,
               const QDateTime &when = QDateTime::currentDateTime(), const FileStamp &stamp = {})
{
    // Going out of scope without a remove leaves the files behind and lets go of the copy, so the
    // next window sees it as abandoned. waitForWrites comes before that, or the test could go
    // looking for a file that is not there yet.
    RecoveryCopy gone(folder);
    gone.write(bytes, {file, file.isEmpty() ? programTitle() : file, when, 1, stamp});
    gone.waitForWrites();
}

// The stamp of the file at path as it is now.
FileStamp stampNow(const QString &path) { return stampFile(path, contentHash(readAll(path))); }

// Lists just the ledger data by its name ending; locks and other files in the folder are not
// counted.
QStringList copiesIn(const QString &folder)
{
    return QDir(folder).entryList({u"*.m&m"_s}, QDir::Files);
}

} // namespace

// m_dir lives as long as the test object, so ledgers written by one test are still there for the
// next. A test that needs a file in a certain state has to write or remove it itself.
class TestRecoveryCommands : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString folder() const { return m_dir.filePath(u"recovery"_s); }
    QString path(const QString &name) const { return m_dir.filePath(name); }

private Q_SLOTS:
    void init()
    {
        QVERIFY(m_dir.isValid());
        // Copies left by one test would be offered to the next, and the message counts would no
        // longer fit. A folder that does not exist yet is no error here.
        QDir(folder()).removeRecursively();
    }

    void copyHoldsTheUnsavedTable()
    {
        FakeWindow w;
        w.enableRecovery(folder());
        const QString file = path(u"pocket.m&m"_s);
        // The name is set by hand on the window and on the document, as no file is opened; the
        // ledger has a name but nothing on disk.
        w.SetFileName(file);
        w.document().setCurrentFile(file);
        add(w, Pocket);
        add(w, Notebook);
        const QString copy = w.document().recoveryCopy()->dataPath();
        QCOMPARE(readAll(copy), bytesOf(w.table()));
        // A valid ledger file: it reads back as the very rows.
        samples::SetUpTable back;
        // complete() rules out a copy that breaks off partway, which a comparison of the first
        // rows might not show.
        QVERIFY(ReadLedgerRecords(copy, back.table()).complete());
        QCOMPARE(back.rows(), w.rows());
        QVERIFY(readAll(w.document().recoveryCopy()->infoPath()).contains(file.toUtf8()));
        // Needs a pocket.m&m that has not been written yet. Tests run in the order of their
        // declaration and share m_dir, so this one has to stay ahead of those that create the
        // file.
        QVERIFY(!QFile::exists(file)); // the file itself waits for Save
    }

    void nothingUnsavedNothingKept_data()
    {
        // The step is stored with its row and called later. The type must match the column
        // exactly, which is why the lambdas are wrapped in std::function before they are streamed
        // in.
        QTest::addColumn<std::function<void(FakeWindow &)>>("step");
        QTest::addColumn<int>("endCalls");
        // Captured by value in the steps, because this function has returned by the time they run.
        const QString file = path(u"saved.m&m"_s);
        QTest::newRow("Save") << std::function([file](FakeWindow &w) {
            w.saveAnswers.push_back(file);
            mdlEdit::saveCommand(w);
        }) << 0;
        QTest::newRow("New after saving") << std::function([file](FakeWindow &w) {
            w.saveAnswers.push_back(file);
            mdlEdit::newCommand(w);
        }) << 0;
        QTest::newRow("Close, discarding") << std::function([](FakeWindow &w) {
            // Close and Exit ask whether to discard, so はい throws the entries away. The close box
            // asks whether to save, so there いいえ does the same.
            w.answers.push_back(MessageAnswer::Yes); // 保存せずに破棄しますか？
            mdlEdit::closeCommand(w);
        }) << 0;
        // The entry is the one change on the stack, so undoing it leads back to the clean state
        // and there is nothing left to keep.
        QTest::newRow("undo back to the file")
            << std::function([](FakeWindow &w) { undoCommand(w); }) << 0;
        QTest::newRow("Exit, discarding") << std::function([](FakeWindow &w) {
            w.answers.push_back(MessageAnswer::Yes);
            mdlEdit::exitCommand(w);
        }) << 1;
        QTest::newRow("close box, not saving") << std::function([](FakeWindow &w) {
            w.answers.push_back(MessageAnswer::No);
            // The close box command just says whether the window may close; ending the program is
            // not its task, hence 0 end calls against 1 for Exit.
            QVERIFY(mdlEdit::queryUnloadCommand(w));
        }) << 0;
    }
    void nothingUnsavedNothingKept()
    {
        QFETCH(std::function<void(FakeWindow &)>, step);
        QFETCH(int, endCalls);
        // Left over from the row before, as m_dir is shared. With the file gone, the rows that
        // save start alike.
        QFile::remove(path(u"saved.m&m"_s));
        FakeWindow w;
        w.enableRecovery(folder());
        add(w, Pocket);
        // Shows that there was a copy to remove; the checks after the step would also pass if none
        // had been written.
        QVERIFY(QFile::exists(w.document().recoveryCopy()->dataPath()));
        step(w);
        // Work on the copy may still be under way when the command returns, so the files are
        // looked at after it has finished.
        w.document().recoveryCopy()->waitForWrites();
        QCOMPARE(w.endCalls, endCalls);
        QVERIFY(!QFile::exists(w.document().recoveryCopy()->dataPath()));
        QVERIFY(!QFile::exists(w.document().recoveryCopy()->infoPath()));
    }

    void keptWhileEntriesStayUnsaved_data()
    {
        QTest::addColumn<std::function<void(FakeWindow &)>>("step");
        QTest::newRow("Exit, keeping the rows") << std::function([](FakeWindow &w) {
            // いいえ to discarding means the program goes on, so the rows and their copy must both
            // stay.
            w.answers.push_back(MessageAnswer::No); // 保存せずに破棄しますか？ いいえ
            mdlEdit::exitCommand(w);
        });
        QTest::newRow("close box cancelled") << std::function([](FakeWindow &w) {
            w.answers.push_back(MessageAnswer::Cancel);
            QVERIFY(!mdlEdit::queryUnloadCommand(w));
        });
        // No save answer is queued, which the fake window treats as a cancelled dialog.
        QTest::newRow("Save As cancelled")
            << std::function([](FakeWindow &w) { mdlEdit::saveAsCommand(w); });
        // The folder does not exist, so the save itself fails after a name was chosen. Dropping
        // the copy before the write is known to have succeeded would lose the entries here.
        QTest::newRow("save into a missing folder") << std::function([this](FakeWindow &w) {
            w.saveAnswers.push_back(path(u"no/such/folder.m&m"_s));
            mdlEdit::saveCommand(w);
        });
    }
    void keptWhileEntriesStayUnsaved()
    {
        QFETCH(std::function<void(FakeWindow &)>, step);
        FakeWindow w;
        w.enableRecovery(folder());
        add(w, Pocket);
        step(w);
        w.document().recoveryCopy()->waitForWrites();
        // None of these steps may end the program, and the copy has to match the table in full,
        // not just exist.
        QCOMPARE(w.endCalls, 0);
        QCOMPARE(readAll(w.document().recoveryCopy()->dataPath()), bytesOf(w.table()));
    }

    void restoredAsUnsavedEntriesOfTheirFile()
    {
        const QString file = path(u"pocket.m&m"_s);
        QVERIFY(samples::writeFile(file, samples::exampleBytes()));
        // Serves to build the expected rows and their bytes; recovery is not enabled, so this
        // window leaves no copy of its own.
        FakeWindow before;
        before.setRows(samples::exampleRows());
        PostEntry(before.table(), Pocket);
        const QByteArray unsaved = bytesOf(before.table());
        // The stamp fits the file as it lies on disk, which is what lets the save further down go
        // through without a question.
        leaveCopy(folder(), unsaved, file, QDateTime::currentDateTime(), stampNow(file));

        FakeWindow w;
        w.enableRecovery(folder());
        w.answers.push_back(MessageAnswer::Yes);
        QVERIFY(mdlEdit::offerRecovery(w));
        QCOMPARE(w.messages.size(), 1);
        QVERIFY(w.messages[0].text.startsWith(msg::OfferRecovery));
        QVERIFY(w.messages[0].text.contains(file));
        QCOMPARE(w.messages[0].title, msg::ConfirmTitle);
        QCOMPARE(w.messages[0].buttons, MessageButtons::YesNo);
        QCOMPARE(w.rows(), before.rows());
        QCOMPARE(w.caption(), file);
        QCOMPARE(w.FileName(), file);
        // Unsaved, yet with nothing to undo: the restored rows are the starting point of a new
        // history, and one undo must not be able to wipe them out.
        QVERIFY(!w.undoStack().isClean());
        QVERIFY(!w.undoStack().canUndo());
        QCOMPARE(readAll(file), samples::exampleBytes()); // untouched until Save
        // The entries moved into this program's copy; the old one is gone.
        QCOMPARE(copiesIn(folder()),
                 QStringList{QFileInfo(w.document().recoveryCopy()->dataPath()).fileName()});
        // Written at once, not at the next change: should this program end unexpectedly too, the
        // entries can be offered again.
        QCOMPARE(readAll(w.document().recoveryCopy()->dataPath()), unsaved);

        mdlEdit::saveCommand(w);
        QCOMPARE(readAll(file), unsaved);
        QVERIFY(w.saveDialogStarts.isEmpty()); // written where it belonged, unasked
        // The save has already written the ledger, but the removal of the copy may still be
        // pending.
        w.document().recoveryCopy()->waitForWrites();
        QVERIFY(copiesIn(folder()).isEmpty());
    }

    void fileChangedSinceTheCrashIsNoticed()
    {
        const QString file = path(u"pocket.m&m"_s);
        QVERIFY(samples::writeFile(file, samples::exampleBytes()));
        {
            // Opened, an entry added, and the program gone without a word.
            FakeWindow ended;
            ended.enableRecovery(folder());
            mdlEdit::openFileCommand(ended, file);
            // A copy without a stamp makes the first save ask as well. This makes sure the
            // question below comes from the changed file and not from a missing stamp.
            QVERIFY(ended.document().fileStamp().isKnown());
            add(ended, Pocket);
        }
        // Meanwhile another program saves the file.
        const QByteArray theirs = "1\r\n\"2026/12/22\",\"\",\"9\",\"x\",\"9\"\r\n";
        QVERIFY(samples::writeFile(file, theirs));
        FakeWindow w;
        w.enableRecovery(folder());
        w.answers.push_back(MessageAnswer::Yes);
        QVERIFY(mdlEdit::offerRecovery(w));
        // A restored ledger takes the mark on its file just as an opened one does.
        QCOMPARE(w.document().fileLock().lockedPath(), w.FileName());
        mdlEdit::saveCommand(w); // 上書きしますか？ closed: いいえ
        // The offer and the question about the changed file. The stamp came across with the copy,
        // so the change is noticed although this window did not open the file itself.
        QCOMPARE(w.messages.size(), 2);
        QCOMPARE(w.messages[1].text, msg::ChangedOnDisk.arg(file));
        QCOMPARE(readAll(file), theirs);
        // Rows() counts the heading row: 1 heading, 3 example rows and the added entry make 5.
        QCOMPARE(w.table().Rows(), 5); // the restored entries stay, unsaved
    }

    // A restored ledger's first Save over its file asks as over a changed
    // file, unless the file is as the copy recorded it: a copy could name
    // any file, and one that recorded nothing of it proves nothing.
    void firstSaveOfARestoredLedgerAsks_data()
    {
        QTest::addColumn<QString>("recorded");
        QTest::addColumn<bool>("asks");
        QTest::newRow("the file as the copy recorded it") << u"as it is"_s << false;
        QTest::newRow("no stamp recorded") << u"nothing"_s << true;
        QTest::newRow("a stamp of another file") << u"another file"_s << true;
    }
    // The restored ledger holds one entry and the file on disk the example rows, so their bytes
    // differ and show whether the save wrote.
    void firstSaveOfARestoredLedgerAsks()
    {
        QFETCH(QString, recorded);
        QFETCH(bool, asks);
        const QString file = path(u"notes.m&m"_s);
        QVERIFY(samples::writeFile(file, samples::exampleBytes()));
        const QString other = path(u"other.m&m"_s);
        // Same bytes as the first file, so a stamp of this one differs in something other than
        // content. Equal content alone must not be enough to skip the question.
        QVERIFY(samples::writeFile(other, samples::exampleBytes()));
        FakeWindow before;
        PostEntry(before.table(), Pocket);
        // Picks the stamp the copy will carry: of its own file, of the other one, or an empty one
        // that records nothing.
        const FileStamp stamp = recorded == u"as it is"_s       ? stampNow(file)
                                : recorded == u"another file"_s ? stampNow(other)
                                                                : FileStamp();
        leaveCopy(folder(), bytesOf(before.table()), file, QDateTime::currentDateTime(), stamp);

        FakeWindow w;
        w.enableRecovery(folder());
        w.answers.push_back(MessageAnswer::Yes);
        QVERIFY(mdlEdit::offerRecovery(w));
        QCOMPARE(w.caption(), file);
        w.messages.clear();
        // Queued in every row. Where the file is as recorded nothing asks, so the answer is not
        // used and the save goes through.
        w.answers.push_back(MessageAnswer::No); // 上書きしますか？
        mdlEdit::saveCommand(w);
        if (asks) {
            QCOMPARE(w.messages.size(), 1);
            QCOMPARE(w.messages[0].text, msg::ChangedOnDisk.arg(file));
            QCOMPARE(readAll(file), samples::exampleBytes());
            QVERIFY(!w.undoStack().isClean());
        } else {
            QVERIFY(w.messages.isEmpty());
            QCOMPARE(readAll(file), bytesOf(before.table()));
        }
    }

    // What the recovery folder holds that is no copy of the user's own (a
    // planted lock, a link for a copy) is left alone and named once; the
    // copies beside it are offered as ever.
    void plantedThingsAreNamedOnce()
    {
        FakeWindow before;
        PostEntry(before.table(), Pocket);
        // A proper copy beside the planted things: it must still be offered, which is the second
        // message below.
        leaveCopy(folder(), bytesOf(before.table()), {});
        const QString fifo = folder() + u"/planted.lock"_s;
        QVERIFY(samples::writeFile(folder() + u"/planted.m&m"_s, "0\r\n"));
        // A pipe where a lock would be. Opening it for reading in the plain way would wait for a
        // writer and hang, so the test coming to an end is part of the result.
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        const QString link = folder() + u"/linked.m&m"_s;
        // The target does not exist; the link must be passed over for being a link, without being
        // followed.
        QVERIFY(QFile::link(path(u"elsewhere.m&m"_s), link));

        FakeWindow w;
        w.enableRecovery(folder());
        w.answers.push_back(MessageAnswer::No);
        QVERIFY(!mdlEdit::offerRecovery(w));
        QCOMPARE(w.messages.size(), 2);
        // One message names both, the link first and then the pipe, one path to a line. The ledger
        // beside the pipe is not named itself.
        QCOMPARE(w.messages[0].text,
                 msg::RecoverySkipped.arg(QDir::toNativeSeparators(folder()),
                                          QDir::toNativeSeparators(link) + u'\n' +
                                              QDir::toNativeSeparators(fifo)));
        QCOMPARE(w.messages[0].icon, MessageIcon::Warning);
        QVERIFY(w.messages[1].text.startsWith(msg::OfferRecovery));
        // Left alone means still there and still what they were: neither may be deleted or
        // replaced along the way.
        QVERIFY(QFileInfo(fifo).exists() && QFileInfo(link).isSymLink());
    }

    // A recovery folder that is a link (or another user's) is used for
    // nothing, and the user is told.
    void unsafeFolderIsSaid()
    {
        const QString elsewhere = path(u"elsewhere"_s);
        // A sound copy that would be offered if the link were followed. It must also still be
        // there afterwards.
        leaveCopy(elsewhere, samples::exampleBytes(), {});
        QVERIFY(QFile::link(elsewhere, folder()));
        FakeWindow w;
        w.enableRecovery(folder());
        QVERIFY(!mdlEdit::offerRecovery(w));
        QCOMPARE(w.messages.size(), 1);
        QCOMPARE(w.messages[0].text,
                 msg::RecoveryFolderUnsafe.arg(QDir::toNativeSeparators(folder())));
        QCOMPARE(copiesIn(elsewhere).size(), 1);
        // Removes the link and not its target. init clears a folder by its contents, so a link
        // left here would lead it into the other folder.
        QFile::remove(folder());
    }

    void copyWithoutFileRestoredWithoutOne()
    {
        FakeWindow before;
        PostEntry(before.table(), Pocket);
        leaveCopy(folder(), bytesOf(before.table()), {});
        FakeWindow w;
        w.enableRecovery(folder());
        w.answers.push_back(MessageAnswer::Yes);
        QVERIFY(mdlEdit::offerRecovery(w));
        QCOMPARE(w.caption(), programTitle());
        // No file name may be made up for a ledger that had none, so that the next save asks for
        // one.
        QCOMPARE(w.FileName(), QString());
        QCOMPARE(w.rows(), before.rows());
        w.answers.push_back(MessageAnswer::Cancel); // 変更が保存されていません。保存しますか？
        // false keeps the window open, after the question was cancelled.
        QVERIFY(!mdlEdit::queryUnloadCommand(w)); // unsaved: the close box asks
    }

    void declinedCopyGoesAmongTheBackups()
    {
        const QString file = path(u"pocket.m&m"_s);
        leaveCopy(folder(), samples::exampleBytes(), file);
        FakeWindow w;
        w.enableRecovery(folder());
        w.answers.push_back(MessageAnswer::No);
        QVERIFY(!mdlEdit::offerRecovery(w));
        // Just the heading row: a declined copy leaves the table empty.
        QCOMPARE(w.table().Rows(), 1);
        QCOMPARE(w.caption(), programTitle());
        QVERIFY(copiesIn(folder()).isEmpty());
        // Declining does not destroy the entries. They move to the backups under a name that
        // begins with that of their file, byte for byte the same.
        const QStringList kept = QDir(w.backups).entryList(QDir::Files);
        QCOMPARE(kept.size(), 1);
        QVERIFY(kept[0].startsWith(u"pocket_"_s));
        QCOMPARE(readAll(QDir(w.backups).filePath(kept[0])), samples::exampleBytes());
        // Nothing is offered a second time.
        FakeWindow next;
        next.enableRecovery(folder());
        QVERIFY(!mdlEdit::offerRecovery(next));
        QVERIFY(next.messages.isEmpty());
    }

    void severalOfferedNewestFirst()
    {
        // Taken once, so that the three ages are exact distances from one moment: 0, 60 and 120
        // seconds.
        const QDateTime now = QDateTime::currentDateTime();
        FakeWindow older, newer;
        PostEntry(older.table(), Pocket);
        PostEntry(newer.table(), Notebook);
        // The files they belong to: a copy names only a file that is there.
        for (const QString &name : {u"older.m&m"_s, u"newer.m&m"_s, u"oldest.m&m"_s})
            QVERIFY(samples::writeFile(path(name), "0\r\n"));
        // Written in an order that is not that of their times, so an offer in the order of writing
        // would fail the test.
        leaveCopy(folder(), bytesOf(older.table()), path(u"older.m&m"_s), now.addSecs(-60));
        leaveCopy(folder(), bytesOf(newer.table()), path(u"newer.m&m"_s), now);
        leaveCopy(folder(), bytesOf(newer.table()), path(u"oldest.m&m"_s), now.addSecs(-120));

        FakeWindow w;
        w.enableRecovery(folder());
        // いいえ passes from the newest copy to the next one, はい restores that and ends the offering.
        // The third is not asked about.
        w.answers = {MessageAnswer::No, MessageAnswer::Yes};
        QVERIFY(mdlEdit::offerRecovery(w));
        QCOMPARE(w.messages.size(), 2);
        QVERIFY(w.messages[0].text.contains(path(u"newer.m&m"_s)));
        QVERIFY(w.messages[1].text.contains(path(u"older.m&m"_s)));
        // Each says how many more wait after it.
        QVERIFY(w.messages[0].text.endsWith(msg::RecoveryMore.arg(2)));
        QVERIFY(w.messages[1].text.endsWith(msg::RecoveryMore.arg(1)));
        QCOMPARE(w.rows(), older.rows());
        QCOMPARE(w.caption(), path(u"older.m&m"_s));
        // The third waits for the next start: neither restored nor lost.
        FakeWindow next;
        // w is still running with a copy of its own by now. The single message below shows that
        // this one is not offered, just the copy left over.
        next.enableRecovery(folder());
        next.answers = {MessageAnswer::No};
        QVERIFY(!mdlEdit::offerRecovery(next));
        QCOMPARE(next.messages.size(), 1);
        QVERIFY(next.messages[0].text.contains(path(u"oldest.m&m"_s)));
        // With nothing more waiting the closing sentence is left out, not shown with a 0.
        QVERIFY(!next.messages[0].text.contains(msg::RecoveryMore.arg(0)));
    }

    void otherRunningProgramsCopyIsNotOffered()
    {
        // Stays alive during the offer, so its copy is in use and not left behind. Offering it
        // would put the same entries into two programs.
        FakeWindow running;
        running.enableRecovery(folder());
        add(running, Pocket);
        FakeWindow w;
        w.enableRecovery(folder());
        QVERIFY(!mdlEdit::offerRecovery(w));
        QVERIFY(w.messages.isEmpty());
        QVERIFY(QFile::exists(running.recoveryCopy()->dataPath()));
    }

    void damagedCopyRestoredWithoutItsFile()
    {
        const QString file = path(u"pocket.m&m"_s);
        QByteArray broken = samples::exampleBytes();
        // Ten bytes off the end leave the last record broken while the ones before it can still be
        // read.
        broken.chop(10); // ends inside the last record
        leaveCopy(folder(), broken, file);
        FakeWindow w;
        w.enableRecovery(folder());
        w.answers.push_back(MessageAnswer::Yes);
        QVERIFY(mdlEdit::offerRecovery(w));
        // The offer comes first, then an error that tells of the damage. The return value is still
        // true, since part of the ledger was restored.
        QCOMPARE(w.messages.size(), 2);
        QCOMPARE(w.messages[1].title, msg::ErrorTitle);
        QCOMPARE(w.caption(), programTitle()); // Save asks where: the file is safe
        // More than the heading row, so the records before the break were brought back.
        QVERIFY(w.table().Rows() > 1);
        // The damaged copy is kept whole among the backups.
        const QStringList kept = QDir(w.backups).entryList(QDir::Files);
        QCOMPARE(kept.size(), 1);
        QCOMPARE(readAll(QDir(w.backups).filePath(kept[0])), broken);
    }

    // Results are handed straight to the function that receives them, so no disk has to be full
    // and nothing is written.
    void failureToldOnceUntilAWriteSucceeds()
    {
        FakeWindow w;
        w.enableRecovery(folder());
        FileWriteResult failed;
        failed.status = FileWriteResult::Status::CannotOpen;
        // The reason shown to the user is drawn from this system error: ENOSPC must come out as
        // the text for a full disk.
        failed.systemError = ENOSPC;
        mdlEdit::recoveryCopyWritten(w, failed);
        mdlEdit::recoveryCopyWritten(w, failed);
        // The copy is written again as entries change, so a lasting failure would otherwise bring
        // the same message over and over.
        QCOMPARE(w.messages.size(), 1);
        QVERIFY(w.messages[0].text.contains(QDir::toNativeSeparators(folder())));
        QVERIFY(w.messages[0].text.contains(msg::ReasonDiskFull));
        // A default result counts as success and makes the next failure news again: two failures
        // give 1 message, a success and a third failure make it 2.
        mdlEdit::recoveryCopyWritten(w, {});
        mdlEdit::recoveryCopyWritten(w, failed);
        QCOMPARE(w.messages.size(), 2);
    }

    void folderThatCannotBeMadeIsTold()
    {
        const QString blocked = path(u"blocked"_s);
        QVERIFY(samples::writeFile(blocked, "a file where the folder would be"));
        FakeWindow w;
        w.enableRecovery(blocked + u"/recovery"_s);
        add(w, Pocket);
        // The failure is reported from the background write once the event loop runs, so the count
        // is polled until it fits or the time runs out.
        QTRY_COMPARE(w.messages.size(), 1);
        QCOMPARE(w.messages[0].title, msg::ErrorTitle);
        // rows() leaves out the heading, so 1 is the entry itself. A copy that cannot be written
        // must not undo the entry.
        QCOMPARE(w.rows().size(), 1); // the entry itself stands
    }
};

// Needs no display, but it does provide the event loop by which results of background writes
// arrive.
QTEST_GUILESS_MAIN(TestRecoveryCommands)
#include "tst_recovery_commands.moc"
