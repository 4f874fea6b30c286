// What the file commands tell the user when a file can't be read in full or
// can't be written: the reason in the user's words, the path and the cells as
// they are, and never a later save over a file that was read only in part.
#include "commands/mdl_edit.h"
#include "commands/messages.h"
#include "files/ledger_file.h"
#include "ledger/ledger_table.h"

#include "child_process.h"
#include "fake_window.h"
#include "ledger_samples.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace pokori;
using namespace pokori::mdlEdit;
using namespace Qt::StringLiterals;

using Rows = QList<QStringList>;

namespace {

// One complete record of five quoted fields with its CR LF. The Japanese text is given as raw
// bytes, so it does not depend on the encoding of this source.
const QByteArray Record = "\"2004/04/01\",\"\",\"1000\",\"\x82\xa8\x94\x4e\x8b\xca\",\"1000\"\r\n";

// Gives n records without a count line; the caller puts the count in front and can make it
// disagree, as in "5\r\n" + records(3).
QByteArray records(int n)
{
    QByteArray bytes;
    for (int i = 0; i < n; ++i)
        bytes += Record;
    return bytes;
}

// The messages the Save command showed in a child process with the faults given.
QStringList saveInChildWithFaults(const QString &path, const QString &faults)
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The dynamic linker reads LD_PRELOAD when a process starts, so the faults need a child
    // process, and the test itself keeps its normal file calls.
    env.insert(u"LD_PRELOAD"_s, QStringLiteral(POKORI_FAULT_SHIM));
    env.insert(u"POKORI_FAULT"_s, faults);
    child.setProcessEnvironment(env);
    child.start(QStringLiteral(POKORI_SAVE_HELPER), {path});
    // A crash or a wait beyond ten seconds comes back as one text. It passes the caller's count of
    // one message, then fails the search for the reason, which prints it.
    if (!child.waitForFinished(10000) || child.exitStatus() != QProcess::NormalExit)
        return {u"(the helper did not finish)"_s};
    QStringList texts;
    // Texts are separated by NUL, since a message may hold line breaks. An empty piece, such as
    // the one after a final NUL, is not a message.
    for (const QByteArray &text : child.readAllStandardOutput().split('\0')) {
        if (!text.isEmpty())
            texts << QString::fromUtf8(text);
    }
    return texts;
}

} // namespace

// Each test makes its own temporary directory, so names can repeat between tests and data rows,
// and a directory listing shows nothing but that test's files.
class TestFileMessages : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void openThatStopsEarlySaysWhy_data();
    void openThatStopsEarlySaysWhy();
    void exitAfterPartialReadKeepsTheFile_data();
    void exitAfterPartialReadKeepsTheFile();
    void failedSaveGivesTheSystemsReason_data();
    void failedSaveGivesTheSystemsReason();
    void fileWithoutWriteBitIsRefusedAlikeForRoot();
    void linkLoopIsNamedNotMissing_data();
    void linkLoopIsNamedNotMissing();
    void severalUnencodableCellsAreCounted();
};

