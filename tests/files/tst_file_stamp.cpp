/*
 * Checks the content hash and the stamp that a ledger read leaves behind. Hashing in pieces
 * through ContentHash must give the same value as contentHash() over the whole, since a file is
 * read in parts. The stamp carries path, size and hash, and compareWithDisk() later uses it to
 * tell whether the file is unchanged, changed or gone.
 */
#include "files/file_stamp.h"
#include "files/ledger_file.h"
#include "ledger/ledger_table.h"

#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

using namespace pokori;
using namespace Qt::StringLiterals;

class TestFileStamp : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The hash of a file's bytes does not depend on how a read cuts them.
    void hashIgnoresHowTheBytesAreCut_data()
    {
        QTest::addColumn<int>("size");
        QTest::addColumn<int>("piece");
        QTest::newRow("small in bytes") << 1000 << 1;
        // 2621440 is 2.5 times 1048576. Pieces of 65537 bytes slip one byte further past each 64
        // KiB boundary, and the last one is short: 39 full pieces, then 65514 bytes.
        QTest::newRow("blocks and a half, odd pieces") << 2621440 + 17 << 65537;
        QTest::newRow("exactly two blocks, in reads of 64 KiB") << 2097152 << 65536;
        QTest::newRow("empty") << 0 << 1;
    }
    void hashIgnoresHowTheBytesAreCut()
    {
        QFETCH(int, size);
        QFETCH(int, piece);
        QByteArray bytes(size, Qt::Uninitialized);
        // A fixed seed gives the same bytes in each run, so a failure can be repeated.
        QRandomGenerator rng(7);
        for (char &c : bytes)
            c = char(rng.bounded(256));
        ContentHash pieces;
        for (qsizetype at = 0; at < bytes.size(); at += piece)
            pieces.add(QByteArrayView(bytes).sliced(at, std::min<qsizetype>(piece, size - at)));
        QCOMPARE(pieces.value(), contentHash(bytes));
        // Empty input has no bit to flip and no shorter version.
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
        // The same stamp is compared three times while the file stays, grows and disappears.
        QCOMPARE(compareWithDisk(r.stamp), DiskState::AsStamped);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Append));
        f.write("\r\n");
        f.close();
        QCOMPARE(compareWithDisk(r.stamp), DiskState::Changed);
        QVERIFY(QFile::remove(path));
        QCOMPARE(compareWithDisk(r.stamp), DiskState::Gone);
    }
};

QTEST_GUILESS_MAIN(TestFileStamp)
#include "tst_file_stamp.moc"
