/*
 * Exercises the backups made when a ledger is saved: prepareBackup writes the version about to be
 * replaced as a pending file, keep gives it its dated name and removes the oldest beyond the
 * limit, and a discarded or dropped one leaves nothing behind. Most tests call these steps
 * directly, while the fault tests run a whole save in a child process and read its statuses from
 * standard output. The tests share one temporary directory. Its backups folder is emptied before
 * each run, but files beside that folder stay, so tests write or remove those themselves.
 */
#include "files/ledger_backups.h"

#include "ledger_samples.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>

#include <sys/stat.h>
#include <unistd.h>

using namespace pokori;
using namespace Qt::StringLiterals;

using samples::readAll;
using samples::writeFile;

namespace {

// Uses lstat, so a link is reported as itself and not as its target. The result -1 can equal no
// real mode, which makes a missing file fail the comparison.
int modeOf(const QString &path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
}

// What the child reported. If it was killed, ran out of time or printed something other than three
// words, ran stays false and the other fields keep these defaults, so a test must check ran before
// it reads them.
struct ChildSave {
    bool ran = false;
    int backupStatus = -1;
    int backupError = 0;
    int saveStatus = -1; // -1: the save was not tried
};

// Saves "new" over file in a child process with the faults given, as the
// program does: the backup into folder first, then the file.
ChildSave saveInChild(const QString &folder, const QString &file, const QString &faults)
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The environment is set on the child alone, so the faults cannot strike the test program's
    // own file calls.
    env.insert(u"LD_PRELOAD"_s, QStringLiteral(POKORI_FAULT_SHIM));
    env.insert(u"POKORI_FAULT"_s, faults);
    child.setProcessEnvironment(env);
    child.start(QStringLiteral(POKORI_FAULT_BACKUP_WRITER), {folder, file, u"new"_s});
    ChildSave out;
    // A child killed by a signal ends as CrashExit and returns here with ran false, which is how
    // the test of a killed save recognises it.
    if (!child.waitForFinished(10000) || child.exitStatus() != QProcess::NormalExit)
        return out;
    // The words are the backup's status, its error number and the save's status. A disk full
    // during the backup, for one, gives 28 as the second word and -1 as the third, since the save
    // was not tried.
    const QList<QByteArray> words = child.readAllStandardOutput().trimmed().split(' ');
    if (words.size() != 3)
        return out;
    out.ran = true;
    out.backupStatus = words.at(0).toInt();
    out.backupError = words.at(1).toInt();
    out.saveStatus = words.at(2).toInt();
    return out;
}

} // namespace

