// Writes that fail for real: a folder the user may not write to, and a
// file-size limit that stops the write part-way. Each runs in a child process
// so that the parent can check what is left on disk.
#include "files/cp932.h"
#include "files/ledger_file.h"
#include "ledger/ledger_table.h"

#include "child_process.h"
#include "ledger_samples.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <grp.h>
#include <pwd.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

using namespace pokori;
using namespace Qt::StringLiterals;
using samples::readAll;
using samples::writeFile;

namespace {

// Exit codes of the child that mean the set-up went wrong rather than the code under test.
constexpr int NoUnprivilegedUser = 90;
// Returned when setuid() reported success but the effective user is still root, for whom a
// permission test proves nothing.
constexpr int StillPrivileged = 91;

// Records start at row 1, because an empty table already counts one row (Rows() == 1 below). The
// balance is the running sum of the deposits: count 3 gives 1, 3, 6. The int product stays in
// range up to row 46340.
void fillRows(LedgerTable &t, int count)
{
    for (int i = 1; i <= count; ++i) {
        t.AddItem(u"2004/04/01"_s, i);
        t.SetTextMatrix(i, ColDeposit, QString::number(i));
        t.SetTextMatrix(i, ColDetail, u"おこづかい%1"_s.arg(i));
        t.SetTextMatrix(i, ColBalance, QString::number(i * (i + 1) / 2));
    }
}

// Inside a child: gives up root, so that permissions apply (CI runs as root).
int dropPrivileges()
{
    // An ordinary user is already bound by permissions, so there is nothing to give up.
    if (geteuid() != 0)
        return 0;
    const passwd *nobody = getpwnam("nobody");
    if (!nobody)
        return NoUnprivilegedUser;
    // The order matters: groups go first and the user id last, because after setuid() the process
    // no longer has the right to change its groups.
    if (setgroups(0, nullptr) != 0 || setgid(nobody->pw_gid) != 0 || setuid(nobody->pw_uid) != 0)
        return NoUnprivilegedUser;
    return geteuid() == 0 ? StillPrivileged : 0;
}

// The offset of 10 keeps a status apart from the small codes the children return for their own
// checks: status 0 becomes 10, not 0.
int exitCode(WriteResult::Status status) { return 10 + static_cast<int>(status); }

} // namespace

class TestLedgerFileFailures : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Builds the conversion tables before the children fork, not once in each.
    void initTestCase() { cp932::encode(u"あ"); }
    void withoutWritePermission_data();
    void withoutWritePermission();
    void fileWithoutReadPermission();
    void fileSizeLimitStopsWrite_data();
    void fileSizeLimitStopsWrite();
};

void TestLedgerFileFailures::withoutWritePermission_data()
{
    constexpr auto All = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                         QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther |
                         QFile::WriteOther | QFile::ExeOther;
    // As octal modes, the rows below pair a 0555 folder with a 0666 file, then a 0777 folder with
    // a 0444 file.
    constexpr auto Write = QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther;
    constexpr auto Exe = QFile::ExeOwner | QFile::ExeGroup | QFile::ExeOther;
    QTest::addColumn<QFile::Permissions>("folderPermissions");
    QTest::addColumn<QFile::Permissions>("filePermissions");
    // The file itself may be written; only the folder refuses a new file beside it.
    QTest::newRow("folder without write permission")
        << QFile::Permissions(All & ~Write) << QFile::Permissions(All & ~Exe);
    // The folder would allow a new file to be renamed over the old one, so the refusal has to
    // follow from the ledger's own permissions.
    QTest::newRow("read-only file in a writable folder")
        << QFile::Permissions(All) << QFile::Permissions(All & ~Exe & ~Write);
}

// The parent lays out file and folder, the child drops root and tries to write, and the parent
// then compares content, permissions and folder listing with what it had set up.
void TestLedgerFileFailures::withoutWritePermission()
{
    QFETCH(QFile::Permissions, folderPermissions);
    QFETCH(QFile::Permissions, filePermissions);
    QTemporaryDir dir;
    // The unprivileged child must be able to reach into the temporary folder.
    QVERIFY(QFile::setPermissions(
        dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                        QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther));
    const QString folder = dir.filePath(u"locked"_s);
    QVERIFY(QDir().mkdir(folder));
    const QString path = folder + u"/ledger.m&m"_s;
    const QByteArray old = "1\r\n\"2004/01/01\",\"\",\"5\",\"old\",\"5\"\r\n";
    QVERIFY(writeFile(path, old));
    QVERIFY(QFile::setPermissions(path, filePermissions));
    // Locked last, since an ordinary user could no longer create the ledger in a folder without
    // write permission.
    QVERIFY(QFile::setPermissions(folder, folderPermissions));

    LedgerTable table;
    fillRows(table, 3);
    const int code = inChild([&] {
        // A set-up failure becomes the exit code itself, so the comparison below shows 90 or 91
        // instead of a misleading status.
        if (const int dropped = dropPrivileges())
            return dropped;
        const WriteResult w = WriteLedgerRecords(table, path);
        if (w.status == WriteResult::Status::CannotOpen && w.errorString.isEmpty())
            return 1;
        return exitCode(w.status);
    });
    QCOMPARE(code, exitCode(WriteResult::Status::CannotOpen));
    QCOMPARE(readAll(path), old);
    // The User bits describe what the calling user may do and were not part of the permissions set
    // above, so both sides leave them out.
    QCOMPARE(QFileInfo(path).permissions() & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser),
             filePermissions & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser));
    // Hidden and System are listed too, so that a temporary file left beside the ledger is seen
    // whatever its name.
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System),
             QStringList{u"ledger.m&m"_s});
    // Gives an ordinary user write permission again, without which QTemporaryDir could not delete
    // the ledger inside.
    QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
}

