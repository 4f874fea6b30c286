// The safe replace of a file: failures injected into the system calls of a
// child process (fault_shim), targets that are no regular file, the mode and
// owner of the file replaced, and the temporary files a killed save leaves.
#include "files/atomic_write.h"

#include "ledger_samples.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

using namespace pokori;
using namespace Qt::StringLiterals;

namespace {

// Both are one-entry ledgers, a count line and then one record. They differ in date, amount and
// text, so a comparison of the whole file shows which save it holds. New reaches the child as a
// command-line argument, so it must hold no zero byte.
const QByteArray Old = "1\r\n\"2004/01/01\",\"\",\"5\",\"old\",\"5\"\r\n";
const QByteArray New = "1\r\n\"2004/04/01\",\"\",\"1000\",\"new\",\"1000\"\r\n";

// Hidden files have to be listed because our temporary names begin with a dot: without
// QDir::Hidden a leftover would go unnoticed. QDir::System adds FIFOs and the like. Folders are
// left out.
QStringList filesIn(const QString &folder)
{
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
}

// What a child's save came to. The defaults read as a success, so a test has to check ran or
// killed before it trusts the other fields. A killed child has ran set too, with status,
// systemError and replaced still at their defaults.
struct ChildOutcome {
    bool ran = false;
    bool killed = false;
    FileWriteResult::Status status = FileWriteResult::Status::Ok;
    int systemError = 0;
    bool replaced = false;
};

// Writes New to path in a child process with the faults given preloaded.
ChildOutcome writeInChild(const QString &path, const QString &faults)
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Preloading reaches the child alone; the test's own system calls, such as those reading the
    // file back afterwards, stay free of faults.
    env.insert(u"LD_PRELOAD"_s, QStringLiteral(POKORI_FAULT_SHIM));
    env.insert(u"POKORI_FAULT"_s, faults);
    child.setProcessEnvironment(env);
    child.start(QStringLiteral(POKORI_FAULT_WRITER), {path, QString::fromLatin1(New)});
    ChildOutcome out;
    // False both when the child could not be started and when it took over ten seconds. The
    // outcome then keeps ran false, which the callers' first check catches.
    if (!child.waitForFinished(10000))
        return out;
    out.ran = true;
    // CrashExit means that a signal ended the child, as a "kill" fault does. It died before its
    // printf, so there is no output to parse.
    if (child.exitStatus() == QProcess::CrashExit) {
        out.killed = true;
        return out;
    }
    // A save without trouble prints "0 0 0". A child that ends without printing gives one empty
    // word here, and the fresh outcome returned for it has ran false.
    const QList<QByteArray> words = child.readAllStandardOutput().trimmed().split(' ');
    if (words.size() != 3)
        return {};
    // The number is the enum value as the child cast it, so both programs have to be built from
    // the same header.
    out.status = static_cast<FileWriteResult::Status>(words.at(0).toInt());
    out.systemError = words.at(1).toInt();
    out.replaced = words.at(2) == "1";
    return out;
}

// Whether folder's file system offers anonymous temporary files.
bool hasAnonymousTemporaries(const QString &folder)
{
    // O_TMPFILE takes the folder, not a file name, and fails where the file system cannot do it.
    // The file opened never gets a name, so closing it leaves nothing behind in the folder under
    // test.
    const int fd = ::open(QFile::encodeName(folder).constData(), O_TMPFILE | O_WRONLY, 0600);
    if (fd < 0)
        return false;
    ::close(fd);
    return true;
}

// Moves the access and modification times of path to the given number of seconds before now.
// lutimes changes a link itself and not its target, which lets a test age a link while the file it
// points to keeps its own time.
bool age(const QString &path, qint64 seconds)
{
    const timeval now{static_cast<time_t>(QDateTime::currentSecsSinceEpoch() - seconds), 0};
    const timeval times[2] = {now, now};
    return ::lutimes(QFile::encodeName(path).constData(), times) == 0;
}

} // namespace

// Tests that need a failing or killed system call go through writeInChild; the others call
// writeFileAtomically in this process, where errorString can be read as well.
class TestAtomicWrite : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void failureKeepsOldFile_data();
    void failureKeepsOldFile();
    void failingFolderSyncIsReported();
    void refusesWhatIsNoRegularFile_data();
    void refusesWhatIsNoRegularFile();
    void keepsModeAndOwner_data();
    void keepsModeAndOwner();
    void refusesFileWithoutWriteBit();
    void killedSaveLeavesRecognisableTemporary_data();
    void killedSaveLeavesRecognisableTemporary();
    void removesOnlyOurStaleTemporaries();
    void temporaryNameFitsLongNames();
    void recognisesTemporaryNames_data();
    void recognisesTemporaryNames();
};