class TestLedgerBackups : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    QString path(const QString &name) const { return m_dir.filePath(name); }
    QString folder() const { return m_dir.filePath(u"backups"_s); }
    // Hidden names are left out, so a backup that is still pending does not count as kept.
    QStringList kept() const { return QDir(folder()).entryList(QDir::Files, QDir::Name); }
    // Everything in the folder, hidden temporary files and links included.
    QStringList everything() const
    {
        return QDir(folder()).entryList(
            QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    }

private Q_SLOTS:
    // Qt Test calls this before each test function and again before each data row, so every row
    // starts without a backups folder.
    void init()
    {
        QVERIFY(m_dir.isValid());
        // This must come before the recursive removal: it takes away a link itself and fails
        // harmlessly on a real folder. Otherwise the next line would work on the folder that the
        // link points to.
        QFile::remove(folder()); // a link left by a test
        QDir(folder()).removeRecursively();
    }

    void nameTellsFileAndTime()
    {
        const QDateTime when(QDate(2026, 12, 20), QTime(6, 32, 5));
        const QString name = backupName(u"/home/花子/pocket.m&m"_s, when);
        QVERIFY2(name.startsWith(u"pocket_2026-12-20_06-32-05_"_s), qPrintable(name));
        QVERIFY(name.endsWith(u".m&m"_s));
        // The same name in another folder is another file.
        QVERIFY(name != backupName(u"/home/太郎/pocket.m&m"_s, when));
        // The ending .m&m is cut from the front part of the name, but .txt is not: all 9
        // characters of notes.txt still lead it.
        QCOMPARE(backupName(u"/a/notes.txt"_s, when).left(9), u"notes.txt"_s);
    }

    void keepsTheReplacedVersion()
    {
        const QString file = path(u"pocket.m&m"_s);
        QVERIFY(writeFile(file, "old"));
        // The bytes passed in are those about to be written. The backup takes its content from the
        // disk, so it must hold "old".
        const BackupResult r = prepareBackup(folder(), file, "new").keep();
        QCOMPARE(r.status, BackupResult::Status::Kept);
        QCOMPARE(readAll(r.path), QByteArray("old"));
        QCOMPARE(QFileInfo(r.path).absolutePath(), QFileInfo(folder()).absoluteFilePath());
        QCOMPARE(readAll(file), QByteArray("old")); // the file itself is the writer's
    }

    void nothingToKeep_data()
    {
        QTest::addColumn<bool>("exists");
        QTest::newRow("no file yet") << false;
        QTest::newRow("the same bytes again") << true;
    }
    void nothingToKeep()
    {
        QFETCH(bool, exists);
        const QString file = path(u"same.m&m"_s);
        // The directory outlives the row, so a file left by an earlier run would spoil the case
        // without a file.
        QFile::remove(file);
        if (exists)
            QVERIFY(writeFile(file, "same"));
        // Calling keep is allowed even when there is nothing to keep, and it reports NotNeeded
        // instead of a failure.
        QCOMPARE(prepareBackup(folder(), file, "same").keep().status,
                 BackupResult::Status::NotNeeded);
        QVERIFY(kept().isEmpty());
    }

    // Ten versions per file, the oldest removed first; other files keep theirs.
    void keepsTenPerFileOldestGoFirst()
    {
        const QString file = path(u"pocket.m&m"_s), other = path(u"other.m&m"_s);
        QVERIFY(writeFile(other, "other"));
        // Dated before all the versions that follow, this backup would be the first to go if the
        // limit were shared between files.
        QCOMPARE(prepareBackup(folder(), other, "x")
                     .keep(QDateTime(QDate(2026, 1, 1), QTime(0, 0)))
                     .status,
                 BackupResult::Status::Kept);
        const QDateTime start(QDate(2026, 12, 20), QTime(23, 59, 50));
        // Each version holds its own number. The division comes first in i / 2 * 3, so 0 and 1
        // share 23:59:50, 6 and 7 share 23:59:59, and 8 and 9 share 00:00:02 of the next day.
        for (int i = 0; i < 13; ++i) {
            QVERIFY(writeFile(file, QByteArray::number(i)));
            // Two saves within one second, and across midnight.
            const QDateTime when = start.addSecs(i / 2 * 3);
            QCOMPARE(prepareBackup(folder(), file, "next").keep(when).status,
                     BackupResult::Status::Kept);
        }
        QStringList mine;
        QByteArrayList contents;
        for (const QString &name : kept()) {
            if (name.startsWith(u"pocket_"_s)) {
                mine.append(name);
                contents.append(readAll(QDir(folder()).filePath(name)));
            }
        }
        QCOMPARE(mine.size(), KeptBackups);
        // Sorted as numbers, because as text "10" would come before "3".
        std::sort(contents.begin(), contents.end(),
                  [](const QByteArray &a, const QByteArray &b) { return a.toInt() < b.toInt(); });
        // Of 0 to 12 the oldest three are gone. Versions 2 and 3 were saved in the same second, so
        // this also checks that the order within one second is kept when old ones are removed.
        QCOMPARE(contents.first(), QByteArray("3"));
        QCOMPARE(contents.last(), QByteArray("12"));
        QCOMPARE(kept().size(), KeptBackups + 1);
    }

    void failures_data()
    {
        QTest::addColumn<QString>("what");
        QTest::addColumn<int>("status");
        QTest::newRow("folder cannot be made")
            << u"folder"_s << int(BackupResult::Status::CannotCreateFolder);
        QTest::newRow("file cannot be read") << u"read"_s << int(BackupResult::Status::CannotRead);
    }
    void failures()
    {
        QFETCH(QString, what);
        QFETCH(int, status);
        const QString file = path(u"f.m&m"_s);
        QVERIFY(writeFile(file, "old"));
        QString into = folder();
        if (what == u"folder"_s) {
            // A plain file stands where the folder should be, so no folder can be made under that
            // name.
            into = path(u"plain-file"_s);
            QVERIFY(writeFile(into, "x"));
        } else {
            if (getuid() == 0)
                QSKIP("root reads every file");
            // With only the write bit left, the file exists but cannot be opened for reading.
            QVERIFY(QFile::setPermissions(file, QFileDevice::WriteOwner));
        }
        const BackupResult r = prepareBackup(into, file, "new").keep();
        // Put back before the checks, because a failing QCOMPARE returns at once and would leave
        // the file unreadable.
        QFile::setPermissions(file, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        QCOMPARE(int(r.status), status);
        QVERIFY(r.failed());
    }

    // A backup is a full copy of the ledger: no more readable than it, in
    // folders of the user's alone.
    void keepsPermissionBits_data()
    {
        QTest::addColumn<int>("ledgerMode");
        QTest::addColumn<int>("backupMode");
        QTest::newRow("private ledger") << 0600 << 0600;
        QTest::newRow("readable by the group") << 0640 << 0640;
        QTest::newRow("readable by all") << 0644 << 0644;
        QTest::newRow("executable bits are not copied") << 0755 << 0644;
        QTest::newRow("read-only ledger") << 0400 << 0400;
    }
    void keepsPermissionBits()
    {
        QFETCH(int, ledgerMode);
        QFETCH(int, backupMode);
        const QString file = path(u"led.m&m"_s);
        QVERIFY(writeFile(file, "old"));
        QVERIFY(::chmod(QFile::encodeName(file).constData(), mode_t(ledgerMode)) == 0);
        // With no umask, a mode that is too open would show up in the results instead of being
        // masked by the user's setting. The umask belongs to the whole process, so it is put back
        // before any check can return early.
        const mode_t before = ::umask(0);
        const BackupResult r = prepareBackup(folder(), file, "new").keep();
        ::umask(before);
        ::chmod(QFile::encodeName(file).constData(), 0600);
        QCOMPARE(r.status, BackupResult::Status::Kept);
        QCOMPARE(modeOf(r.path), backupMode);
        // The folder's mode does not follow the ledger's: it is 0700 even when the ledger is
        // readable by all.
        QCOMPARE(modeOf(folder()), 0700);
    }

    void createsDataFoldersForTheUserAlone()
    {
        // None of the three levels exists yet, and each one that gets created must be closed to
        // others, not just the last.
        const QString deep = path(u"share/pokori/backups"_s);
        const mode_t before = ::umask(0);
        const BackupResult::Status status = prepareBackupFolder(deep);
        ::umask(before);
        QCOMPARE(status, BackupResult::Status::Kept);
        QCOMPARE(modeOf(path(u"share"_s)), 0700);
        QCOMPARE(modeOf(path(u"share/pokori"_s)), 0700);
        QCOMPARE(modeOf(deep), 0700);
        // A folder an earlier version made open to all is narrowed.
        QVERIFY(::chmod(QFile::encodeName(deep).constData(), 0755) == 0);
        // For a folder, Kept means that it is ready for use; no backup is written here.
        QCOMPARE(prepareBackupFolder(deep), BackupResult::Status::Kept);
        QCOMPARE(modeOf(deep), 0700);
        // This tree lies outside the backups folder, so init would not clear it.
        QDir(path(u"share"_s)).removeRecursively();
    }

    // Names can be guessed; whatever is planted under the next one stays as it
    // is, and the backup takes a name of its own.
    void neverWritesThroughAPlantedName_data()
    {
        QTest::addColumn<QString>("planted");
        QTest::newRow("dangling link") << u"dangling"_s;
        QTest::newRow("link to a file") << u"link"_s;
        QTest::newRow("a file") << u"file"_s;
    }
    void neverWritesThroughAPlantedName()
    {
        QFETCH(QString, planted);
        const QString file = path(u"pocket.m&m"_s);
        const QString target = path(u"stolen"_s);
        // A target left by an earlier row would turn the dangling link into a working one.
        QFile::remove(target);
        QVERIFY(writeFile(file, "old"));
        // The folder has to exist before anything can be planted in it, and prepareBackup has not
        // run yet.
        QCOMPARE(prepareBackupFolder(folder()), BackupResult::Status::Kept);
        const QDateTime when(QDate(2026, 12, 20), QTime(6, 32, 5));
        // Built from the same time that keep receives below, so the first name tried is sure to be
        // taken.
        const QString next = QDir(folder()).filePath(backupName(file, when));
        if (planted == u"file"_s) {
            QVERIFY(writeFile(next, "planted"));
        } else {
            if (planted == u"link"_s)
                QVERIFY(writeFile(target, "planted"));
            QVERIFY(QFile::link(target, next));
        }
        const BackupResult r = prepareBackup(folder(), file, "new").keep(when);
        QCOMPARE(r.status, BackupResult::Status::Kept);
        // The third argument is the number used when a name is taken: the planted entry holds the
        // first name, so the backup gets the one for 2.
        QCOMPARE(r.path, QDir(folder()).filePath(backupName(file, when, 2)));
        QCOMPARE(readAll(r.path), QByteArray("old"));
        // Creating a file through the dangling link would have made the target appear. In the link
        // row, readAll follows the link, so it checks that the target's bytes are unchanged.
        if (planted == u"dangling"_s)
            QVERIFY(!QFileInfo::exists(target));
        else
            QCOMPARE(readAll(next), QByteArray("planted"));
        QFile::remove(target);
    }

    void refusesAFolderThatIsNotTheUsers_data()
    {
        QTest::addColumn<QString>("what");
        QTest::newRow("link to another folder") << u"link"_s;
        QTest::newRow("another user's folder") << u"owner"_s;
    }
    void refusesAFolderThatIsNotTheUsers()
    {
        QFETCH(QString, what);
        const QString file = path(u"pocket.m&m"_s);
        QVERIFY(writeFile(file, "old"));
        const QString elsewhere = path(u"elsewhere"_s);
        QDir(elsewhere).removeRecursively();
        QVERIFY(QDir().mkpath(elsewhere));
        if (what == u"link"_s) {
            // init has removed the folder, so the link can take its name.
            QVERIFY(QFile::link(elsewhere, folder()));
        } else {
            // Giving a folder away needs root, so this row is skipped for other users, just as the
            // unreadable file above is skipped for root.
            if (::geteuid() != 0)
                QSKIP("only root can give a folder to another user");
            QVERIFY(QDir().mkpath(folder()));
            QVERIFY(::chown(QFile::encodeName(folder()).constData(), 65534, 65534) == 0);
        }
        const BackupResult r = prepareBackup(folder(), file, "new").keep();
        QCOMPARE(r.status, BackupResult::Status::UnsafeFolder);
        QVERIFY(r.failed());
        // A refusal must come before any write: not even a hidden temporary file may appear in the
        // folder behind the link.
        QVERIFY(QDir(elsewhere).isEmpty(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot));
        if (what == u"owner"_s)
            QVERIFY(everything().isEmpty());
        QFile::remove(folder());
        QDir(elsewhere).removeRecursively();
    }

    // Only a save that took place keeps a backup: failed saves, however many,
    // leave the list of backups as it was.
    void failedSavesKeepNothing()
    {
        const QString file = path(u"pocket.m&m"_s);
        const QDateTime start(QDate(2026, 12, 1), QTime(8, 0));
        // Fills the list up to its limit. Only a full list would show a failed save pushing out an
        // old version.
        for (int i = 0; i < KeptBackups; ++i) {
            QVERIFY(writeFile(file, "v" + QByteArray::number(i)));
            QCOMPARE(prepareBackup(folder(), file, "next").keep(start.addSecs(i)).status,
                     BackupResult::Status::Kept);
        }
        const QStringList before = everything();
        QVERIFY(writeFile(file, "current"));
        for (int i = 0; i < 12; ++i) {
            PendingBackup pending = prepareBackup(folder(), file, "new");
            // Kept is already reported once the pending copy is written, before keep is called, so
            // this status alone does not mean that a named backup exists.
            QCOMPARE(pending.result().status, BackupResult::Status::Kept);
            if (i % 2 == 0)
                pending.discard(); // or simply dropped
        }
        // Even turns discard and odd turns let the object go out of scope. Both must remove the
        // hidden file and leave the older backups in place.
        QCOMPARE(everything(), before);
        // The one that is kept takes the place of the oldest.
        PendingBackup pending = prepareBackup(folder(), file, "new");
        // A day later than the versions made above, so the one dated start is the oldest and has
        // to make room.
        const BackupResult r = pending.keep(start.addDays(1));
        QCOMPARE(r.status, BackupResult::Status::Kept);
        QCOMPARE(readAll(r.path), QByteArray("current"));
        QCOMPARE(kept().size(), KeptBackups);
        QVERIFY(!kept().contains(backupName(file, start)));
    }

    // The backup is written with the same checked write as the ledger: a
    // full disk, a failing sync or close leaves no backup at all, and the
    // save is not made without the user's word (the child stops there).
    void faultsLeaveNoBackup_data()
    {
        QTest::addColumn<QString>("faults");
        QTest::addColumn<int>("error");
        QTest::addColumn<int>("backupStatus");
        QTest::addColumn<int>("saveStatus");
        const int cannotWrite = int(BackupResult::Status::CannotWrite);
        const int kept = int(BackupResult::Status::Kept);
        // A fault names a call and the error number it fails with, as fdatasync:5 goes with EIO;
        // for full, the number is the count of bytes that still fit. A comma joins two faults.
        QTest::newRow("disk full at the first byte")
            << u"write:28"_s << ENOSPC << cannotWrite << -1;
        QTest::newRow("disk full after 4 KB") << u"full:4096"_s << ENOSPC << cannotWrite << -1;
        QTest::newRow("disk full at the last flush")
            << u"fdatasync:28"_s << ENOSPC << cannotWrite << -1;
        QTest::newRow("EIO on fdatasync") << u"fdatasync:5"_s << EIO << cannotWrite << -1;
        QTest::newRow("EIO on close") << u"close:5"_s << EIO << cannotWrite << -1;
        QTest::newRow("quota on close") << u"close:122"_s << 122 << cannotWrite << -1;
        // The refused anonymous file is not an error in itself: the write goes on another way, and
        // the error reported is the full disk met later.
        QTest::newRow("no anonymous files, full after 4 KB")
            << u"tmpfile:95,full:4096"_s << ENOSPC << cannotWrite << -1;
        // The backup still reports Kept under this fault, so it strikes the save alone. The
        // pending backup must then vanish, because nothing was replaced.
        QTest::newRow("the save itself fails")
            << u"rename:5"_s << 0 << kept << int(FileWriteResult::Status::WriteFailed);
    }
    void faultsLeaveNoBackup()
    {
        QFETCH(QString, faults);
        QFETCH(int, error);
        QFETCH(int, backupStatus);
        QFETCH(int, saveStatus);
        const QString file = path(u"pocket.m&m"_s);
        // With room for 4096 bytes, 4744 of the 8840 are left over, so the write breaks off
        // partway.
        const QByteArray old(8840, 'x'); // larger than the room on the disk
        QVERIFY(writeFile(file, old));
        // An earlier backup makes the later comparison say more: the failed attempt may neither
        // leave a file nor take this one away.
        QCOMPARE(prepareBackup(folder(), file, "first")
                     .keep(QDateTime(QDate(2026, 1, 1), QTime(0, 0)))
                     .status,
                 BackupResult::Status::Kept);
        const QStringList before = everything();
        const ChildSave out = saveInChild(folder(), file, faults);
        // Checked first, because a child that did not report would leave only default values to
        // compare.
        QVERIFY(out.ran);
        QCOMPARE(out.backupStatus, backupStatus);
        QCOMPARE(out.backupError, error);
        QCOMPARE(out.saveStatus, saveStatus);
        QCOMPARE(everything(), before);
        QCOMPARE(readAll(file), old);
    }

    // A save whose last step, the folder's sync, fails has still replaced the
    // file: the version it replaced stays among the backups, and both the
    // save and the backup's own name say that they may not last.
    void failingFolderSyncKeepsTheReplacedVersion()
    {
        const QString file = path(u"pocket.m&m"_s);
        const QByteArray old(8840, 'x');
        QVERIFY(writeFile(file, old));
        // The data itself is flushed with fdatasync, so a failing fsync strikes only once the new
        // file is in place.
        const ChildSave out = saveInChild(folder(), file, u"fsync:5"_s);
        QVERIFY(out.ran);
        // WriteFailed does not prove that the old file is still there: here the ledger already
        // holds "new". In the same way the backup reports CannotWrite although its file exists
        // with the full old content.
        QCOMPARE(out.saveStatus, int(FileWriteResult::Status::WriteFailed));
        QCOMPARE(out.backupStatus, int(BackupResult::Status::CannotWrite));
        QCOMPARE(out.backupError, EIO);
        QCOMPARE(readAll(file), QByteArray("new"));
        QCOMPARE(everything().size(), 1);
        QCOMPARE(readAll(QDir(folder()).filePath(everything().first())), old);
    }

    // A save killed between writing its backup and replacing the file leaves
    // the backup pending as a hidden file; the next start removes it, but
    // never one that a running program still holds.
    void pendingBackupOfAKilledSaveGoesAtTheNextStart()
    {
        // Another program's pending backup, held while its save runs: the
        // killed program's own sweep leaves it alone, as the next start does.
        QVERIFY(prepareBackupFolder(folder()) == BackupResult::Status::Kept);
        // This object must live until giveName below, since holding it is what marks its file as
        // in use.
        NewFile running;
        QVERIFY(running.write(folder(), "held", 0600).ok());
        const QString file = path(u"pocket.m&m"_s);
        QVERIFY(writeFile(file, QByteArray(8840, 'x')));
        const ChildSave killed = saveInChild(folder(), file, u"rename:kill"_s);
        QVERIFY(!killed.ran);
        // One is the file held here, the other the pending backup of the killed child. Both still
        // carry temporary names, which is how the sweep finds its candidates.
        QCOMPARE(everything().size(), 2);
        for (const QString &name : everything())
            QVERIFY(isOurTemporaryName(QFile::encodeName(name)));

        removeAbandonedTemporaries(folder());
        const QStringList left = everything();
        QCOMPARE(left.size(), 1);
        // Giving the name succeeds only if the file that survived the sweep is the held one.
        // Afterwards it is the folder's sole entry, with no temporary name left beside it.
        QVERIFY(running.giveName(u"held.m&m"_s).ok());
        QCOMPARE(everything(), QStringList{u"held.m&m"_s});
        QCOMPARE(readAll(file), QByteArray(8840, 'x'));
    }

    void savedWithoutFaultKeepsOneBackup()
    {
        const QString file = path(u"pocket.m&m"_s);
        const QByteArray old(8840, 'x');
        QVERIFY(writeFile(file, old));
        // The same child and preloaded library with no fault asked for. This shows that the
        // failures in the other tests come from the faults and not from the setup.
        const ChildSave out = saveInChild(folder(), file, QString());
        QVERIFY(out.ran);
        QCOMPARE(out.backupStatus, int(BackupResult::Status::Kept));
        QCOMPARE(out.saveStatus, int(FileWriteResult::Status::Ok));
        QCOMPARE(everything().size(), 1);
        QCOMPARE(readAll(QDir(folder()).filePath(everything().first())), old);
        QCOMPARE(readAll(file), QByteArray("new"));
    }
};

QTEST_MAIN(TestLedgerBackups)
#include "tst_ledger_backups.moc"
