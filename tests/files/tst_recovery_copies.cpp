/*
 * Tests the copies of unsaved ledgers that let entries survive a killed program: how they are
 * written, locked, offered again, and then kept as a backup or discarded. A RecoveryCopy takes
 * writes that may still be under way when write() returns, so the tests call waitForWrites()
 * before they look at the disk. Writer runs a separate program that leaves a copy behind, and
 * claimOrphanedCopies() hands such copies out as objects that hold them until destroyed. All tests
 * share one temporary directory, whose data folder is emptied before each of them.
 */
#include "files/recovery_copies.h"

#include "ledger_samples.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLockFile>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

using namespace pokori;
using namespace Qt::StringLiterals;

using samples::readAll;

namespace {

// lstat looks at a link itself and not at its target. A path that cannot be examined gives 0,
// which matches neither 0600 nor 0700, so a missing file fails the comparison.
unsigned modeOf(const QString &path)
{
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return 0;
    return st.st_mode & 07777;
}

// Without a file, the ledger's title takes the place of the name. The 2 is the row count that
// copyIsCompleteAndPrivate finds again in the info file.
RecoveryInfo infoFor(const QString &file)
{
    return {
        file, file.isEmpty() ? u"ホロミ式のポコリ帳"_s : file, QDateTime::currentDateTime(), 2, {}};
}

// Another program with unsaved entries: killed at once, or still running.
struct Writer {
    QProcess process;
    QString id;
    // Starts the program and reads the id of its copy from the first line it prints. That line
    // also shows that the program has got far enough for the test to go on.
    bool start(const QString &folder, const QByteArray &bytes, const QString &file, bool stay)
    {
        process.start(QStringLiteral(POKORI_RECOVERY_WRITER),
                      {folder, QString::fromLatin1(bytes), file, stay ? u"stay"_s : u"kill"_s});
        if (!process.waitForStarted() || !process.waitForReadyRead())
            return false;
        id = QString::fromLocal8Bit(process.readLine()).trimmed();
        // A program that is to be killed must have ended before this returns, or its copy would
        // still belong to a running process.
        return !id.isEmpty() && (stay || process.waitForFinished());
    }
    ~Writer()
    {
        // Closing the channel gives a program still running the end of its input, and the wait
        // lets it finish by itself. QProcess would kill it on destruction.
        if (process.state() != QProcess::NotRunning) {
            process.closeWriteChannel();
            process.waitForFinished();
        }
    }
};

} // namespace

class TestRecoveryCopies : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString folder() const { return m_dir.filePath(u"data/pokori/recovery"_s); }
    QString backups() const { return m_dir.filePath(u"data/pokori/backups"_s); }

