// What the reader does with files that are no ledger or more than one: FIFOs
// and devices, files past the size bound, fields that never end, and bytes
// after the last announced record. Anything that could hang runs in a child
// process that an alarm ends after a few seconds.
#include "files/ledger_file.h"
#include "ledger/ledger_table.h"

#include "child_process.h"
#include "ledger_samples.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <algorithm>
#include <cstring>

#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

using namespace pokori;
using namespace Qt::StringLiterals;

// Lets the status be stored in a QVariant, which QTest::addColumn and QFETCH need in
// whatFollowsLastRecord. It has to stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(ReadResult::Status)

namespace {

// Only for a refusal made from what the path is, before anything is read: it
// comes back at once or hangs (a FIFO opened for reading waits for a writer).
constexpr unsigned TimeoutSeconds = 5;
constexpr int TimedOut = -SIGALRM;
// The exit of a child whose reader went on far past the bound.
constexpr int ReadPastBound = 4;

// One complete record of five quoted fields, 38 bytes with its line end. The tests put a count
// line before it to build a ledger.
const QByteArray Record = "\"2004/04/01\",\"\",\"1000\",\"gift\",\"1000\"\r\n";

// The offset keeps statuses apart from the small codes 1, 2 and 3 that the child bodies return for
// other failures: a status of value 0 becomes 10.
int code(ReadResult::Status status) { return 10 + static_cast<int>(status); }

// An endless stream of one byte after a start, like a device or a file that
// keeps growing while it is read. Used in a child process only: a reader that
// takes twice the bound has not stopped at it, and the child ends there,
// however long the machine takes to get so far.
class EndlessDevice : public QIODevice {
public:
    EndlessDevice(QByteArray start, char fill) : m_start(std::move(start)), m_fill(fill) {}
    // A sequential device has no size to be refused by, so the bound can only take effect on the
    // bytes actually read.
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char *data, qint64 max) override
    {
        m_served += max;
        if (m_served > 2 * MaxLedgerFileBytes)
            _exit(ReadPastBound);
        qint64 n = 0;
        while (m_pos < m_start.size() && n < max)
            data[n++] = m_start.at(m_pos++);
        std::memset(data + n, m_fill, static_cast<std::size_t>(max - n));
        return max;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray m_start;
    char m_fill;
    qsizetype m_pos = 0;
    qint64 m_served = 0;
};

} // namespace

// Qt Test runs each test slot once per row of the slot with the same name plus _data. Where a read
// happens in a child, its table must be checked there too: the child works on a copy of the memory
// and only the exit code comes back.
class TestLedgerFileLimits : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void refusesWhatIsNoRegularFile_data();
    void refusesWhatIsNoRegularFile();
    void refusesFileLargerThanBound();
    void readsFileAtBound();
    void stopsFieldGrowingPastBound_data();
    void stopsFieldGrowingPastBound();
    void whatFollowsLastRecord_data();
    void whatFollowsLastRecord();
    void reportsProgress();
};

void TestLedgerFileLimits::refusesWhatIsNoRegularFile_data()
{
    QTest::addColumn<QString>("kind");
    // A plain blocking open of a FIFO for reading waits until a writer appears, so the reader has
    // to find out the file type without getting stuck.
    QTest::newRow("FIFO without a writer") << u"fifo"_s;
    QTest::newRow("/dev/zero") << u"zero"_s;
    // The link shows that the target's type counts, not the fact that the path itself lies in an
    // ordinary folder.
    QTest::newRow("link to /dev/zero") << u"link"_s;
    QTest::newRow("socket") << u"socket"_s;
}

