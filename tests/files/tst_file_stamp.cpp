/*
 * Checks that a content hash does not depend on how its input is cut, and that a file's stamp
 * later tells whether the disk still holds the stamped bytes. The hash test works in memory. The
 * others write a file in a temporary directory of their own, get a stamp from a ledger read, from
 * unmatchedStamp or from stampFile, then ask compareWithDisk for a DiskState after altering or
 * removing the file. The stamp has to be taken before the file is touched, because it is the
 * record that the later state is held against.
 */
#include "files/file_stamp.h"
#include "files/ledger_file.h"
#include "ledger/ledger_table.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <sys/stat.h>

using namespace pokori;
using namespace Qt::StringLiterals;

// Makes the enum known to Qt's meta-type system, through which the DiskState column further down
// is stored and fetched.
Q_DECLARE_METATYPE(pokori::DiskState)

class TestFileStamp : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The hash of a file's bytes does not depend on how a read cuts them.
    void hashIgnoresHowTheBytesAreCut_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("piece");
        QTest::newRow("small in bytes") << 1000 << 1;
        // 2621457 bytes in pieces of 65537 make 39 full pieces and a last one of 65514, so the
        // cuts drift by one byte against every 64 KiB boundary. The next row makes 32 full pieces
        // with no rest.
        QTest::newRow("blocks and a half, odd pieces") << 2621440 + 17 << 65537;
        QTest::newRow("exactly two blocks, in reads of 64 KiB") << 2097152 << 65536;
        QTest::newRow("empty") << 0 << 1;
    }
    void hashIgnoresHowTheBytesAreCut()
    {
        QFETCH(int, size);
        QFETCH(int, piece);
        QByteArray bytes(size, Qt::Uninitialized);
        // The fixed seed gives the same bytes on each run, so a failure can be repeated.
        QRandomGenerator rng(7);
        for (char &c : bytes)
            c = char(rng.bounded(256));
        ContentHash pieces;
        // The last piece is cut to what is left, since sliced must stay inside the array. With
        // size 0 the loop adds nothing, and the untouched hash must equal that of an empty array.
        for (qsizetype at = 0; at < bytes.size(); at += piece)
            pieces.add(QByteArrayView(bytes).sliced(at, std::min<qsizetype>(piece, size - at)));
        QCOMPARE(pieces.value(), contentHash(bytes));
        // One flipped bit or one missing byte must change the hash. An empty array has no byte to
        // flip or drop.
        if (size > 0) {
            QByteArray other = bytes;
            other[size / 2] = char(other[size / 2] ^ 1);
            QVERIFY(contentHash(other) != contentHash(bytes));
            QVERIFY(contentHash(bytes.left(size - 1)) != contentHash(bytes));
        }
    }

    // A complete read stamps the file with the hash of every byte it read.
    void readStampsTheFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"a.m&m"_s);
        const QByteArray bytes = "1\r\n\"2004/01/01\",\"\",\"5\",\"x\",\"5\"\r\n\r\n";
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        f.close();
        LedgerTable table;
        const ReadResult r = ReadLedgerRecords(path, table);
        QVERIFY(r.complete());
        QCOMPARE(r.stamp.path, path);
        QCOMPARE(r.stamp.size, bytes.size());
        QCOMPARE(r.stamp.hash, contentHash(bytes));
        QCOMPARE(compareWithDisk(r.stamp), DiskState::AsStamped);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Append));
        f.write("\r\n");
        f.close();
        // The stamp still describes the bytes as they were read, so two appended bytes are enough
        // to make the file differ.
        QCOMPARE(compareWithDisk(r.stamp), DiskState::Changed);
        QVERIFY(QFile::remove(path));
        QCOMPARE(compareWithDisk(r.stamp), DiskState::Gone);
    }

    // A file this program never saw in full counts as changed, whatever it holds.
    void unmatchedStampMatchesNoFile()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"a.m&m"_s);
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        // Even an empty file does not match this stamp. It still counts as known and carries the
        // path, so a removed file is told apart from a changed one.
        const FileStamp stamp = unmatchedStamp(path);
        QVERIFY(stamp.isKnown());
        QCOMPARE(compareWithDisk(stamp), DiskState::Changed);
        QVERIFY(QFile::remove(path));
        QCOMPARE(compareWithDisk(stamp), DiskState::Gone);
    }

    // What another program may do to a stamped file, each with its time of
    // modification put back as it was: only a change of the bytes counts,
    // and the change time, which nobody can put back, gives it away.
    void changeBehindTheTimeIsNoticed_data()
    {
        QTest::addColumn<QByteArray>("rewrite"); // empty: the bytes are left as they are
        QTest::addColumn<bool>("narrowed");      // the permission bits changed
        QTest::addColumn<DiskState>("state");
        QTest::newRow("other bytes of the same size")
            << QByteArray("1\r\n\"2004/01/01\",\"\",\"6\",\"x\",\"6\"\r\n") << false
            << DiskState::Changed;
        QTest::newRow("the same bytes written again")
            << QByteArray("1\r\n\"2004/01/01\",\"\",\"5\",\"x\",\"5\"\r\n") << false
            << DiskState::AsStamped;
        QTest::newRow("only the permission bits") << QByteArray() << true << DiskState::AsStamped;
    }
    void changeBehindTheTimeIsNoticed()
    {
        QFETCH(QByteArray, rewrite);
        QFETCH(bool, narrowed);
        QFETCH(DiskState, state);
        QTemporaryDir dir;
        const QString path = dir.filePath(u"a.m&m"_s);
        const QByteArray bytes = "1\r\n\"2004/01/01\",\"\",\"5\",\"x\",\"5\"\r\n";
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        f.close();
        const QByteArray name = QFile::encodeName(path);
        struct stat before {};
        QCOMPARE(::stat(name.constData(), &before), 0);
        const FileStamp stamp = stampFile(path, contentHash(bytes));
        QVERIFY(stamp.changedNs != 0);
        // The change time moves on in steps of the clock: wait until it has.
        const FileStamp probe = [&] {
            // Each turn creates the file afresh and compares its change time with the stamp's.
            // Without this wait the rewrite below could fall into the same clock step and leave
            // the change time equal. The count bounds the loop, and the check after it fails if
            // the clock has not moved by then.
            const QString other = dir.filePath(u"clock"_s);
            FileStamp s;
            for (int i = 0;; ++i) {
                QFile c(other);
                if (!c.open(QIODevice::WriteOnly))
                    return s;
                c.close();
                s = stampFile(other, 0);
                if (s.changedNs != stamp.changedNs || i > 1000000)
                    return s;
                QFile::remove(other);
            }
        }();
        QVERIFY(probe.changedNs != stamp.changedNs);
        if (!rewrite.isEmpty()) {
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            // Comparing with the size of the old bytes also proves that the rewrite has the same
            // length, so the size cannot give the change away.
            QCOMPARE(f.write(rewrite), bytes.size());
            f.close();
        }
        if (narrowed)
            QCOMPARE(::chmod(name.constData(), 0600), 0);
        const struct timespec times[2] = {before.st_atim, before.st_mtim};
        QCOMPARE(::utimensat(AT_FDCWD, name.constData(), times, 0), 0);
        // Only the size and the times of this stamp are compared, so the hash passed is of no
        // account.
        const FileStamp now = stampFile(path, 0);
        QCOMPARE(now.size, stamp.size);
        QCOMPARE(now.modifiedNs, stamp.modifiedNs);
        QVERIFY(now.changedNs != stamp.changedNs);
        QCOMPARE(compareWithDisk(stamp), state);
    }
};

QTEST_GUILESS_MAIN(TestFileStamp)
#include "tst_file_stamp.moc"