// A fault is "call:errno", and several are joined by commas. With Linux's usual numbers the row
// with no anonymous temporary and a failing sync becomes "tmpfile:95,fdatasync:5". The error
// expected is that of the step that failed the save, so a caller can tell a full disk from a
// broken one.
void TestAtomicWrite::failureKeepsOldFile_data()
{
    using S = FileWriteResult::Status;
    QTest::addColumn<QString>("faults");
    QTest::addColumn<FileWriteResult::Status>("status");
    QTest::addColumn<int>("error");
    QTest::newRow("no fault") << QString() << S::Ok << 0;
    QTest::newRow("disk full while writing")
        << u"write:%1"_s.arg(ENOSPC) << S::WriteFailed << ENOSPC;
    QTest::newRow("sync fails (EIO)") << u"fdatasync:%1"_s.arg(EIO) << S::WriteFailed << EIO;
    QTest::newRow("sync fails (ENOSPC)")
        << u"fdatasync:%1"_s.arg(ENOSPC) << S::WriteFailed << ENOSPC;
    QTest::newRow("close fails (EIO)") << u"close:%1"_s.arg(EIO) << S::WriteFailed << EIO;
    QTest::newRow("close fails (quota)") << u"close:%1"_s.arg(EDQUOT) << S::WriteFailed << EDQUOT;
    QTest::newRow("rename fails") << u"rename:%1"_s.arg(EIO) << S::WriteFailed << EIO;
    // With anonymous files refused the save falls back to a temporary file that has a name. The
    // refusal must not show in the result: the error expected is EIO from the later step, not
    // EOPNOTSUPP.
    QTest::newRow("no anonymous temporary, sync fails")
        << u"tmpfile:%1,fdatasync:%2"_s.arg(EOPNOTSUPP).arg(EIO) << S::WriteFailed << EIO;
    QTest::newRow("no anonymous temporary, close fails")
        << u"tmpfile:%1,close:%2"_s.arg(EOPNOTSUPP).arg(EIO) << S::WriteFailed << EIO;
    QTest::newRow("no anonymous temporary, no fault")
        << u"tmpfile:%1"_s.arg(EOPNOTSUPP) << S::Ok << 0;
}

void TestAtomicWrite::failureKeepsOldFile()
{
    QFETCH(QString, faults);
    QFETCH(FileWriteResult::Status, status);
    QFETCH(int, error);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"ledger.m&m"_s);
    QVERIFY(samples::writeFile(path, Old));

    const ChildOutcome out = writeInChild(path, faults);
    QVERIFY(out.ran);
    QCOMPARE(out.status, status);
    QCOMPARE(out.systemError, error);
    QCOMPARE(samples::readAll(path), status == FileWriteResult::Status::Ok ? New : Old);
    // The ledger is the sole file left, so a failed save has also cleared away its temporary file,
    // including one that had a name from the start.
    QCOMPARE(filesIn(dir.path()), QStringList{u"ledger.m&m"_s});
    // False in the successful rows as well: replaced does not mean that the save worked. It is set
    // when an error is reported although the new bytes are already in place, as in
    // failingFolderSyncIsReported.
    QVERIFY(!out.replaced);
}

// The last step, the sync of the folder that makes the new name last: its
// failure is told as the other sync failures are, and says that the file
// already holds the new bytes.
void TestAtomicWrite::failingFolderSyncIsReported()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"ledger.m&m"_s);
    QVERIFY(samples::writeFile(path, Old));
    // The folder is synced with fsync and the file's data with fdatasync. The two are separate
    // fault names, so this one lets everything up to and including the rename succeed.
    const ChildOutcome out = writeInChild(path, u"fsync:%1"_s.arg(EIO));
    QVERIFY(out.ran);
    QCOMPARE(out.status, FileWriteResult::Status::WriteFailed);
    QCOMPARE(out.systemError, EIO);
    QVERIFY(out.replaced);
    QCOMPARE(samples::readAll(path), New);
    QCOMPARE(filesIn(dir.path()), QStringList{u"ledger.m&m"_s});
}