void TestLedgerFileFailures::fileWithoutReadPermission()
{
    QTemporaryDir dir;
    QVERIFY(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner |
                                                  QFile::ExeOwner | QFile::ExeGroup |
                                                  QFile::ExeOther));
    const QString path = dir.filePath(u"secret.m&m"_s);
    QVERIFY(writeFile(path, "1\r\n\"a\",\"b\",\"c\",\"d\",\"e\"\r\n"));
    // Mode 0200 refuses reading to the owner as well, so the test also holds when it is not run as
    // root and no user change takes place.
    QVERIFY(QFile::setPermissions(path, QFile::WriteOwner));

    const int code = inChild([&] {
        if (const int dropped = dropPrivileges())
            return dropped;
        LedgerTable table;
        const ReadResult r = ReadLedgerRecords(path, table);
        if (r.status != ReadResult::Status::CannotOpen)
            return 10 + static_cast<int>(r.status);
        // CannotOpen alone is not enough: the table must still have just its first row and the
        // error must carry a text. Here 0 means success, and any other status comes back as 10 or
        // more.
        return table.Rows() == 1 && !r.errorString.isEmpty() ? 0 : 1;
    });
    QCOMPARE(code, 0);
}

void TestLedgerFileFailures::fileSizeLimitStopsWrite_data()
{
    // Encodes the same rows as the test will write, so the limits follow the real file length:
    // sizeOf(3) - 1 leaves out just the last byte.
    auto sizeOf = [](int rows) {
        LedgerTable table;
        fillRows(table, rows);
        QByteArray bytes;
        encodeLedgerRecords(table, bytes);
        return qint64(bytes.size());
    };
    QTest::addColumn<int>("rows");
    QTest::addColumn<qint64>("limit");
    QTest::addColumn<bool>("fits");
    QTest::newRow("no byte allowed") << 2000 << qint64(0) << false;
    QTest::newRow("stops after one byte") << 2000 << qint64(1) << false;
    QTest::newRow("stops part-way") << 2000 << qint64(4096) << false;
    QTest::newRow("stops one byte short") << 2000 << sizeOf(2000) - 1 << false;
    // Small enough for any write buffer: the failure can only show at the end.
    QTest::newRow("small file, one byte short") << 3 << sizeOf(3) - 1 << false;
    // The counter-check: a limit equal to the length does not stop the write, so the failures
    // above come from the limit and not from the set-up.
    QTest::newRow("exactly fits") << 2000 << sizeOf(2000) << true;
}

void TestLedgerFileFailures::fileSizeLimitStopsWrite()
{
    QFETCH(int, rows);
    QFETCH(qint64, limit);
    QFETCH(bool, fits);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"ledger.m&m"_s);
    const QByteArray old = "1\r\n\"2004/01/01\",\"\",\"5\",\"old\",\"5\"\r\n";
    QVERIFY(writeFile(path, old));
    LedgerTable table;
    fillRows(table, rows);

    const int code = inChild([&] {
        // Past the limit a write fails with EFBIG instead of killing the process.
        signal(SIGXFSZ, SIG_IGN);
        // The limit holds for the whole process, so it is set in the child and leaves the parent's
        // own writes alone.
        const rlimit lim{static_cast<rlim_t>(limit), static_cast<rlim_t>(limit)};
        if (setrlimit(RLIMIT_FSIZE, &lim) != 0)
            return 2;
        const WriteResult w = WriteLedgerRecords(table, path);
        if (!w.ok() && w.errorString.isEmpty())
            return 1;
        return exitCode(w.status);
    });
    // Holds for success and failure alike: no partial or temporary file may stay behind.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System),
             QStringList{u"ledger.m&m"_s});
    if (fits) {
        QCOMPARE(code, exitCode(WriteResult::Status::Ok));
        QCOMPARE(readAll(path).size(), limit);
    } else {
        QCOMPARE(code, exitCode(WriteResult::Status::WriteFailed));
        // The old bytes must survive whole, even when all but one byte of the new content could be
        // written.
        QCOMPARE(readAll(path), old);
    }
}

QTEST_GUILESS_MAIN(TestLedgerFileFailures)
#include "tst_ledger_file_failures.moc"
