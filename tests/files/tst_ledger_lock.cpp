/*
 * Checks that one ledger has one lock holder at a time, and that anything foreign in the lock's
 * place is refused and left unchanged. The tests call take() with a lock folder and a ledger path,
 * then compare the returned status with what is on disk. Rival programs are real processes driven
 * through Taker: start it, let it go, then read its answer. The tests share one temporary folder,
 * so init() clears the lock folder before each run. Cases that need something owned by another
 * user are skipped unless run as root.
 */
#include "files/ledger_lock.h"
#include "files/lock_file.h"

#include "ledger_samples.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

#include <sys/stat.h>
#include <unistd.h>

using namespace pokori;
using namespace Qt::StringLiterals;

// Lets the status be a column of the test data in noLockIsSaid_data().
Q_DECLARE_METATYPE(pokori::LockAttempt::Status)

namespace {

bool isRoot() { return ::geteuid() == 0; }

// A user id that is not ours (nobody's), for what a stranger left.
constexpr uid_t Stranger = 65534;

// Needs root, which is why callers check isRoot() first. lchown() changes a link itself and not
// its target.
bool giveAway(const QString &path)
{
    return ::lchown(QFile::encodeName(path).constData(), Stranger, Stranger) == 0;
}

// Another program about to open a ledger, let go by a line on its input.
struct Taker {
    QProcess process;
    // Returns once the process is running; it still waits for go(), so two can be started before
    // either tries for the lock.
    bool start(const QString &folder, const QString &ledger)
    {
        process.start(QStringLiteral(POKORI_LOCK_TAKER), {folder, ledger});
        return process.waitForStarted();
    }
    void go() { process.write("\n"); }
    // Waits up to 30 seconds for each piece of output. On a timeout or an ended process it returns
    // an empty array, which matches no expected answer, so the test fails instead of hanging.
    QByteArray said()
    {
        while (!process.canReadLine()) {
            if (!process.waitForReadyRead(30000))
                return {};
        }
        return process.readLine().trimmed();
    }
    // Closing its input lets a program that waits on it see the end. One that was killed and
    // waited for is no longer running and is passed over.
    ~Taker()
    {
        if (process.state() != QProcess::NotRunning) {
            process.closeWriteChannel();
            process.waitForFinished();
        }
    }
};

} // namespace

class TestLedgerLock : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // Only a path: init() removes what is there, so in tests that do not make the folder
    // themselves take() has to create it.
    QString locks() const { return m_dir.filePath(u"locks"_s); }
    // No test creates this file; the lock is taken from the path alone.
    QString ledger() const { return m_dir.filePath(u"pocket.m&m"_s); }