void TestFileMessages::openThatStopsEarlySaysWhy_data()
{
    // The name also selects how the file is made in the test below; rows leaves out the heading
    // row.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("rows");
    QTest::addColumn<QStringList>("says");
    QTest::addColumn<QStringList>("doesNotSay");
    // Percent signs in a path can be taken for placeholders when the message is built with arg().
    // Here a 3 put in place of %2 would turn 100%2 into 1003, which the first row forbids.
    const QString percent = u"100%2引き%1.m&m"_s;
    QTest::newRow("%2 in the name, file ends early")
        << percent << QByteArray("5\r\n" + records(3)) << 4
        << QStringList{u"5 行のうち、3 行"_s, u"4 行目"_s} << QStringList{u"1003"_s};
    // The two counted records are read and the other two are reported, not dropped in silence.
    QTest::newRow("more records than counted")
        << u"a.m&m"_s << QByteArray("2\r\n" + records(4)) << 2
        << QStringList{u"2 行のうち、2 行"_s, msg::ReadRecordsAfterLast.arg(2)} << QStringList{};
    // Without a usable count there is no "x of y rows" to state, so that phrase must be absent.
    QTest::newRow("count not a number, records follow")
        << u"a.m&m"_s << QByteArray("abc\r\n" + records(2)) << 0
        << QStringList{msg::ReadCountNotANumber} << QStringList{u"行のうち"_s};
    // The literal is split after the mark because a hex escape takes in every hex digit that
    // follows: "\xBF1" would be read as one escape.
    QTest::newRow("UTF-8 byte-order mark")
        << u"bom.m&m"_s
        << QByteArray("\xEF\xBB\xBF"
                      "1\r\n" +
                      records(1))
        << 0 << QStringList{u"UTF-8"_s, u"CP932"_s} << QStringList{u"行のうち"_s};
    // The count parses as a number but cannot be used; the message quotes -5 and must not speak of
    // 0 rows.
    QTest::newRow("negative count, records follow")
        << u"a.m&m"_s << QByteArray("-5\r\n" + records(2)) << 0
        << QStringList{msg::OpenCountNotUsable.arg(-5), msg::ReadRecordsAfterCount}
        << QStringList{u"行のうち"_s, u"0 行"_s};
    QTest::newRow("a loop of symbolic links")
        << u"loop.m&m"_s << QByteArray() << 0 << QStringList{msg::ReasonLinkLoop}
        << QStringList{msg::ReasonNotFound};
    // The value is beyond a signed 64-bit integer. It must be reported as out of range, not cut to
    // 2147483647 and shown as if the file had said so.
    QTest::newRow("20-digit count")
        << u"a.m&m"_s << QByteArray("12345678901234567890\r\n" + records(1)) << 0
        << QStringList{msg::ReadCountOutOfRange} << QStringList{u"2147483647"_s, u"行のうち"_s};
    // The counted record holds the byte 0x80 and one more record follows it, so a single message
    // has to carry both reasons.
    QTest::newRow("bytes that are not CP932 after the last record")
        << u"a.m&m"_s << QByteArray("1\r\n\"\x80\",\"\",\"\",\"\",\"\"\r\n" + records(1)) << 1
        << QStringList{msg::ReadRecordsAfterLast.arg(1), msg::ReadNotCp932.arg(1)} << QStringList{};
    QTest::newRow("missing file") << u"gone.m&m"_s << QByteArray() << 0
                                  << QStringList{msg::ReasonNotFound} << QStringList{};
    // A plain blocking open of a FIFO waits for a writer, and this one has none, so the command
    // must refuse it without waiting.
    QTest::newRow("FIFO") << u"pipe.m&m"_s << QByteArray() << 0
                          << QStringList{u"ポコリ帳のファイルではありません"_s} << QStringList{};
    QTest::newRow("larger than the bound")
        << u"huge.m&m"_s << QByteArray("1\r\n") << 0 << QStringList{u"大きすぎる"_s, u"64 MB"_s}
        << QStringList{};
}

void TestFileMessages::openThatStopsEarlySaysWhy()
{
    QFETCH(QString, name);
    QFETCH(QByteArray, bytes);
    QFETCH(int, rows);
    QFETCH(QStringList, says);
    QFETCH(QStringList, doesNotSay);
    QTemporaryDir dir;
    const QString source = dir.filePath(name);
    // Names that stand for special cases get their own set-up; gone.m&m is left uncreated and the
    // rest are written from bytes.
    if (name == u"pipe.m&m")
        QCOMPARE(::mkfifo(QFile::encodeName(source).constData(), 0644), 0);
    else if (name == u"loop.m&m") {
        // link() takes the target first and the link name second. The first link points to a name
        // that does not exist yet, which is allowed; the second closes the loop.
        QVERIFY(QFile::link(source, dir.filePath(u"other.m&m"_s)));
        QVERIFY(QFile::link(dir.filePath(u"other.m&m"_s), source));
    } else if (name != u"gone.m&m")
        QVERIFY(samples::writeFile(source, bytes));
    // One byte over the limit, reached by extending the small file that was just written.
    if (name == u"huge.m&m")
        QVERIFY(QFile::resize(source, MaxLedgerFileBytes + 1));

    FakeWindow w;
    w.openAnswers.push_back(source);
    openCommand(w);
    QCOMPARE(w.table().Rows() - 1, rows);
    QCOMPARE(w.caption(), programTitle());
    QCOMPARE(w.messages.size(), 1);
    QCOMPARE(w.messages.at(0).title, msg::ErrorTitle);
    const QString text = w.messages.at(0).text;
    // The path must stand between the brackets unchanged, percent signs included.
    QVERIFY2(text.contains(u"「"_s + source + u"」"_s), qPrintable(text));
    for (const QString &part : says)
        QVERIFY2(text.contains(part), qPrintable(text));
    for (const QString &part : doesNotSay)
        QVERIFY2(!text.contains(part), qPrintable(text));
}

