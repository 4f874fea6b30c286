/*
 * Tests how unsaved entries outlive a killed program. A RecoveryCopy writes them with an info file
 * and a lock into a private folder; at a later start scanOrphanedCopies lists the ids that may be
 * offered, and OrphanedCopy::claim takes one of them, to be kept as a backup or discarded. The
 * copies come from a RecoveryCopy in this process, from a second process run by Writer, or from
 * plantCopy. The tests share one temporary folder, whose data part is cleared between them. A
 * write may still be under way when write() returns, so waitForWrites() comes before a look at the
 * disk.
 */
#include "files/recovery_copies.h"

#include "ledger_samples.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace pokori;
using namespace Qt::StringLiterals;

using samples::readAll;

namespace {

// The permission bits without the file type. A path that can't be examined gives 0, which matches
// none of the modes expected here, so a missing file fails the comparison.
unsigned modeOf(const QString &path)
{
    struct stat st {};
    // lstat looks at the name itself: a link reports its own mode, not that of the file it points
    // to.
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return 0;
    return st.st_mode & 07777;
}

RecoveryInfo infoFor(const QString &file)
{
    // The 2 is the row count that copyIsCompleteAndPrivate reads back from the info file; change
    // both together. An empty file name gets a caption of its own, since there is no path to show.
    return {
        file, file.isEmpty() ? u"ホロミ式のポコリ帳"_s : file, QDateTime::currentDateTime(), 2, {}};
}

// The copies a starting program would offer, each claimed in turn, as
// offerRecovery claims them one by one.
std::vector<std::unique_ptr<OrphanedCopy>> claimAll(const QString &folder,
                                                    const QString &ownId = {})
{
    // The claims are held together until the caller drops the vector, and they keep the order of
    // the scan. An id that can't be claimed is left out without an error.
    std::vector<std::unique_ptr<OrphanedCopy>> claimed;
    for (const QString &id : scanOrphanedCopies(folder, ownId).ids) {
        if (auto copy = OrphanedCopy::claim(folder, id))
            claimed.push_back(std::move(copy));
    }
    return claimed;
}

// A copy as a killed program leaves it, made by hand: its entries and its
// info, no lock held.
bool plantCopy(const QString &folder, const QString &id, const QString &file,
               const QDateTime &written)
{
    // The info holds just these four values. The time is written in UTC with milliseconds, so
    // copies made shortly after one another can still be put in order.
    QJsonObject o;
    o.insert(u"file"_s, file);
    o.insert(u"caption"_s, file);
    o.insert(u"written"_s, written.toUTC().toString(Qt::ISODateWithMs));
    o.insert(u"rows"_s, 0);
    // QFile::Permissions takes one hex digit each for owner, user, group and others, so 0x7700 is
    // mode 0700. The steps are chained with &&, so the first failure ends the work and gives
    // false.
    return QDir().mkpath(folder) && QFile::setPermissions(folder, QFile::Permissions(0x7700)) &&
           samples::writeFile(folder + u'/' + id + u".m&m"_s, "0\r\n") &&
           samples::writeFile(folder + u'/' + id + u".info"_s, QJsonDocument(o).toJson());
}

bool isRoot() { return ::geteuid() == 0; }

// A user id that is not ours (nobody's), for files a stranger left.
constexpr uid_t Stranger = 65534;

// Hands the name itself over, not the target of a link. Changing the owner needs root, so tests
// check isRoot() first and skip otherwise.
bool giveAway(const QString &path)
{
    return ::lchown(QFile::encodeName(path).constData(), Stranger, Stranger) == 0;
}

// Another program with unsaved entries: killed at once, or still running.
struct Writer {
    QProcess process;
    QString id;
    // Returns once the other program has printed the id of its copy. With stay false it also waits
    // for the program's end, so a scan that follows can't find it still running.
    bool start(const QString &folder, const QByteArray &bytes, const QString &file, bool stay)
    {
        process.start(QStringLiteral(POKORI_RECOVERY_WRITER),
                      {folder, QString::fromLatin1(bytes), file, stay ? u"stay"_s : u"kill"_s});
        // The first output is the sign that the program has got as far as naming its copy; without
        // the wait, readLine() below could come back empty.
        if (!process.waitForStarted() || !process.waitForReadyRead())
            return false;
        id = QString::fromLocal8Bit(process.readLine()).trimmed();
        return !id.isEmpty() && (stay || process.waitForFinished());
    }
    // Ends a program started with stay. The body runs before the process member is destroyed,
    // whose own destructor would kill a program that is still running.
    ~Writer()
    {
        if (process.state() != QProcess::NotRunning) {
            // Closing its standard input is what tells the waiting program to finish.
            process.closeWriteChannel();
            process.waitForFinished();
        }
    }
};

} // namespace