private Q_SLOTS:
    void init()
    {
        QVERIFY(m_dir.isValid());
        // This clears a folder, the next line a plain file or link left under the same name.
        QDir(locks()).removeRecursively();
        QFile::remove(locks());
    }

    // Taking it is the test: one step that either holds the lock or says
    // who does.
    void takingIsTheTest()
    {
        LedgerLock mine;
        QVERIFY(mine.take(locks(), ledger()).taken());
        QCOMPARE(mine.lockedPath(), ledger());
        struct stat st {};
        QCOMPARE(::lstat(QFile::encodeName(locks()).constData(), &st), 0);
        // The mask drops the file type and keeps the permission and special bits, so 0700 must
        // match exactly.
        QCOMPARE(st.st_mode & 07777, mode_t(0700));

        // Both objects live in one process, yet the second is refused: the lock belongs to the
        // object, not to the process. The holder reported is therefore this very process.
        LedgerLock other;
        const LockAttempt attempt = other.take(locks(), ledger());
        QCOMPARE(attempt.status, LockAttempt::Status::HeldByOther);
        QCOMPARE(attempt.holderPid, qint64(::getpid()));
        QVERIFY(other.lockedPath().isEmpty());
        QVERIFY(other.heldByOther(locks(), ledger()));
        // The holder's own lock does not count as held by another.
        QVERIFY(!mine.heldByOther(locks(), ledger()));

        mine.release();
        QVERIFY(!QFile::exists(LedgerLock::lockFileFor(locks(), ledger())));
        QVERIFY(other.take(locks(), ledger()).taken());
    }

    // Two programs started at the same moment on one file (a double
    // double-click): however their steps interleave, exactly one holds the
    // lock and the other is told.
    void simultaneousStartHasOneWinner()
    {
        for (int round = 0; round < 20; ++round) {
            // A new ledger name each round, so a lock file left by an earlier round cannot
            // influence the next.
            const QString file = m_dir.filePath(u"ledger-%1.m&m"_s.arg(round));
            Taker first, second;
            QVERIFY(first.start(locks(), file));
            QVERIFY(second.start(locks(), file));
            first.go();
            second.go();
            // Both answers are read while both Taker objects still exist, so neither destructor
            // can end the winner early and free the lock for the other.
            const QByteArrayList said{first.said(), second.said()};
            QCOMPARE(said.count("taken"), 1);
            QCOMPARE(said.count("held"), 1);
        }
    }

    // A program killed with the ledger open leaves its file; the kernel let
    // go of its lock, so the next program takes it over.
    void lockOfAKilledProgramIsTakenOver()
    {
        {
            Taker killed;
            QVERIFY(killed.start(locks(), ledger()));
            killed.go();
            QCOMPARE(killed.said(), QByteArray("taken"));
            killed.process.kill();
            // The next take() must come after the process has really ended, since only then has
            // the kernel dropped its lock.
            QVERIFY(killed.process.waitForFinished());
        }
        // Shows that the lock is taken over with the old file still there, not merely because the
        // file was missing.
        QVERIFY(QFile::exists(LedgerLock::lockFileFor(locks(), ledger())));
        LedgerLock next;
        QVERIFY(next.take(locks(), ledger()).taken());
    }

    // Whatever stands at the lock's name and is no small regular file of the
    // user's own is left as it is: never read, never waited on.
    void plantedLockIsLeftAlone_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("FIFO") << u"fifo"_s;
        QTest::newRow("link to /dev/zero") << u"zero"_s;
        QTest::newRow("link to nowhere") << u"dangling"_s;
        QTest::newRow("3 GiB sparse file") << u"huge"_s;
        QTest::newRow("folder") << u"folder"_s;
        QTest::newRow("second name of another file") << u"hardlink"_s;
        QTest::newRow("another user's file") << u"stranger"_s;
    }
    void plantedLockIsLeftAlone()
    {
        QFETCH(QString, kind);
        if (kind == u"stranger"_s && !isRoot())
            QSKIP("a file of another user needs root to be made");
        QVERIFY(QDir().mkpath(locks()));
        const QString path = LedgerLock::lockFileFor(locks(), ledger());
        const QByteArray name = QFile::encodeName(path);
        const QString mine = m_dir.filePath(u"notes.txt"_s);
        // The target of the hard link case; its content is compared at the end to show that
        // nothing was written through the second name.
        QVERIFY(samples::writeFile(mine, "mine"));
        if (kind == u"fifo"_s) {
            QCOMPARE(::mkfifo(name.constData(), 0600), 0);
        } else if (kind == u"zero"_s) {
            QVERIFY(QFile::link(u"/dev/zero"_s, path));
        } else if (kind == u"dangling"_s) {
            QVERIFY(QFile::link(m_dir.filePath(u"nowhere"_s), path));
        } else if (kind == u"huge"_s) {
            QVERIFY(samples::writeFile(path, {}));
            // 3 * 2^30 is 3221225472 bytes, more than a 32-bit int holds, hence the LL. The file
            // is sparse and takes up almost no disk.
            QVERIFY(QFile::resize(path, 3LL << 30));
        } else if (kind == u"folder"_s) {
            QVERIFY(QDir().mkpath(path));
        } else if (kind == u"hardlink"_s) {
            QCOMPARE(::link(QFile::encodeName(mine).constData(), name.constData()), 0);
        } else if (kind == u"stranger"_s) {
            QVERIFY(samples::writeFile(path, "1\n"));
            QVERIFY(giveAway(path));
        }
        struct stat before {};
        // lstat() records a link itself; stat() would follow it to /dev/zero, or fail on the link
        // to nowhere.
        QCOMPARE(::lstat(name.constData(), &before), 0);

        LedgerLock lock;
        QCOMPARE(lock.take(locks(), ledger()).status, LockAttempt::Status::NotOurs);
        QVERIFY(lock.lockedPath().isEmpty());
        QVERIFY(!lock.heldByOther(locks(), ledger()));
        // Asks the lower class directly as well, so the refusal is shown to hold without
        // LedgerLock around it.
        LockFile direct;
        QCOMPARE(direct.take(path).status, LockAttempt::Status::NotOurs);
        QVERIFY(!direct.isHeld());

        struct stat after {};
        QCOMPARE(::lstat(name.constData(), &after), 0);
        // An equal inode means the entry was not deleted and made anew; equal size and mode mean
        // it was neither truncated nor given other permissions.
        QCOMPARE(after.st_ino, before.st_ino);
        QCOMPARE(after.st_size, before.st_size);
        QCOMPARE(after.st_mode, before.st_mode);
        QCOMPARE(samples::readAll(mine), QByteArray("mine"));
        // Opening the dangling link with permission to create would have made this file.
        QVERIFY(!QFile::exists(m_dir.filePath(u"nowhere"_s)));
    }

    // No lock can be had: the caller learns it, and nothing is made elsewhere.
    void noLockIsSaid_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<LockAttempt::Status>("status");
        QTest::newRow("lock folder is a link") << u"link"_s << LockAttempt::Status::NotOurs;
        QTest::newRow("lock folder of another user")
            << u"stranger"_s << LockAttempt::Status::NotOurs;
        QTest::newRow("lock folder cannot be made")
            << u"file in the way"_s << LockAttempt::Status::CannotCreate;
        QTest::newRow("no lock folder known") << u"none"_s << LockAttempt::Status::CannotCreate;
    }
    void noLockIsSaid()
    {
        QFETCH(QString, kind);
        QFETCH(LockAttempt::Status, status);
        if (kind == u"stranger"_s && !isRoot())
            QSKIP("a folder of another user needs root to be made");
        const QString elsewhere = m_dir.filePath(u"elsewhere"_s);
        QVERIFY(QDir().mkpath(elsewhere));
        QString folder = locks();
        if (kind == u"link"_s) {
            QVERIFY(QFile::link(elsewhere, locks()));
        } else if (kind == u"stranger"_s) {
            QVERIFY(QDir().mkpath(locks()));
            QVERIFY(giveAway(locks()));
        } else if (kind == u"file in the way"_s) {
            QVERIFY(samples::writeFile(m_dir.filePath(u"file"_s), "x"));
            // A path below a regular file, so creating the folder fails even for root.
            folder = m_dir.filePath(u"file/locks"_s);
        } else if (kind == u"none"_s) {
            folder.clear();
        }
        LedgerLock lock;
        QCOMPARE(lock.take(folder, ledger()).status, status);
        QVERIFY(lock.lockedPath().isEmpty());
        // In the link case, a lock file in here would mean that the link had been followed.
        QVERIFY(QDir(elsewhere).isEmpty());
        // Removes the link itself, so that the next init() does not clear a folder through it.
        QFile::remove(locks());
    }

    // The lock folder is one only the user can have made: the runtime folder
    // when it is the user's own and closed to others, else the data folder.
    void lockFolderIsTheUsersOwn_data()
    {
        QTest::addColumn<QString>("runtime");
        QTest::addColumn<bool>("used");
        QTest::newRow("the session's runtime folder") << u"private"_s << true;
        QTest::newRow("unset (su, cron, ssh)") << u"unset"_s << false;
        QTest::newRow("open to others") << u"open"_s << false;
        QTest::newRow("a link to a private folder") << u"link"_s << false;
        QTest::newRow("another user's, made first") << u"stranger"_s << false;
        QTest::newRow("a relative path") << u"relative"_s << false;
        QTest::newRow("missing") << u"missing"_s << false;
    }
    void lockFolderIsTheUsersOwn()
    {
        QFETCH(QString, runtime);
        QFETCH(bool, used);
        if (runtime == u"stranger"_s && !isRoot())
            QSKIP("a folder of another user needs root to be made");
        const QString data = m_dir.filePath(u"data"_s);
        // Each kind has its own folder name, because init() clears only the lock folder and these
        // stay until the end.
        const QString folder = m_dir.filePath(u"runtime-"_s + runtime);
        const QString target = m_dir.filePath(u"private-target"_s);
        QVERIFY(QDir().mkpath(target));
        QVERIFY(QFile::setPermissions(target, QFile::Permissions(0x7700)));
        if (runtime == u"link"_s) {
            QFile::remove(folder);
            QVERIFY(QFile::link(target, folder));
        } else if (runtime != u"missing"_s && runtime != u"unset"_s && runtime != u"relative"_s) {
            QVERIFY(QDir().mkpath(folder));
            // Qt keeps one hex digit each for owner, current user, group and others: 0x7700
            // amounts to mode 0700 and 0x7777 to 0777.
            QVERIFY(QFile::setPermissions(
                folder, QFile::Permissions(runtime == u"open"_s ? 0x7777 : 0x7700)));
            if (runtime == u"stranger"_s)
                QVERIFY(giveAway(folder));
        }
        const QByteArray savedRuntime = qgetenv("XDG_RUNTIME_DIR");
        const QByteArray savedData = qgetenv("XDG_DATA_HOME");
        if (runtime == u"unset"_s)
            qunsetenv("XDG_RUNTIME_DIR");
        else if (runtime == u"relative"_s)
            qputenv("XDG_RUNTIME_DIR", "runtime-relative");
        else
            qputenv("XDG_RUNTIME_DIR", QFile::encodeName(folder));
        qputenv("XDG_DATA_HOME", QFile::encodeName(data));
        // The application name is part of the data path expected below, data/pokori/locks.
        QCoreApplication::setApplicationName(u"pokori"_s);
        const QString chosen = defaultLockFolder();
        // Both variables are set again before the comparison, because a failing QCOMPARE returns
        // from the function at once.
        qputenv("XDG_RUNTIME_DIR", savedRuntime);
        qputenv("XDG_DATA_HOME", savedData);
        QCOMPARE(chosen, used ? folder + u"/pokori-locks"_s : data + u"/pokori/locks"_s);

        LedgerLock lock;
        // The chosen folder must also work in practice: after take() it has to exist, belong to
        // this user and be closed to everyone else.
        QVERIFY(lock.take(chosen, ledger()).taken());
        struct stat st {};
        QCOMPARE(::lstat(QFile::encodeName(chosen).constData(), &st), 0);
        QCOMPARE(st.st_uid, ::geteuid());
        QCOMPARE(st.st_mode & 07777, mode_t(0700));
    }
};

QTEST_GUILESS_MAIN(TestLedgerLock)
#include "tst_ledger_lock.moc"