void TestFileMessages::exitAfterPartialReadKeepsTheFile_data()
{
    // Each file opens with a warning. The first gives two rows and the other two give none, yet
    // all must be kept from being replaced.
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("count 2 of four records") << QByteArray("2\r\n" + records(4));
    QTest::newRow("count not a number") << QByteArray("abc\r\n" + records(2));
    QTest::newRow("UTF-8 byte-order mark") << QByteArray("\xEF\xBB\xBF"
                                                         "2\r\n" +
                                                         records(2));
}

// One Add and Exit after such a read asks for a name instead of replacing the file.
void TestFileMessages::exitAfterPartialReadKeepsTheFile()
{
    QFETCH(QByteArray, bytes);
    QTemporaryDir dir;
    const QString source = dir.filePath(u"ledger.m&m"_s);
    QVERIFY(samples::writeFile(source, bytes));
    FakeWindow w;
    w.openAnswers.push_back(source);
    openCommand(w);
    w.setRows({{u"2004/05/01"_s, u"1"_s, QString(), u"x"_s, u"0"_s}});
    // Cancelling keeps the test from writing, so a changed file could come just from a save
    // without a question.
    w.saveAnswers.push_back(std::nullopt);
    exitCommand(w);
    // The dialog was shown, and it starts at the file that was read in part.
    QCOMPARE(w.saveDialogStarts, QStringList{source});
    QCOMPARE(samples::readAll(source), bytes);
    QCOMPARE(w.endCalls, 1);
}

void TestFileMessages::failedSaveGivesTheSystemsReason_data()
{
    // faults has the form call:errno, for example write:28 for ENOSPC on Linux; reason is the text
    // expected for that error.
    QTest::addColumn<QString>("faults");
    QTest::addColumn<QString>("reason");
    QTest::newRow("disk full") << u"write:%1"_s.arg(ENOSPC) << msg::ReasonDiskFull;
    // Errors can surface after write() has succeeded, at the sync or at the close, so these calls
    // need their results checked as well.
    QTest::newRow("disk full at the sync") << u"fdatasync:%1"_s.arg(ENOSPC) << msg::ReasonDiskFull;
    QTest::newRow("quota, reported at the close") << u"close:%1"_s.arg(EDQUOT) << msg::ReasonQuota;
    QTest::newRow("failing disk") << u"fdatasync:%1"_s.arg(EIO) << msg::ReasonIo;
    // An error without a text of its own falls back to the system's description together with its
    // number.
    QTest::newRow("something rare") << u"write:%1"_s.arg(ENOLINK)
                                    << msg::ReasonOther.arg(qt_error_string(ENOLINK)).arg(ENOLINK);
}

void TestFileMessages::failedSaveGivesTheSystemsReason()
{
    QFETCH(QString, faults);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    const QString target = dir.filePath(u"ledger.m&m"_s);
    QVERIFY(samples::writeFile(target, "before"));
    const QStringList texts = saveInChildWithFaults(target, faults);
    QCOMPARE(texts.size(), 1);
    QVERIFY2(texts.at(0).contains(reason), qPrintable(texts.at(0)));
    QVERIFY2(texts.at(0).contains(target), qPrintable(texts.at(0)));
    QCOMPARE(samples::readAll(target), QByteArray("before"));
    // Hidden files are listed too, so a temporary file left behind by the failed save would show
    // up here.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"ledger.m&m"_s});
}