// Something that exists but is no regular file gives NotRegularFile, with EISDIR for a folder and
// EINVAL otherwise. A path that cannot be resolved gives CannotOpen with the system's own error.
void TestAtomicWrite::refusesWhatIsNoRegularFile_data()
{
    using S = FileWriteResult::Status;
    QTest::addColumn<QString>("kind");
    QTest::addColumn<FileWriteResult::Status>("status");
    QTest::addColumn<int>("error");
    QTest::newRow("FIFO") << u"fifo"_s << S::NotRegularFile << EINVAL;
    QTest::newRow("link to a device") << u"device"_s << S::NotRegularFile << EINVAL;
    QTest::newRow("folder") << u"folder"_s << S::NotRegularFile << EISDIR;
    QTest::newRow("loop of links") << u"loop"_s << S::CannotOpen << ELOOP;
    QTest::newRow("folder missing") << u"missing"_s << S::CannotOpen << ENOENT;
}

void TestAtomicWrite::refusesWhatIsNoRegularFile()
{
    QFETCH(QString, kind);
    QFETCH(FileWriteResult::Status, status);
    QFETCH(int, error);
    QTemporaryDir dir;
    QString path = dir.filePath(u"target.m&m"_s);
    // The links hold bare names, which are resolved in the folder of the link: target.m&m leads to
    // other.m&m and back again. The last branch moves path into a folder that does not exist,
    // while dir itself stays empty.
    if (kind == u"fifo")
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0644), 0);
    else if (kind == u"device")
        QVERIFY(QFile::link(u"/dev/null"_s, path));
    else if (kind == u"folder")
        QVERIFY(QDir(dir.path()).mkdir(u"target.m&m"_s));
    else if (kind == u"loop")
        QVERIFY(QFile::link(u"other.m&m"_s, path) &&
                QFile::link(u"target.m&m"_s, dir.filePath(u"other.m&m"_s)));
    else
        path = dir.filePath(u"no such folder/target.m&m"_s);
    const QStringList before = filesIn(dir.path());

    // The FIFO has no reader, so a plain blocking open for writing would hang here. The refusal
    // has to come before any such open.
    const FileWriteResult r = writeFileAtomically(path, New);
    QCOMPARE(r.status, status);
    QCOMPARE(r.systemError, error);
    QVERIFY(!r.errorString.isEmpty());
    QCOMPARE(filesIn(dir.path()), before);
    // lstat looks at the entry itself. With stat the link would be followed to /dev/null, and a
    // link replaced by a regular file could not be told from one left alone.
    struct stat st {};
    const QByteArray target = QFile::encodeName(dir.filePath(u"target.m&m"_s));
    if (kind == u"fifo")
        QVERIFY(::lstat(target.constData(), &st) == 0 && S_ISFIFO(st.st_mode));
    if (kind == u"device")
        QVERIFY(::lstat(target.constData(), &st) == 0 && S_ISLNK(st.st_mode));
}

void TestAtomicWrite::keepsModeAndOwner_data()
{
    // Modes are octal. The write-only row shows that a save must not depend on being able to read
    // the old file, and the rows with another owner show that the new file is given away again
    // after root has written it.
    QTest::addColumn<int>("mode");
    QTest::addColumn<bool>("otherOwner");
    QTest::newRow("0600") << 0600 << false;
    QTest::newRow("0640") << 0640 << false;
    QTest::newRow("0664") << 0664 << false;
    QTest::newRow("0200, write only") << 0200 << false;
    QTest::newRow("another user's 0644") << 0644 << true;
    QTest::newRow("another user's 0620") << 0620 << true;
}

void TestAtomicWrite::keepsModeAndOwner()
{
    QFETCH(int, mode);
    QFETCH(bool, otherOwner);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"ledger.m&m"_s);
    const QByteArray name = QFile::encodeName(path);
    QVERIFY(samples::writeFile(path, Old));
    // A file made by this process takes its effective ids, so these are expected unless the file
    // is given away below.
    uid_t uid = ::geteuid();
    gid_t gid = ::getegid();
    if (otherOwner) {
        if (::geteuid() != 0)
            QSKIP("giving a file to another user needs root");
        // getpwnam returns storage that a later call may overwrite, so the ids are copied out at
        // once.
        const passwd *nobody = ::getpwnam("nobody");
        QVERIFY(nobody);
        uid = nobody->pw_uid;
        gid = nobody->pw_gid;
        QCOMPARE(::chown(name.constData(), uid, gid), 0);
    }
    QCOMPARE(::chmod(name.constData(), static_cast<mode_t>(mode)), 0);

    const FileWriteResult r = writeFileAtomically(path, New);
    QVERIFY2(r.ok(), qPrintable(r.errorString));
    QCOMPARE(samples::readAll(path), New);
    struct stat st {};
    QCOMPARE(::stat(name.constData(), &st), 0);
    // The mask drops the file type and keeps the permission, set-id and sticky bits: 0100640 &
    // 07777 is 0640.
    QCOMPARE(int(st.st_mode & 07777), mode);
    QCOMPARE(st.st_uid, uid);
    QCOMPARE(st.st_gid, gid);
}