// Holds the test functions and the temporary folder they share. Only what lies under data is
// removed between tests; files put directly into m_dir last until the whole run ends, so a test
// that makes them must cope with finding them there already.
class TestRecoveryCopies : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;
    // Builds the path without creating anything. It must agree with what defaultRecoveryFolder()
    // gives once folderIsInTheUsersData has set the environment.
    QString folder() const { return m_dir.filePath(u"data/pokori/recovery"_s); }
    QString backups() const { return m_dir.filePath(u"data/pokori/backups"_s); }

private Q_SLOTS:
    // Qt Test calls this before each test function and again before each of its data rows, so
    // every row starts with neither a recovery folder nor backups.
    void init()
    {
        QVERIFY(m_dir.isValid());
        QDir(m_dir.filePath(u"data"_s)).removeRecursively();
    }

    void folderIsInTheUsersData()
    {
        // The variable and the application name stay set for the rest of the process. The other
        // tests don't depend on them, as they pass folder() explicitly.
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_dir.filePath(u"data"_s)));
        QCoreApplication::setApplicationName(u"pokori"_s);
        QCOMPARE(defaultRecoveryFolder(), folder());
    }

    void copyIsCompleteAndPrivate()
    {
        // The folder doesn't exist yet, so the constructor has to make it, with the right mode.
        RecoveryCopy copy(folder());
        QVERIFY(copy.isActive());
        // The spy must be there before the write, or it could miss the signal.
        QSignalSpy written(&copy, &RecoveryCopy::written);
        copy.write("1\r\n\"2026/12/20\",\"\",\"500\",\"お年玉\",\"500\"\r\n",
                   infoFor(u"/home/花子/pocket.m&m"_s));
        copy.waitForWrites();
        QCOMPARE(readAll(copy.dataPath()),
                 QByteArray("1\r\n\"2026/12/20\",\"\",\"500\",\"お年玉\",\"500\"\r\n"));
        QCOMPARE(modeOf(folder()), 0700u);
        QCOMPARE(modeOf(copy.dataPath()), 0600u);
        QCOMPARE(modeOf(copy.infoPath()), 0600u);
        const QJsonObject info = QJsonDocument::fromJson(readAll(copy.infoPath())).object();
        QCOMPARE(info.value(u"file"_s).toString(), u"/home/花子/pocket.m&m"_s);
        QCOMPARE(info.value(u"rows"_s).toInt(), 2);
        // The signal may arrive after waitForWrites() has returned, so this runs the event loop
        // until it is there.
        QTRY_COMPARE(written.size(), 1);
        QVERIFY(written.at(0).at(0).value<FileWriteResult>().ok());
        // One program, one copy: a later write replaces it.
        copy.write("0\r\n", infoFor({}));
        copy.waitForWrites();
        QCOMPARE(readAll(copy.dataPath()), QByteArray("0\r\n"));
        // Counts the files as well as reading the new bytes: a replacement that left a second .m&m
        // file behind would fail here.
        QCOMPARE(QDir(folder()).entryList({u"*.m&m"_s}, QDir::Files).size(), 1);
    }

    // remove() is called straight after write(), with no wait between, so it must also win over a
    // write that hasn't finished. The lock stays as long as the object lives and goes with it.
    void removedCopyLeavesOnlyItsLock()
    {
        // Declared outside the block, because the path is still needed after the copy is
        // destroyed.
        QString lock;
        {
            RecoveryCopy copy(folder());
            copy.write("0\r\n", infoFor({}));
            copy.remove();
            copy.waitForWrites();
            QVERIFY(!QFile::exists(copy.dataPath()));
            QVERIFY(!QFile::exists(copy.infoPath()));
            lock = folder() + u'/' + copy.id() + u".lock"_s;
            QVERIFY(QFile::exists(lock));
        }
        QVERIFY(!QFile::exists(lock));
        QVERIFY(QDir(folder()).isEmpty());
    }

    // retire() does two things: it takes away the copy already written and turns later writes into
    // nothing. If either failed, a file would be left at dataPath().
    void retiredCopyTakesNoMoreWrites()
    {
        RecoveryCopy copy(folder());
        copy.write("0\r\n", infoFor({}));
        copy.retire();
        copy.write("1\r\n", infoFor({}));
        copy.waitForWrites();
        QVERIFY(!QFile::exists(copy.dataPath()));
    }

    void widerFolderIsNarrowed()
    {
        QVERIFY(QDir().mkpath(folder()));
        // 0x7755 is mode 0755, a folder that others may list. It is put right by the constructor,
        // not refused.
        QVERIFY(QFile::setPermissions(folder(), QFile::Permissions(0x7755)));
        RecoveryCopy copy(folder());
        QVERIFY(copy.isActive());
        QCOMPARE(modeOf(folder()), 0700u);
    }

    void folderThatIsALinkIsRefused()
    {
        QVERIFY(QDir().mkpath(m_dir.filePath(u"elsewhere"_s)));
        // QFile::link needs the parent folder to exist, and init() has removed it.
        QVERIFY(QDir().mkpath(QFileInfo(folder()).absolutePath()));
        QVERIFY(QFile::link(m_dir.filePath(u"elsewhere"_s), folder()));
        RecoveryCopy copy(folder());
        QVERIFY(!copy.isActive());
        QSignalSpy written(&copy, &RecoveryCopy::written);
        // An inactive copy still answers a write: the signal comes with a failed result, so the
        // caller learns that nothing was saved.
        copy.write("0\r\n", infoFor({}));
        QTRY_COMPARE(written.size(), 1);
        QVERIFY(!written.at(0).at(0).value<FileWriteResult>().ok());
        QVERIFY(QDir(m_dir.filePath(u"elsewhere"_s)).isEmpty());
        // Removes the link and leaves the folder behind it alone.
        QFile::remove(folder());
    }

    void linkInTheFolderIsNotWrittenThrough()
    {
        RecoveryCopy copy(folder());
        const QString outside = m_dir.filePath(u"outside.m&m"_s);
        QVERIFY(samples::writeFile(outside, "mine"));
        // dataPath() is known before the first write, so a link can be put in its place
        // beforehand.
        QVERIFY(QFile::link(outside, copy.dataPath()));
        copy.write("0\r\n", infoFor({}));
        copy.waitForWrites();
        QCOMPARE(readAll(outside), QByteArray("mine"));
        // Reading the new bytes here would succeed through a link too. Together with the unchanged
        // outside file and the link check below, it shows that the name was replaced and not
        // written through.
        QCOMPARE(readAll(copy.dataPath()), QByteArray("0\r\n"));
        QVERIFY(!QFileInfo(copy.dataPath()).isSymLink());
    }

    void copyOfAKilledProgramIsOffered()
    {
        Writer killed;
        const QString file = m_dir.filePath(u"花子のpocket.m&m"_s);
        QVERIFY(samples::writeFile(file, "0\r\n"));
        QVERIFY(killed.start(folder(), "1\r\n", file, false));
        // CrashExit means the program was ended by a signal, so it had no chance to tidy up after
        // itself.
        QCOMPARE(killed.process.exitStatus(), QProcess::CrashExit);
        auto orphans = claimAll(folder());
        QCOMPARE(orphans.size(), std::size_t(1));
        QCOMPARE(orphans[0]->id(), killed.id);
        QCOMPARE(readAll(orphans[0]->dataPath()), QByteArray("1\r\n"));
        QCOMPARE(orphans[0]->info().file, file);
        QCOMPARE(orphans[0]->info().rows, 1);
        // Held: a second program starting meanwhile is not offered it.
        QVERIFY(claimAll(folder()).empty());
        // Destroying the claims releases them without a decision; the files stay as they were.
        orphans.clear();
        // Let go undecided: offered again at the next start.
        QCOMPARE(claimAll(folder()).size(), std::size_t(1));
    }

    // The order goes by the time of writing: the copy of the program started second must come out
    // at index 0.
    void newestIsOfferedFirst()
    {
        Writer older, newer;
        QVERIFY(older.start(folder(), "1\r\n", u"/a.m&m"_s, false));
        QTest::qSleep(5); // a distinct time of writing, in milliseconds
        QVERIFY(newer.start(folder(), "2\r\n", u"/b.m&m"_s, false));
        const auto orphans = claimAll(folder());
        QCOMPARE(orphans.size(), std::size_t(2));
        QCOMPARE(orphans[0]->id(), newer.id);
        QCOMPARE(orphans[1]->id(), older.id);
    }

    void copyOfARunningProgramIsNeverOffered()
    {
        Writer running;
        // With stay true the program goes on running and so keeps hold of its copy.
        QVERIFY(running.start(folder(), "1\r\n", {}, true));
        RecoveryCopy own(folder());
        own.write("2\r\n", infoFor({}));
        own.waitForWrites();
        // Two copies lie in the folder and neither may come back: one belongs to a running
        // program, the other is left out by the id passed as ownId.
        QVERIFY(claimAll(folder(), own.id()).empty());
        QCOMPARE(readAll(folder() + u'/' + running.id + u".m&m"_s), QByteArray("1\r\n"));
    }

    void keptAsBackupUnderItsFile()
    {
        Writer killed;
        // The file is really made, because a claim drops the name of a file that is gone, as the
        // rows of namedFileMustBeARegularFile show. The backup takes its name from it: pocket.m&m
        // gives pocket_ and more.
        QVERIFY(samples::writeFile(m_dir.filePath(u"pocket.m&m"_s), "0\r\n"));
        QVERIFY(killed.start(folder(), "1\r\n", m_dir.filePath(u"pocket.m&m"_s), false));
        auto orphans = claimAll(folder());
        QCOMPARE(orphans.size(), std::size_t(1));
        const QString kept = orphans[0]->keepAsBackup(backups());
        QVERIFY(!kept.isEmpty());
        QVERIFY2(QFileInfo(kept).fileName().startsWith(u"pocket_"_s), qPrintable(kept));
        QCOMPARE(QFileInfo(kept).absolutePath(), QFileInfo(backups()).absoluteFilePath());
        QCOMPARE(readAll(kept), QByteArray("1\r\n"));
        QCOMPARE(modeOf(kept), 0600u);
        QCOMPARE(modeOf(backups()), 0700u);
        // The claim has to end before the folder is checked, since its lock is among the files
        // that must be gone.
        orphans.clear();
        QVERIFY(QDir(folder()).isEmpty()); // copy, info and lock all gone
    }

    // Copies without a file share the prefix 未保存_, and both are kept within moments of each other.
    // The second must therefore find a free name, and two files must be there at the end.
    void copyWithoutFileKeptUnderItsOwnName()
    {
        Writer first, second;
        QVERIFY(first.start(folder(), "1\r\n", {}, false));
        QVERIFY(second.start(folder(), "2\r\n", {}, false));
        auto orphans = claimAll(folder());
        QCOMPARE(orphans.size(), std::size_t(2));
        const QString a = orphans[0]->keepAsBackup(backups());
        const QString b = orphans[1]->keepAsBackup(backups());
        QVERIFY(QFileInfo(a).fileName().startsWith(u"未保存_"_s));
        QVERIFY(!b.isEmpty() && a != b); // the same second: never one over the other
        QCOMPARE(QDir(backups()).entryList(QDir::Files).size(), 2);
    }

    void discardedCopyIsGone()
    {
        Writer killed;
        QVERIFY(killed.start(folder(), "1\r\n", {}, false));
        auto orphans = claimAll(folder());
        QCOMPARE(orphans.size(), std::size_t(1));
        // Unlike keepAsBackup(), this saves nothing anywhere: the entries are lost for good.
        orphans[0]->discard();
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
        // Taking away just the entries leaves the lock and the info file as orphans. The scan
        // inside claimAll offers nothing for them and clears them out.
        QVERIFY(QFile::remove(folder() + u'/' + killed.id + u".m&m"_s));
        QVERIFY(claimAll(folder()).empty());
        QVERIFY(QDir(folder()).isEmpty());
    }

    // Whatever stands at a copy's lock name: never opened to be read, never
    // waited on, never grown; the copy is not offered and the thing is named.
    void plantedLockIsSkipped_data()
    {
        // Each kind would harm a careless reader in its own way: opening a FIFO can block,
        // /dev/zero never ends, a huge file fills the memory, and writing to a second name changes
        // the other file.
        QTest::addColumn<QString>("kind");
        QTest::newRow("FIFO") << u"fifo"_s;
        QTest::newRow("link to /dev/zero") << u"zero"_s;
        QTest::newRow("3 GiB sparse file") << u"huge"_s;
        QTest::newRow("folder") << u"folder"_s;
        QTest::newRow("second name of another file") << u"hardlink"_s;
        QTest::newRow("another user's file") << u"stranger"_s;
    }
    void plantedLockIsSkipped()
    {
        QFETCH(QString, kind);
        if (kind == u"stranger"_s && !isRoot())
            QSKIP("a file of another user needs root to be made");
        // The copy itself is sound, so the thing at the lock name is the one reason for it to be
        // skipped.
        QVERIFY(plantCopy(folder(), u"x"_s, QString(), QDateTime::currentDateTime()));
        const QString lock = folder() + u"/x.lock"_s;
        const QByteArray name = QFile::encodeName(lock);
        if (kind == u"fifo"_s) {
            QCOMPARE(::mkfifo(name.constData(), 0600), 0);
        } else if (kind == u"zero"_s) {
            QVERIFY(QFile::link(u"/dev/zero"_s, lock));
        } else if (kind == u"huge"_s) {
            QVERIFY(samples::writeFile(lock, {}));
            // Resizing makes a file of 3 × 2^30 = 3221225472 bytes without writing them. The LL is
            // needed, as the value doesn't fit a 32-bit int.
            QVERIFY(QFile::resize(lock, 3LL << 30));
        } else if (kind == u"folder"_s) {
            QVERIFY(QDir().mkpath(lock));
        } else if (kind == u"hardlink"_s) {
            const QString mine = m_dir.filePath(u"notes.txt"_s);
            QVERIFY(samples::writeFile(mine, "mine"));
            QCOMPARE(::link(QFile::encodeName(mine).constData(), name.constData()), 0);
        } else if (kind == u"stranger"_s) {
            QVERIFY(samples::writeFile(lock, "1\n"));
            QVERIFY(giveAway(lock));
        }
        // Taken with lstat, so the link row compares the link itself and not /dev/zero.
        struct stat before {};
        QCOMPARE(::lstat(name.constData(), &before), 0);

        const RecoveryScan scan = scanOrphanedCopies(folder());
        QVERIFY(scan.ids.isEmpty());
        QCOMPARE(scan.skipped, QStringList{lock});
        // One bad entry doesn't condemn the folder: this flag is for a folder that can't be used
        // at all.
        QVERIFY(!scan.unsafeFolder);
        // claim() must refuse by itself, even when it is given an id that the scan didn't list.
        QVERIFY(!OrphanedCopy::claim(folder(), u"x"_s));
        // Left exactly as it was, and the copy with it.
        struct stat after {};
        QCOMPARE(::lstat(name.constData(), &after), 0);
        // The same inode shows that the thing wasn't replaced, the same size that nothing was
        // written to it, and the same mode that it wasn't narrowed.
        QCOMPARE(after.st_ino, before.st_ino);
        QCOMPARE(after.st_size, before.st_size);
        QCOMPARE(after.st_mode, before.st_mode);
        QVERIFY(QFile::exists(folder() + u"/x.m&m"_s));
        if (kind == u"hardlink"_s)
            QCOMPARE(readAll(m_dir.filePath(u"notes.txt"_s)), QByteArray("mine"));
    }

    // Only a folder of the user's alone holding the user's own regular files
    // is offered from. Where the test runs as root, a stranger's files are
    // real (given to uid 65534); otherwise those rows are skipped and the
    // link, mode and second-name rows stand for them.
    void strangersCopyIsNotOffered_data()
    {
        // The two flags tell the outcomes apart. A bad folder is refused as a whole and names no
        // file; a bad copy in a good folder is listed in skipped.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("unsafeFolder");
        QTest::addColumn<bool>("dataSkipped");
        QTest::newRow("folder is a link to another folder") << u"folder link"_s << true << false;
        QTest::newRow("folder of another user") << u"folder stranger"_s << true << false;
        QTest::newRow("copy of another user in a folder once open to all")
            << u"copy stranger"_s << false << true;
        QTest::newRow("copy is a link") << u"copy link"_s << false << true;
        QTest::newRow("copy is a second name of a file") << u"copy hardlink"_s << false << true;
        QTest::newRow("copy is a FIFO") << u"copy fifo"_s << false << true;
    }
    void strangersCopyIsNotOffered()
    {
        QFETCH(QString, kind);
        QFETCH(bool, unsafeFolder);
        QFETCH(bool, dataSkipped);
        if (kind.contains(u"stranger"_s) && !isRoot())
            QSKIP("files of another user need root to be made");
        // Both this folder and the file below lie under data, so init() clears them away between
        // the rows.
        const QString elsewhere = m_dir.filePath(u"data/elsewhere"_s);
        const QString data = folder() + u"/x.m&m"_s;
        const QByteArray dataName = QFile::encodeName(data);
        const QString mine = m_dir.filePath(u"data/mine.m&m"_s);
        QVERIFY(QDir().mkpath(m_dir.filePath(u"data"_s)));
        QVERIFY(samples::writeFile(mine, "0\r\n"));
        if (kind == u"folder link"_s) {
            // A sound copy is put behind the link, so the link alone must be the reason for the
            // refusal.
            QVERIFY(plantCopy(elsewhere, u"x"_s, mine, QDateTime::currentDateTime()));
            QVERIFY(QDir().mkpath(QFileInfo(folder()).absolutePath()));
            QVERIFY(QFile::link(elsewhere, folder()));
        } else {
            QVERIFY(plantCopy(folder(), u"x"_s, mine, QDateTime::currentDateTime()));
        }
        if (kind == u"folder stranger"_s) {
            QVERIFY(giveAway(folder()));
        } else if (kind == u"copy stranger"_s) {
            // Mode 0777, a folder into which others could have put files. The scan narrows it to
            // 0700 but still refuses the copy found in it.
            QVERIFY(QFile::setPermissions(folder(), QFile::Permissions(0x7777)));
            QVERIFY(giveAway(data));
        } else if (kind == u"copy link"_s) {
            QVERIFY(QFile::remove(data));
            QVERIFY(QFile::link(mine, data));
        } else if (kind == u"copy hardlink"_s) {
            QVERIFY(QFile::remove(data));
            QCOMPARE(::link(QFile::encodeName(mine).constData(), dataName.constData()), 0);
        } else if (kind == u"copy fifo"_s) {
            QVERIFY(QFile::remove(data));
            QCOMPARE(::mkfifo(dataName.constData(), 0600), 0);
        }

        const RecoveryScan scan = scanOrphanedCopies(folder());
        QVERIFY(scan.ids.isEmpty());
        QCOMPARE(scan.unsafeFolder, unsafeFolder);
        QCOMPARE(scan.skipped, dataSkipped ? QStringList{data} : QStringList());
        QVERIFY(claimAll(folder()).empty());
        if (kind == u"copy stranger"_s)
            QCOMPARE(modeOf(folder()), 0700u); // narrowed to the user again
        // In the link and second-name rows this file is what the copy's name leads to; it must
        // come through unchanged.
        QCOMPARE(readAll(mine), QByteArray("0\r\n"));
        // Matters for the folder link row. On a real folder the call fails, and the result is
        // ignored.
        QFile::remove(folder());
    }

    // The file a copy names becomes the current file only when it is an
    // absolute path of a regular file; anything else restores with none.
    void namedFileMustBeARegularFile_data()
    {
        QTest::addColumn<QString>("file"); // relative to the test's folder when it starts with @
        QTest::addColumn<bool>("kept");
        QTest::newRow("a ledger") << u"@ledger.m&m"_s << true;
        QTest::newRow("relative path") << u"../escape.m&m"_s << false;
        QTest::newRow("bare name") << u"escape.m&m"_s << false;
        // This path leads to an existing ledger, so it is refused for its form alone.
        QTest::newRow("path with ..") << u"@sub/../ledger.m&m"_s << false;
        QTest::newRow("a folder") << u"@sub"_s << false;
        QTest::newRow("a device") << u"/dev/null"_s << false;
        QTest::newRow("a FIFO") << u"@fifo"_s << false;
        QTest::newRow("gone") << u"@gone.m&m"_s << false;
    }
    void namedFileMustBeARegularFile()
    {
        QFETCH(QString, file);
        QFETCH(bool, kept);
        // Lies outside data and so survives from row to row. From the second row on the mkfifo
        // below finds its FIFO already there, which is why its result isn't checked.
        const QString base = m_dir.filePath(u"named"_s);
        QVERIFY(QDir().mkpath(base + u"/sub"_s));
        QVERIFY(samples::writeFile(base + u"/ledger.m&m"_s, "0\r\n"));
        ::mkfifo(QFile::encodeName(base + u"/fifo"_s).constData(), 0600);
        if (file.startsWith(u'@'))
            file = base + u'/' + file.mid(1);
        QVERIFY(plantCopy(folder(), u"x"_s, file, QDateTime::currentDateTime()));
        auto orphans = claimAll(folder());
        // The copy is offered in every row; a name that isn't accepted costs it the file, not the
        // entries.
        QCOMPARE(orphans.size(), std::size_t(1));
        QCOMPARE(orphans[0]->info().file, kept ? file : QString());
        // plantCopy writes no stamp into the info, so none is known, not even for a file that is
        // kept.
        QVERIFY(!orphans[0]->info().stamp.isKnown());
    }

    // A copy made readable by others (an older program, a umask) goes among
    // the backups as the user's private file.
    void declinedCopyIsPrivateAmongTheBackups()
    {
        QVERIFY(plantCopy(folder(), u"x"_s, QString(), QDateTime::currentDateTime()));
        // 0x6666 is mode 0666. Such a copy is still the user's own regular file, so it is offered;
        // the mode is put right when it is kept.
        QVERIFY(QFile::setPermissions(folder() + u"/x.m&m"_s, QFile::Permissions(0x6666)));
        auto orphans = claimAll(folder());
        QCOMPARE(orphans.size(), std::size_t(1));
        const QString kept = orphans[0]->keepAsBackup(backups());
        QVERIFY(!kept.isEmpty());
        QCOMPARE(modeOf(kept), 0600u);
        struct stat st {};
        QCOMPARE(::lstat(QFile::encodeName(kept).constData(), &st), 0);
        QCOMPARE(st.st_uid, ::geteuid());
    }

    // Hundreds of copies under a low limit of open files: the scan holds
    // one file at a time, and each copy is claimed, moved and let go in
    // turn, the newest first.
    void manyCopiesUnderALowFileLimit()
    {
        // Far more copies than the files allowed open below, so code that kept one open for each
        // copy would run out.
        constexpr int Copies = 400;
        const QDateTime start = QDateTime::currentDateTime().addDays(-1);
        // The number is padded to four digits, and each copy is a second younger than the one
        // before: copy-0000 is the oldest, copy-0399 the newest.
        for (int i = 0; i < Copies; ++i)
            QVERIFY(plantCopy(folder(), u"copy-%1"_s.arg(i, 4, 10, QLatin1Char('0')), QString(),
                              start.addSecs(i)));
        rlimit saved{};
        QCOMPARE(::getrlimit(RLIMIT_NOFILE, &saved), 0);
        // A few files beyond those this process already has open.
        int open = 0;
        // Asking for the descriptor flags fails on a number that isn't open, so this counts the
        // open ones without touching them.
        for (int fd = 0; fd < 1024; ++fd)
            open += ::fcntl(fd, F_GETFD) != -1 ? 1 : 0;
        rlimit low = saved;
        // Only the soft limit is lowered, so it can be raised again without privileges. With 10
        // files open the limit becomes 26, which leaves room for about 16 more.
        low.rlim_cur = rlim_t(open + 16);
        QCOMPARE(::setrlimit(RLIMIT_NOFILE, &low), 0);
        const RecoveryScan scan = scanOrphanedCopies(folder());
        int moved = 0;
        QString first;
        // No QVERIFY in this loop: it would return from the test with the low limit still in
        // force. A failure breaks out instead, and the counts are checked after the limit is
        // restored.
        for (const QString &id : scan.ids) {
            auto copy = OrphanedCopy::claim(folder(), id);
            if (!copy)
                break;
            if (first.isEmpty())
                first = id;
            if (copy->keepAsBackup(backups()).isEmpty())
                break;
            ++moved;
        }
        ::setrlimit(RLIMIT_NOFILE, &saved);
        QCOMPARE(scan.ids.size(), Copies);
        QCOMPARE(first, u"copy-0399"_s);
        QCOMPARE(moved, Copies);
        QVERIFY(QDir(folder()).isEmpty());
    }
};

// Gives the tests a QCoreApplication, and with it an event loop for the awaited signals, without
// needing a display.
QTEST_GUILESS_MAIN(TestRecoveryCopies)
#include "tst_recovery_copies.moc"