// Root could replace it, but gets the refusal any other user gets.
void TestFileMessages::fileWithoutWriteBitIsRefusedAlikeForRoot()
{
    QTemporaryDir dir;
    // Others may enter and write the directory, so that the user "nobody" is not stopped there and
    // the refusal comes from the file's own mode.
    QVERIFY(QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner |
                                                  QFile::ExeOwner | QFile::ReadOther |
                                                  QFile::ExeOther | QFile::WriteOther));
    const QString target = dir.filePath(u"read-only.m&m"_s);
    QVERIFY(samples::writeFile(target, "before"));
    // Replacing a file by rename needs write permission on the directory, not on the file, so a
    // save has to look at the missing write bit itself.
    QVERIFY(QFile::setPermissions(target, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    // Returns the text of the one message; none or several give an empty string, which fails the
    // check for the reason.
    auto save = [&] {
        FakeWindow w;
        w.setRows(samples::exampleRows());
        w.document().setCurrentFile(target);
        w.SetFileName(target);
        saveCommand(w);
        return w.messages.size() == 1 ? w.messages.at(0).text : QString();
    };
    const QString text = save();
    QVERIFY2(text.contains(msg::ReasonNoPermission), qPrintable(text));
    QCOMPARE(samples::readAll(target), QByteArray("before"));
    // The comparison needs root, who alone can switch to another user; for others the test is
    // complete here.
    if (::geteuid() != 0)
        return;
    // Giving up root cannot be undone, so it happens in a child process and the test run keeps its
    // identity.
    const int sameForOthers = inChild([&] {
        const passwd *nobody = ::getpwnam("nobody");
        // Groups go first and the user last: after setuid() the process no longer has the right to
        // change its groups. 90 marks a failed switch, 1 a text that differs from root's.
        if (!nobody || ::setgroups(0, nullptr) != 0 || ::setgid(nobody->pw_gid) != 0 ||
            ::setuid(nobody->pw_uid) != 0)
            return 90;
        return save() == text ? 0 : 1;
    });
    QCOMPARE(sameForOthers, 0);
    QCOMPARE(samples::readAll(target), QByteArray("before"));
}

void TestFileMessages::severalUnencodableCellsAreCounted()
{
    QTemporaryDir dir;
    const QString target = dir.filePath(u"emoji.m&m"_s);
    FakeWindow w;
    Rows rows = samples::exampleRows();
    rows[0][ColDetail] = u"ケーキ🎂"_s;
    rows[1][ColDetail] = u"é"_s;
    rows[2][ColDetail] = u"😀"_s;
    // The digits are Arabic-Indic, not ASCII, so a payment cell can fail to encode just like a
    // detail cell.
    rows[2][ColPayment] = u"١٢٠"_s;
    w.setRows(rows);
    w.document().setCurrentFile(target);
    w.SetFileName(target);
    saveCommand(w);
    QCOMPARE(w.messages.size(), 1);
    const QString text = w.messages.at(0).text;
    QVERIFY2(text.contains(u"1行目"_s) && text.contains(u"🎂"_s), qPrintable(text));
    // Four cells cannot be encoded: the details of the three rows and one payment. The message
    // shows the first and counts the other 3.
    QVERIFY2(text.contains(msg::SaveUnencodableMore.arg(3)), qPrintable(text));
    QVERIFY(!QFile::exists(target));
}

void TestFileMessages::linkLoopIsNamedNotMissing_data()
{
    QTest::addColumn<int>("links");
    QTest::newRow("a link to itself") << 1;
    QTest::newRow("two links to each other") << 2;
    QTest::newRow("a chain of five") << 5;
}

// The command line, a dropped file and the recent files name the loop.
void TestFileMessages::linkLoopIsNamedNotMissing()
{
    QFETCH(int, links);
    QTemporaryDir dir;
    const QString first = dir.filePath(u"ring 0.m&m"_s);
    // Link i points to link i + 1 and the last one back to 0. With one link, (0 + 1) % 1 is 0 and
    // it points to itself; with five, the chain is 0, 1, 2, 3, 4, 0.
    for (int i = 0; i < links; ++i)
        QVERIFY(QFile::link(dir.filePath(u"ring %1.m&m"_s.arg((i + 1) % links)),
                            dir.filePath(u"ring %1.m&m"_s.arg(i))));
    QCOMPARE(linkLoopRefusal(first), msg::OpenLinkLoop.arg(first));
    // A missing file is not a loop, so the result is empty and no refusal is given for it.
    QCOMPARE(linkLoopRefusal(dir.filePath(u"missing.m&m"_s)), QString());
    FakeWindow w;
    // The path is passed in directly, without a dialog, and the same loop must be named in the
    // message.
    openFileCommand(w, first);
    QCOMPARE(w.messages.size(), 1);
    const QString text = w.messages.at(0).text;
    QVERIFY2(text.contains(u"「"_s + first + u"」"_s), qPrintable(text));
    QVERIFY2(text.contains(u"ループ"_s), qPrintable(text));
    QVERIFY(!text.contains(u"見つかりません"_s));
    QCOMPARE(w.caption(), programTitle());
}

QTEST_GUILESS_MAIN(TestFileMessages)
#include "tst_file_messages.moc"