// Root could write it, but a file nobody may write is not replaced.
void TestAtomicWrite::refusesFileWithoutWriteBit()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"ledger.m&m"_s);
    QVERIFY(samples::writeFile(path, Old));
    QVERIFY(QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    const FileWriteResult r = writeFileAtomically(path, New);
    // Opening the file would succeed for root, so EACCES here has to come from looking at the mode
    // bits, not from trying to open it.
    QCOMPARE(r.status, FileWriteResult::Status::CannotOpen);
    QCOMPARE(r.systemError, EACCES);
    QCOMPARE(samples::readAll(path), Old);
    // The User flags describe whoever runs the test and differ between root and others, so they
    // are masked out before the comparison.
    QCOMPARE(QFileInfo(path).permissions() & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser),
             QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    QCOMPARE(filesIn(dir.path()), QStringList{u"ledger.m&m"_s});
}

// "kill" in place of an error number ends the child at that call. The anonymous column marks the
// rows that need the file system's support; the last row forces the named temporary and can run
// anywhere.
void TestAtomicWrite::killedSaveLeavesRecognisableTemporary_data()
{
    QTest::addColumn<QString>("faults");
    QTest::addColumn<bool>("anonymous");
    QTest::newRow("anonymous temporary, killed at sync") << u"fdatasync:kill"_s << true;
    QTest::newRow("anonymous temporary, killed at rename") << u"rename:kill"_s << true;
    QTest::newRow("named temporary, killed at sync")
        << u"tmpfile:%1,fdatasync:kill"_s.arg(EOPNOTSUPP) << false;
}

// A save killed part-way leaves the old file and at most a temporary file that
// is recognisably ours; the next save into that folder removes it once it is a
// day old.
void TestAtomicWrite::killedSaveLeavesRecognisableTemporary()
{
    QFETCH(QString, faults);
    QFETCH(bool, anonymous);
    QTemporaryDir dir;
    if (anonymous && !hasAnonymousTemporaries(dir.path()))
        QSKIP("the file system of the temporary folder has no anonymous temporary files");
    const QString path = dir.filePath(u"ledger.m&m"_s);
    QVERIFY(samples::writeFile(path, Old));

    const ChildOutcome out = writeInChild(path, faults);
    // Proves that the fault was reached. Had the save run through, nothing below would be about a
    // killed one.
    QVERIFY(out.killed);
    QCOMPARE(samples::readAll(path), Old);
    QStringList left = filesIn(dir.path());
    left.removeOne(u"ledger.m&m"_s);
    // A file without a name disappears with the last descriptor on it, so a kill at the sync
    // leaves nothing. By the rename the temporary has a name, and a kill there may leave it.
    if (anonymous && faults.startsWith(u"fdatasync"))
        QCOMPARE(left, QStringList());
    QVERIFY(left.size() <= 1);
    for (const QString &name : left) {
        QVERIFY2(isOurTemporaryName(QFile::encodeName(name)), qPrintable(name));
        QVERIFY(name.startsWith(u".ledger.m&m.pokori-"_s));
    }

    // A second save today keeps it (another copy of the program may be writing it)...
    QVERIFY(writeFileAtomically(path, New).ok());
    // The one added is the ledger itself: with one leftover the folder must still hold two files.
    QCOMPARE(filesIn(dir.path()).size(), left.size() + 1);
    // ... and one after a day has passed removes it.
    for (const QString &name : left)
        QVERIFY(age(dir.filePath(name), StaleTemporaryAgeSeconds + 60));
    // The leftovers are now a minute past the limit, a margin that keeps the rounding of times to
    // seconds from deciding the test.
    QVERIFY(writeFileAtomically(path, New).ok());
    QCOMPARE(filesIn(dir.path()), QStringList{u"ledger.m&m"_s});
    QCOMPARE(samples::readAll(path), New);
}