void TestLedgerFileLimits::refusesWhatIsNoRegularFile()
{
    QFETCH(QString, kind);
    QTemporaryDir dir;
    QString path = dir.filePath(u"x.m&m"_s);
    const QByteArray name = QFile::encodeName(path);
    int listener = -1;
    if (kind == u"fifo") {
        QCOMPARE(::mkfifo(name.constData(), 0644), 0);
    } else if (kind == u"zero") {
        path = u"/dev/zero"_s;
    } else if (kind == u"link") {
        QVERIFY(QFile::link(u"/dev/zero"_s, path));
    } else {
        listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un addr{};
        addr.sun_family = AF_UNIX;
        QVERIFY(size_t(name.size()) < sizeof(addr.sun_path));
        std::memcpy(addr.sun_path, name.constData(), size_t(name.size()));
        QCOMPARE(::bind(listener, reinterpret_cast<sockaddr *>(&addr), sizeof(addr)), 0);
    }

    const int result = inChild(
        [&] {
            LedgerTable table;
            const ReadResult r = ReadLedgerRecords(path, table);
            return table.Rows() == 1 ? code(r.status) : 1;
        },
        TimeoutSeconds);
    if (listener >= 0)
        ::close(listener);
    QVERIFY2(result != TimedOut, "the read did not come back");
    QCOMPARE(result, code(ReadResult::Status::NotRegularFile));
}

// A file past the bound is refused from its size, before a byte of it is read.
void TestLedgerFileLimits::refusesFileLargerThanBound()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"huge.m&m"_s);
    QVERIFY(samples::writeFile(path, "1\r\n" + Record));
    QVERIFY(QFile::resize(path, 40LL * 1024 * 1024 * 1024)); // sparse: costs no disk

    const int result = inChild(
        [&] {
            LedgerTable table;
            const ReadResult r = ReadLedgerRecords(path, table);
            return table.Rows() == 1 && r.rowsRead == 0 ? code(r.status) : 1;
        },
        TimeoutSeconds);
    QVERIFY2(result != TimedOut, "the read did not come back");
    QCOMPARE(result, code(ReadResult::Status::TooLarge));
    QVERIFY(QFile::resize(path, MaxLedgerFileBytes + 1));
    LedgerTable table;
    QCOMPARE(ReadLedgerRecords(path, table).status, ReadResult::Status::TooLarge);
    QCOMPARE(table.Rows(), 1);
}

void TestLedgerFileLimits::readsFileAtBound()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"big.m&m"_s);
    // One record whose description fills the file up to the bound exactly.
    const QByteArray head = "1\r\n\"2004/04/01\",\"\",\"1\",\"";
    const QByteArray tail = "\",\"1\"\r\n";
    const QByteArray bytes =
        head + QByteArray(MaxLedgerFileBytes - head.size() - tail.size(), 'a') + tail;
    QCOMPARE(bytes.size(), MaxLedgerFileBytes);
    QVERIFY(samples::writeFile(path, bytes));
    LedgerTable table;
    const ReadResult r = ReadLedgerRecords(path, table);
    QCOMPARE(r.status, ReadResult::Status::Complete);
    QCOMPARE(table.Rows(), 2);
    QCOMPARE(table.TextMatrix(1, ColDetail).size(), MaxLedgerFileBytes - head.size() - tail.size());
}

void TestLedgerFileLimits::stopsFieldGrowingPastBound_data()
{
    QTest::addColumn<QByteArray>("start");
    QTest::addColumn<char>("fill");
    QTest::addColumn<int>("rowsInTable");
    QTest::addColumn<int>("rowsRead");
    QTest::newRow("zeros from the first byte") << QByteArray() << '\0' << 0 << 0;
    // The digits never reach a line end, so the count is never finished and no record begins.
    QTest::newRow("a count without end") << QByteArray() << '7' << 0 << 0;
    // The second record breaks off inside its second field. Its row is already in the table,
    // giving 2 rows there, but only 1 counts as read.
    QTest::newRow("quotes that never close")
        << QByteArray("2\r\n" + Record + "\"2004/04/02\",\"") << 'a' << 2 << 1;
    // The single announced record is complete, so this row tests the bound in the search for bytes
    // after the last record.
    QTest::newRow("blank lines without end") << QByteArray("1\r\n" + Record) << '\n' << 1 << 1;
}