private Q_SLOTS:
    void init()
    {
        QVERIFY(m_dir.isValid());
        // Runs before each test, so no copy or lock is carried over. Files placed directly in
        // m_dir, such as outside.m&m, are not removed here.
        QDir(m_dir.filePath(u"data"_s)).removeRecursively();
    }

    void folderIsInTheUsersData()
    {
        // The expected path is made up of this data home, the application name and the recovery
        // folder. Both settings stay in force for the tests that follow.
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_dir.filePath(u"data"_s)));
        QCoreApplication::setApplicationName(u"pokori"_s);
        QCOMPARE(defaultRecoveryFolder(), folder());
    }

    void copyIsCompleteAndPrivate()
    {
        RecoveryCopy copy(folder());
        QVERIFY(copy.isActive());
        QSignalSpy written(&copy, &RecoveryCopy::written);
        copy.write("1\r\n\"2026/12/20\",\"\",\"500\",\"お年玉\",\"500\"\r\n",
                   infoFor(u"/home/花子/pocket.m&m"_s));
        // Without this the file might be read before the write has finished.
        copy.waitForWrites();
        QCOMPARE(readAll(copy.dataPath()),
                 QByteArray("1\r\n\"2026/12/20\",\"\",\"500\",\"お年玉\",\"500\"\r\n"));
        // Only the owner may enter the folder or read the files, since they hold the user's
        // entries.
        QCOMPARE(modeOf(folder()), 0700u);
        QCOMPARE(modeOf(copy.dataPath()), 0600u);
        QCOMPARE(modeOf(copy.infoPath()), 0600u);
        const QJsonObject info = QJsonDocument::fromJson(readAll(copy.infoPath())).object();
        QCOMPARE(info.value(u"file"_s).toString(), u"/home/花子/pocket.m&m"_s);
        QCOMPARE(info.value(u"rows"_s).toInt(), 2);
        // Keeps the event loop running while it waits, because the signal may arrive later than
        // the file on disk.
        QTRY_COMPARE(written.size(), 1);
        QVERIFY(written.at(0).at(0).value<FileWriteResult>().ok());
        // One program, one copy: a later write replaces it.
        copy.write("0\r\n", infoFor({}));
        copy.waitForWrites();
        QCOMPARE(readAll(copy.dataPath()), QByteArray("0\r\n"));
        // The second write used the same path, so the folder still holds a single ledger.
        QCOMPARE(QDir(folder()).entryList({u"*.m&m"_s}, QDir::Files).size(), 1);
    }

    void removedCopyLeavesOnlyItsLock()
    {
        QString lock;
        {
            RecoveryCopy copy(folder());
            copy.write("0\r\n", infoFor({}));
            // Called right after write(), with no wait between them, so the removal also has to
            // win over a write that may still be pending.
            copy.remove();
            copy.waitForWrites();
            QVERIFY(!QFile::exists(copy.dataPath()));
            QVERIFY(!QFile::exists(copy.infoPath()));
            // The path is saved while the copy exists because the lock is checked again after the
            // inner scope has destroyed it. The lock lasts as long as the object, not as long as
            // the files.
            lock = folder() + u'/' + copy.id() + u".lock"_s;
            QVERIFY(QFile::exists(lock));
        }
        QVERIFY(!QFile::exists(lock));
        QVERIFY(QDir(folder()).isEmpty());
    }

    void retiredCopyTakesNoMoreWrites()
    {
        RecoveryCopy copy(folder());
        copy.write("0\r\n", infoFor({}));
        // Neither the write before retire() nor the one after it may leave a file behind.
        copy.retire();
        copy.write("1\r\n", infoFor({}));
        copy.waitForWrites();
        QVERIFY(!QFile::exists(copy.dataPath()));
    }

    void widerFolderIsNarrowed()
    {
        QVERIFY(QDir().mkpath(folder()));
        // Qt's permission flags use one hex digit each for owner, user, group and other, so 0x7755
        // stands for mode 0755, which lets others list the folder.
        QVERIFY(QFile::setPermissions(folder(), QFile::Permissions(0x7755)));
        RecoveryCopy copy(folder());
        QVERIFY(copy.isActive());
        QCOMPARE(modeOf(folder()), 0700u);
    }

    void folderThatIsALinkIsRefused()
    {
        QVERIFY(QDir().mkpath(m_dir.filePath(u"elsewhere"_s)));
        // Creates only the parent, so that the link can take the place of the folder itself.
        QVERIFY(QDir().mkpath(QFileInfo(folder()).absolutePath()));
        QVERIFY(QFile::link(m_dir.filePath(u"elsewhere"_s), folder()));
        RecoveryCopy copy(folder());
        QVERIFY(!copy.isActive());
        QSignalSpy written(&copy, &RecoveryCopy::written);
        copy.write("0\r\n", infoFor({}));
        // A refused write is still reported through written(), with a result that is not ok, so
        // the caller learns that no copy exists.
        QTRY_COMPARE(written.size(), 1);
        QVERIFY(!written.at(0).at(0).value<FileWriteResult>().ok());
        QVERIFY(QDir(m_dir.filePath(u"elsewhere"_s)).isEmpty());
        // Removes the link and leaves its target alone.
        QFile::remove(folder());
    }

    void linkInTheFolderIsNotWrittenThrough()
    {
        RecoveryCopy copy(folder());
        const QString outside = m_dir.filePath(u"outside.m&m"_s);
        QVERIFY(samples::writeFile(outside, "mine"));
        // The link is in place before the first write. Opening the path for writing would follow
        // it and overwrite the outside file, so the copy has to replace the link instead.
        QVERIFY(QFile::link(outside, copy.dataPath()));
        copy.write("0\r\n", infoFor({}));
        copy.waitForWrites();
        QCOMPARE(readAll(outside), QByteArray("mine"));
        QCOMPARE(readAll(copy.dataPath()), QByteArray("0\r\n"));
        QVERIFY(!QFileInfo(copy.dataPath()).isSymLink());
    }

    void copyOfAKilledProgramIsOffered()
    {
        Writer killed;
        QVERIFY(killed.start(folder(), "1\r\n", u"/home/花子/pocket.m&m"_s, false));
        // A crash exit confirms that the program had no chance to clean up, which is what leaves
        // an orphan.
        QCOMPARE(killed.process.exitStatus(), QProcess::CrashExit);
        auto orphans = claimOrphanedCopies(folder());
        QCOMPARE(orphans.size(), std::size_t(1));
        QCOMPARE(orphans[0]->id(), killed.id);
        QCOMPARE(readAll(orphans[0]->dataPath()), QByteArray("1\r\n"));
        QCOMPARE(orphans[0]->info().file, u"/home/花子/pocket.m&m"_s);
        QCOMPARE(orphans[0]->info().rows, 1);
        // Held: a second program starting meanwhile is not offered it.
        QVERIFY(claimOrphanedCopies(folder()).empty());
        // Destroying the objects releases their hold without deleting the copies.
        orphans.clear();
        // Let go undecided: offered again at the next start.
        QCOMPARE(claimOrphanedCopies(folder()).size(), std::size_t(1));
    }

    void newestIsOfferedFirst()
    {
        Writer older, newer;
        QVERIFY(older.start(folder(), "1\r\n", u"/a.m&m"_s, false));
        QTest::qSleep(5); // a distinct time of writing, in milliseconds
        QVERIFY(newer.start(folder(), "2\r\n", u"/b.m&m"_s, false));
        const auto orphans = claimOrphanedCopies(folder());
        QCOMPARE(orphans.size(), std::size_t(2));
        // The order of the result matters: the first entry is the copy written last.
        QCOMPARE(orphans[0]->id(), newer.id);
        QCOMPARE(orphans[1]->id(), older.id);
    }

    void copyOfARunningProgramIsNeverOffered()
    {
        Writer running;
        QVERIFY(running.start(folder(), "1\r\n", {}, true));
        RecoveryCopy own(folder());
        own.write("2\r\n", infoFor({}));
        own.waitForWrites();
        // Neither copy may appear: one belongs to a program still running, the other is this
        // program's own, named by its id.
        QVERIFY(claimOrphanedCopies(folder(), own.id()).empty());
        QCOMPARE(readAll(folder() + u'/' + running.id + u".m&m"_s), QByteArray("1\r\n"));
    }

    void keptAsBackupUnderItsFile()
    {
        Writer killed;
        QVERIFY(killed.start(folder(), "1\r\n", m_dir.filePath(u"pocket.m&m"_s), false));
        auto orphans = claimOrphanedCopies(folder());
        QCOMPARE(orphans.size(), std::size_t(1));
        const QString kept = orphans[0]->keepAsBackup(backups());
        QVERIFY(!kept.isEmpty());
        // The backup keeps the base name of the ledger it came from, so pocket.m&m gives a name
        // that starts with pocket_.
        QVERIFY2(QFileInfo(kept).fileName().startsWith(u"pocket_"_s), qPrintable(kept));
        QCOMPARE(QFileInfo(kept).absolutePath(), QFileInfo(backups()).absoluteFilePath());
        QCOMPARE(readAll(kept), QByteArray("1\r\n"));
        QCOMPARE(modeOf(kept), 0600u);
        QCOMPARE(modeOf(backups()), 0700u);
        // The lock goes only with the object, so the folder can be checked for emptiness only
        // after this.
        orphans.clear();
        QVERIFY(QDir(folder()).isEmpty()); // copy, info and lock all gone
    }

    void copyWithoutFileKeptUnderItsOwnName()
    {
        Writer first, second;
        QVERIFY(first.start(folder(), "1\r\n", {}, false));
        QVERIFY(second.start(folder(), "2\r\n", {}, false));
        auto orphans = claimOrphanedCopies(folder());
        QCOMPARE(orphans.size(), std::size_t(2));
        const QString a = orphans[0]->keepAsBackup(backups());
        const QString b = orphans[1]->keepAsBackup(backups());
        // With no file to name it after, the backup gets a fixed prefix instead.
        QVERIFY(QFileInfo(a).fileName().startsWith(u"未保存_"_s));
        QVERIFY(!b.isEmpty() && a != b); // the same second: never one over the other
        QCOMPARE(QDir(backups()).entryList(QDir::Files).size(), 2);
    }

    void discardedCopyIsGone()
    {
        Writer killed;
        QVERIFY(killed.start(folder(), "1\r\n", {}, false));
        auto orphans = claimOrphanedCopies(folder());
        QCOMPARE(orphans.size(), std::size_t(1));
        orphans[0]->discard();
        // As with a backup, the lock stays until the claimed object is destroyed.
        orphans.clear();
        QVERIFY(QDir(folder()).isEmpty());
    }

    void leftoversWithoutACopyAreCleared()
    {
        QVERIFY(QDir().mkpath(folder()));
        // A program that ended with nothing unsaved but was killed: its lock,
        // an info file, and no copy.
        Writer killed;
        QVERIFY(killed.start(folder(), "1\r\n", {}, false));
        // Takes away only the ledger, so what remains in the folder has nothing to offer the user.
        QVERIFY(QFile::remove(folder() + u'/' + killed.id + u".m&m"_s));
        // Besides returning nothing, the call has to clear the leftovers, as the next check shows.
        QVERIFY(claimOrphanedCopies(folder()).empty());
        QVERIFY(QDir(folder()).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestRecoveryCopies)
#include "tst_recovery_copies.moc"