// Everything placed here is twice the stale age, so whatever survives does so for its name, its
// type or its owner and not for being too young.
void TestAtomicWrite::removesOnlyOurStaleTemporaries()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"ledger.m&m"_s);
    // The second belongs to another ledger: a save clears the whole folder of our stale files, not
    // just those of the file being written.
    const QStringList ours = {u".ledger.m&m.pokori-Ab12Cd.tmp"_s,
                              u".other.m&m.pokori-zzzzzz.tmp"_s};
    // Near misses, in order: no leading dot, four random characters instead of six, a character
    // that is neither letter nor digit, no marker of ours, and an unrelated file.
    const QStringList notOurs = {
        u"ledger.m&m.pokori-Ab12Cd.tmp"_s, u".ledger.m&m.pokori-Ab12.tmp"_s,
        u".ledger.m&m.pokori-Ab12C!.tmp"_s, u".ledger.m&m.Ab12Cd"_s, u"notes.txt"_s};
    for (const QString &name : ours + notOurs) {
        QVERIFY(samples::writeFile(dir.filePath(name), "x"));
        QVERIFY(age(dir.filePath(name), 2 * StaleTemporaryAgeSeconds));
    }
    // A link of our name is never followed or removed.
    const QString link = u".link.m&m.pokori-LLLLLL.tmp"_s;
    QVERIFY(QFile::link(u"notes.txt"_s, dir.filePath(link)));
    QVERIFY(age(dir.filePath(link), 2 * StaleTemporaryAgeSeconds));
    QStringList expected = notOurs;
    expected << link << u"ledger.m&m"_s;
    if (::geteuid() == 0) {
        // Another user's temporary file is theirs to remove.
        const QString foreign = u".theirs.m&m.pokori-Th3irs.tmp"_s;
        QVERIFY(samples::writeFile(dir.filePath(foreign), "x"));
        const passwd *nobody = ::getpwnam("nobody");
        QVERIFY(nobody);
        QCOMPARE(::chown(QFile::encodeName(dir.filePath(foreign)).constData(), nobody->pw_uid,
                         nobody->pw_gid),
                 0);
        // Aged after it is written, since writing would set its time back to now.
        QVERIFY(age(dir.filePath(foreign), 2 * StaleTemporaryAgeSeconds));
        expected << foreign;
    }

    // ledger.m&m does not exist before this call, so the save creates it, which is why it is among
    // the names expected.
    QVERIFY(writeFileAtomically(path, New).ok());
    // QDir's order by name need not be that of QStringList::sort, so both lists are sorted the
    // same way before they are compared.
    expected.sort();
    QStringList after = filesIn(dir.path());
    after.sort();
    QCOMPARE(after, expected);
    QCOMPARE(samples::readAll(dir.filePath(u"notes.txt"_s)), QByteArray("x"));
}

// A name at the file system's limit still gets a temporary file beside it.
void TestAtomicWrite::temporaryNameFitsLongNames()
{
    QTemporaryDir dir;
    QString name;
    // In UTF-8 帳 takes three bytes, so the loop stops at 83 of them, 249 bytes, and the ending
    // makes 253. Linux file systems commonly allow 255. A dot in front and ".pokori-", six
    // characters and ".tmp" behind would make 272, so the temporary name has to shorten the
    // ledger's.
    while (QFile::encodeName(name + u"帳"_s).size() <= 250)
        name += u"帳"_s;
    name += u".m&m"_s;
    QCOMPARE(QFile::encodeName(name).size() > 250, true);
    const QString path = dir.filePath(name);
    QVERIFY(samples::writeFile(path, Old));
    // Refusing the anonymous file forces a named temporary from the start, which is where the
    // length matters.
    const ChildOutcome out = writeInChild(path, u"tmpfile:%1"_s.arg(EOPNOTSUPP));
    QVERIFY(out.ran);
    QCOMPARE(out.status, FileWriteResult::Status::Ok);
    QCOMPARE(samples::readAll(path), New);
    QCOMPARE(filesIn(dir.path()), QStringList{name});
}

// Takes the raw bytes of a file name, without its folder. Most rows break one part of the pattern:
// the leading dot, a base name between that dot and ".pokori-", six random characters, or the
// ending ".tmp".
void TestAtomicWrite::recognisesTemporaryNames_data()
{
    QTest::addColumn<QByteArray>("name");
    QTest::addColumn<bool>("ours");
    QTest::newRow("ours") << QByteArray(".a.m&m.pokori-xY3zQ9.tmp") << true;
    QTest::newRow("not hidden") << QByteArray("a.m&m.pokori-xY3zQ9.tmp") << false;
    QTest::newRow("no base name") << QByteArray(".pokori-xY3zQ9.tmp") << false;
    QTest::newRow("short random part") << QByteArray(".a.pokori-xY3zQ.tmp") << false;
    QTest::newRow("other end") << QByteArray(".a.pokori-xY3zQ9.bak") << false;
    QTest::newRow("Qt's own") << QByteArray("a.m&m.Xa1b2C") << false;
}

void TestAtomicWrite::recognisesTemporaryNames()
{
    QFETCH(QByteArray, name);
    QFETCH(bool, ours);
    QCOMPARE(isOurTemporaryName(name), ours);
}

QTEST_GUILESS_MAIN(TestAtomicWrite)
#include "tst_atomic_write.moc"