// A device that never ends (or a file that keeps growing) stops at the bound
// as a read that stopped early, keeping the rows read before it.
void TestLedgerFileLimits::stopsFieldGrowingPastBound()
{
    QFETCH(QByteArray, start);
    QFETCH(char, fill);
    QFETCH(int, rowsInTable);
    QFETCH(int, rowsRead);
    const int result = inChild([&] {
        EndlessDevice device(start, fill);
        if (!device.open(QIODevice::ReadOnly))
            return 2;
        LedgerTable table;
        const ReadResult r = ReadLedgerRecords(device, table);
        if (table.Rows() - 1 != rowsInTable || r.rowsRead != rowsRead)
            return 3;
        return code(r.status);
    });
    QVERIFY2(result != ReadPastBound, "the read went on past the bound");
    QCOMPARE(result, code(ReadResult::Status::TooLarge));
}

void TestLedgerFileLimits::whatFollowsLastRecord_data()
{
    using S = ReadResult::Status;
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<ReadResult::Status>("status");
    QTest::addColumn<int>("rows");
    QTest::newRow("nothing") << QByteArray("2\r\n" + Record + Record) << S::Complete << 2;
    QTest::newRow("blank lines") << QByteArray("2\r\n" + Record + Record + "\r\n\r\n  \t\r\n\n\r")
                                 << S::Complete << 2;
    // The surplus record is reported but not added: the count decides how many rows are read.
    QTest::newRow("count 2 of three records")
        << QByteArray("2\r\n" + Record + Record + Record) << S::RecordsAfterLast << 2;
    QTest::newRow("one stray byte")
        << QByteArray("1\r\n" + Record + "\r\nx") << S::RecordsAfterLast << 1;
    QTest::newRow("count 0 of one record")
        << QByteArray("0\r\n" + Record) << S::RecordsAfterLast << 0;
    // A negative count reads no records, just as 0 does, so the record behind it counts as left
    // over.
    QTest::newRow("negative count of one record")
        << QByteArray("-1\r\n" + Record) << S::RecordsAfterLast << 0;
    QTest::newRow("count 0, blank lines") << QByteArray("0\r\n\r\n") << S::Complete << 0;
    QTest::newRow("count not a number, records")
        << QByteArray("abc\r\n" + Record) << S::CountNotANumber << 0;
    // An unreadable count is reported only if something other than blank space follows; here the
    // result is an empty, complete ledger.
    QTest::newRow("count not a number, blank lines")
        << QByteArray("abc\r\n\r\n") << S::Complete << 0;
    // The literal is split because a hex escape takes in every hex digit after it: written
    // together, \xBF and the 1 would form a single escape.
    QTest::newRow("UTF-8 byte-order mark") << QByteArray("\xEF\xBB\xBF"
                                                         "1\r\n" +
                                                         Record)
                                           << S::Utf8ByteOrderMark << 0;
    QTest::newRow("UTF-8 byte-order mark alone")
        << QByteArray("\xEF\xBB\xBF") << S::Utf8ByteOrderMark << 0;
}

void TestLedgerFileLimits::whatFollowsLastRecord()
{
    QFETCH(QByteArray, bytes);
    QFETCH(ReadResult::Status, status);
    QFETCH(int, rows);
    QBuffer buffer(&bytes);
    QVERIFY(buffer.open(QIODevice::ReadOnly));
    LedgerTable table;
    const ReadResult r = ReadLedgerRecords(buffer, table);
    QCOMPARE(r.status, status);
    // complete() must agree with the status in every row, so that callers may test either one.
    QCOMPARE(r.complete(), status == ReadResult::Status::Complete);
    QCOMPARE(r.rowsRead, rows);
    QCOMPARE(table.Rows() - 1, rows);
}

void TestLedgerFileLimits::reportsProgress()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"p.m&m"_s);
    QByteArray bytes = "3000\r\n";
    for (int i = 0; i < 3000; ++i)
        bytes += Record;
    QVERIFY(samples::writeFile(path, bytes));
    QList<qint64> done;
    qint64 total = -1;
    LedgerTable table;
    const ReadResult r = ReadLedgerRecords(path, table, [&](qint64 d, qint64 t) {
        done << d;
        total = t;
    });
    QVERIFY(r.complete());
    QCOMPARE(total, bytes.size());
    QVERIFY(done.size() >= 2);
    QVERIFY(std::is_sorted(done.cbegin(), done.cend()));
    QCOMPARE(done.last(), bytes.size());
}

QTEST_GUILESS_MAIN(TestLedgerFileLimits)
#include "tst_ledger_file_limits.moc"
