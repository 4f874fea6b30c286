/*
 * Reads and writes .m&m ledger files and checks both directions with fixture files, byte strings
 * built in the tests and round trips through a temporary folder. The reading tests compare the
 * rows in the table and the ReadResult, with its status, counts and first bad row; the writing
 * tests compare the exact bytes, and some also what is left in the folder. Each test makes its own
 * table, and what they share, the fixtures and Example, is only read, so their order does not
 * matter. The tables are used without headings: row 0 stays empty and data starts at row 1.
 */
#include "files/cp932.h"
#include "files/ledger_file.h"
#include "ledger/ledger_table.h"

#include "ledger_samples.h"
#include "trickle_device.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>

using namespace pokori;
using namespace Qt::StringLiterals;

using Rows = QList<QStringList>;
// Lets a status be a column of test data and be fetched with QFETCH.
Q_DECLARE_METATYPE(ReadResult::Status)

using samples::dataRows;
using samples::readAll;
using samples::writeFile;

namespace {

// POKORI_FIXTURES has to be a string literal set by the build: it is joined to "/" by the
// compiler, before the file name is added at run time.
QString fixture(const QString &name) { return QStringLiteral(POKORI_FIXTURES "/") + name; }

// The three rows of the worked example. The reading tests expect them from example.m&m and its
// variants, and the writing tests must turn them back into the bytes of that fixture.
const Rows Example = samples::exampleRows();

} // namespace

// ReadLedgerRecords is called in two ways: with a path for fixtures, round trips and files that
// cannot be opened, and with an open device where the bytes are made in memory or handed over in
// steps. Slots ending in _data supply the rows for the test of the same name.
class TestLedgerFile : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void readsFixture_data();
    void readsFixture();
    void readsCount_data();
    void readsCount();
    void cannotOpen_data();
    void cannotOpen();
    void stopsAfterLastAnnouncedRecord();
    void repeatedCellsReadAsWritten();
    void readsAcrossReadBoundaries_data();
    void readsAcrossReadBoundaries();
    void writesWorkedExampleExactly();
    void writesOneRowAsTwoLines();
    void roundTrips_data();
    void roundTrips();
    void doubleQuoteIsWrittenFullWidth();
    void marksAreStoredAsWindowsWritesThem();
    void unencodableCellWritesNothing_data();
    void unencodableCellWritesNothing();
    void replacesLongerFile();
    void writesThroughSymbolicLink();
    void keepsPermissionsOfExistingFile();
};

// The status tells how reading ended, and rowsRead can be smaller than the number of rows in the
// table: when the file ends inside a record, that record is not counted, but its blank row stays.
void TestLedgerFile::readsFixture_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<ReadResult::Status>("status");
    QTest::addColumn<int>("rowsRead");
    QTest::addColumn<int>("rowsAnnounced");
    QTest::addColumn<int>("firstBadRow");
    QTest::addColumn<Rows>("rows");
    using S = ReadResult::Status;

    QTest::newRow("worked example") << u"example.m&m"_s << S::Complete << 3 << 3 << 0 << Example;
    // This file and the five after it hold the same three records laid out differently. All must
    // give the same rows, so line ends are no more than separators between fields.
    QTest::newRow("records joined on one line")
        << u"example_joined.m&m"_s << S::Complete << 3 << 3 << 0 << Example;
    QTest::newRow("every field on its own line")
        << u"example_broken.m&m"_s << S::Complete << 3 << 3 << 0 << Example;
    QTest::newRow("LF line ends") << u"example_lf.m&m"_s << S::Complete << 3 << 3 << 0 << Example;
    QTest::newRow("CR line ends") << u"example_cr.m&m"_s << S::Complete << 3 << 3 << 0 << Example;
    QTest::newRow("no line end after the last record")
        << u"example_no_final_line_end.m&m"_s << S::Complete << 3 << 3 << 0 << Example;
    QTest::newRow("blanks before fields, junk after quotes, quoted count")
        << u"example_loose.m&m"_s << S::Complete << 3 << 3 << 0 << Example;
    // The count decides, not the length of the file: two records are read, the other two are left,
    // and the status reports that something follows the last one.
    QTest::newRow("count 2 of four records") << u"count2_four_records.m&m"_s << S::RecordsAfterLast
                                             << 2 << 2 << 0 << Rows{Example.at(0), Example.at(1)};
    // Three whole records are read and the file ends where the fourth should begin. The table then
    // has four rows, the last one blank, and none for the fifth.
    QTest::newRow("count 5 of three records")
        << u"count5_three_records.m&m"_s << S::EndedInsideRecord << 3 << 5 << 0
        << (Rows(Example) << QStringList{QString(), QString(), QString(), QString(), QString()});
    QTest::newRow("count 0") << u"count0.m&m"_s << S::RecordsAfterLast << 0 << 0 << 0 << Rows{};
    // A negative count reads no records, just like 0, but it is reported as it stands in the file.
    QTest::newRow("negative count")
        << u"count_negative.m&m"_s << S::RecordsAfterLast << 0 << -3 << 0 << Rows{};
    QTest::newRow("count not a number")
        << u"count_not_number.m&m"_s << S::CountNotANumber << 0 << 0 << 0 << Rows{};
    // The count has to fit into 16 signed bits, so 32767 is the highest allowed. Nothing is read
    // for 40000, though the number is still reported.
    QTest::newRow("count 40000") << u"count40000.m&m"_s << S::CountOutOfRange << 0 << 40000 << 0
                                 << Rows{};
    QTest::newRow("empty file") << u"empty.m&m"_s << S::Empty << 0 << 0 << 0 << Rows{};
    // Reading does not judge the contents: dates out of order and balances that do not add up
    // arrive as they stand in the file.
    QTest::newRow("unordered rows, wrong balances kept")
        << u"unordered_wrong_balances.m&m"_s << S::Complete << 2 << 2 << 0
        << Rows{{u"2004/04/10"_s, u"120"_s, QString(), u"ジュース"_s, u"7"_s},
                {u"2004/04/01"_s, QString(), u"1000"_s, u"お年玉"_s, u"-5"_s}};
    // The second record breaks off within a quoted field. The fields read before that point are
    // not kept, so its row is blank and rowsRead stays at 1.
    QTest::newRow("file ends inside quotes: fields read are dropped")
        << u"ends_inside_quotes.m&m"_s << S::EndedInsideRecord << 1 << 3 << 0
        << Rows{Example.at(0), {QString(), QString(), QString(), QString(), QString()}};
    // Bad bytes do not stop the reading. They become U+FFFD, the other cells of the row are kept,
    // both rows count as read, and firstBadRow names the row, counted from 1 like the table's data
    // rows.
    QTest::newRow("bytes that are not CP932")
        << u"not_cp932.m&m"_s << S::NotCp932 << 2 << 2 << 2
        << Rows{Example.at(0), {u"2004/04/03"_s, u"350"_s, QString(), u"\uFFFD\uFFFD"_s, u"650"_s}};
}

void TestLedgerFile::readsFixture()
{
    QFETCH(QString, file);
    QFETCH(ReadResult::Status, status);
    QFETCH(int, rowsRead);
    QFETCH(int, rowsAnnounced);
    QFETCH(int, firstBadRow);
    QFETCH(Rows, rows);

    LedgerTable table;
    const ReadResult r = ReadLedgerRecords(fixture(file), table);
    QCOMPARE(r.status, status);
    QCOMPARE(r.complete(), status == ReadResult::Status::Complete);
    QCOMPARE(r.rowsRead, rowsRead);
    QCOMPARE(r.rowsAnnounced, rowsAnnounced);
    QCOMPARE(r.firstBadRow, firstBadRow);
    QCOMPARE(dataRows(table), rows);
    QCOMPARE(table.TextMatrix(0, 0), QString()); // the header row is the caller's
}

// What a 16-bit conversion of the count field makes of it.
void TestLedgerFile::readsCount_data()
{
    QTest::addColumn<QByteArray>("count");
    QTest::addColumn<ReadResult::Status>("status");
    QTest::addColumn<int>("announced");
    using S = ReadResult::Status;
    QTest::newRow("1") << QByteArray("1") << S::Complete << 1;
    QTest::newRow("leading zeros") << QByteArray("0001") << S::Complete << 1;
    QTest::newRow("blanks around") << QByteArray("  1 \t") << S::Complete << 1;
    QTest::newRow("plus sign") << QByteArray("+1") << S::Complete << 1;
    // Halves go to the even neighbour: 1.5 and 2.5 both give 2, 0.5 gives 0 and -1.5 gives -2.
    // With one record in the file, a count of 2 then ends inside the missing second record.
    QTest::newRow("1.5 rounds to 2") << QByteArray("1.5") << S::EndedInsideRecord << 2;
    QTest::newRow("2.5 rounds to 2") << QByteArray("2.5") << S::EndedInsideRecord << 2;
    QTest::newRow("0.5 rounds to 0") << QByteArray("0.5") << S::RecordsAfterLast << 0;
    QTest::newRow("0.51 rounds to 1") << QByteArray("0.51") << S::Complete << 1;
    QTest::newRow("1.4999 rounds to 1") << QByteArray("1.4999") << S::Complete << 1;
    QTest::newRow(".5 rounds to 0") << QByteArray(".5") << S::RecordsAfterLast << 0;
    QTest::newRow("1. is 1") << QByteArray("1.") << S::Complete << 1;
    QTest::newRow("-1.5 rounds to -2") << QByteArray("-1.5") << S::RecordsAfterLast << -2;
    QTest::newRow("32767") << QByteArray("32767") << S::EndedInsideRecord << 32767;
    // The range is checked after rounding. 32767.5 goes to the even 32768, which is one too many,
    // while -32768.5 further down goes to the even -32768, which still fits.
    QTest::newRow("32767.5 rounds out of range")
        << QByteArray("32767.5") << S::CountOutOfRange << 32768;
    QTest::newRow("-32768") << QByteArray("-32768") << S::RecordsAfterLast << -32768;
    QTest::newRow("-32768.5 rounds to -32768")
        << QByteArray("-32768.5") << S::RecordsAfterLast << -32768;
    QTest::newRow("-32769") << QByteArray("-32769") << S::CountOutOfRange << -32769;
    // 400 nines fit into no integer type. The announced count is held at the largest int instead
    // of wrapping round.
    QTest::newRow("huge") << QByteArray(400, '9') << S::CountOutOfRange
                          << std::numeric_limits<int>::max();
    // The length of the field is no reason to refuse it: 5000 zeros and a 1 are still 1.
    QTest::newRow("many leading zeros") << QByteArray(5000, '0') + "1" << S::Complete << 1;
    QTest::newRow("empty field") << QByteArray("") << S::CountNotANumber << 0;
    // The comma makes 1 the count and 0 the first field of the record. The record then takes four
    // of the five quoted fields, and the last one is left over, hence RecordsAfterLast.
    QTest::newRow("group separator ends the field")
        << QByteArray("1,0") << S::RecordsAfterLast << 1;
    QTest::newRow("exponent") << QByteArray("1e1") << S::CountNotANumber << 0;
    QTest::newRow("blank after sign") << QByteArray("- 1") << S::CountNotANumber << 0;
    QTest::newRow("two points") << QByteArray("1.0.0") << S::CountNotANumber << 0;
    QTest::newRow("sign alone") << QByteArray("-") << S::CountNotANumber << 0;
    QTest::newRow("point alone") << QByteArray(".") << S::CountNotANumber << 0;
    // The bytes 82 50 are a full-width 1 in CP932. Digits count only in their ASCII form.
    QTest::newRow("full-width digit") << QByteArray("\x82\x50") << S::CountNotANumber << 0;
    // What stands between the closing quote and the end of the field is dropped, so the count is 1
    // and the record after it is read normally.
    QTest::newRow("quoted with junk after") << QByteArray("\"1\"junk") << S::Complete << 1;
}

void TestLedgerFile::readsCount()
{
    QFETCH(QByteArray, count);
    QFETCH(ReadResult::Status, status);
    QFETCH(int, announced);
    // The count under test is followed by exactly one record. The QBuffer works on this byte array
    // without a copy, so the array has to outlive it.
    QByteArray bytes = count + "\r\n\"2004/04/01\",\"\",\"1\",\"a\",\"1\"\r\n";
    QBuffer buffer(&bytes);
    QVERIFY(buffer.open(QIODevice::ReadOnly));
    LedgerTable table;
    const ReadResult r = ReadLedgerRecords(buffer, table);
    QCOMPARE(r.status, status);
    QCOMPARE(r.rowsAnnounced, announced);
    // The file holds one record: a larger count ends inside the second one.
    int rows = std::max(0, announced);
    if (status == ReadResult::Status::CountOutOfRange)
        rows = 0;
    else if (status == ReadResult::Status::EndedInsideRecord)
        rows = 2;
    QCOMPARE(table.Rows() - 1, rows);
}

void TestLedgerFile::cannotOpen_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<ReadResult::Status>("status");
    QTest::newRow("missing file") << u"missing.m&m"_s << ReadResult::Status::CannotOpen;
    QTest::newRow("a folder") << u"folder.m&m"_s << ReadResult::Status::NotRegularFile;
}

void TestLedgerFile::cannotOpen()
{
    QFETCH(QString, name);
    QFETCH(ReadResult::Status, status);
    QTemporaryDir dir;
    // The folder is made for both data rows, while missing.m&m is never created. A folder can
    // exist under the name asked for and still is not a file to read, hence a status of its own.
    QVERIFY(QDir(dir.path()).mkdir(u"folder.m&m"_s));
    LedgerTable table;
    const ReadResult r = ReadLedgerRecords(dir.filePath(name), table);
    QCOMPARE(r.status, status);
    if (status == ReadResult::Status::CannotOpen)
        QCOMPARE(r.systemError, ENOENT);
    // A read that fails at the start leaves the new table with its header row and nothing else.
    QCOMPARE(table.Rows(), 1);
}

// Reading stops at the first byte after the N-th record that is not blank:
// the rest is never even read, and the read counts as stopped early.
void TestLedgerFile::stopsAfterLastAnnouncedRecord()
{
    QByteArray bytes = "1\r\n\"a\",\"b\",\"c\",\"d\",\"e\"\r\n";
    // The size up to the end of the one announced record, taken before the 4 MiB of filler are
    // added.
    const qint64 used = bytes.size();
    bytes += QByteArray(4 * 1024 * 1024, 'x');
    QBuffer buffer(&bytes);
    QVERIFY(buffer.open(QIODevice::ReadOnly));
    LedgerTable table;
    QCOMPARE(ReadLedgerRecords(buffer, table).status, ReadResult::Status::RecordsAfterLast);
    QCOMPARE(table.Rows(), 2);
    // The reader may take its input in blocks, so the exact position is left open. It has to lie
    // behind the record and within the first 64 KiB, which rules out that the filler was read
    // through.
    QVERIFY(buffer.pos() >= used);
    QVERIFY(buffer.pos() <= 64 * 1024);
}

// Cells that repeat are read into shared strings: every cell still reads as
// written (more distinct texts than the reader remembers, bad bytes told
// where they first stand), and a cell changed later changes no other.
void TestLedgerFile::repeatedCellsReadAsWritten()
{
    Rows expected;
    // Four rows in succession share a date, 37 amounts come round again and again, and 品物 takes
    // 6151 different numbers before it repeats, because 7 and 6151 have no common factor. The
    // balances are all different. Together this gives both many repeats and many distinct texts.
    for (int i = 0; i < 9000; ++i) {
        const QString date = u"2026/%1/%2"_s.arg(1 + i / 800 % 12, 2, 10, QChar(u'0'))
                                 .arg(1 + i / 4 % 28, 2, 10, QChar(u'0'));
        const QString amount = QString::number(100 + i % 37 * 10);
        expected.append({date, i % 5 == 0 ? QString() : amount, i % 5 == 0 ? amount : QString(),
                         u"品物%1"_s.arg(i * 7 % 6151), QString::number(-i)});
    }
    // The count includes the two bad rows, which are added to the bytes and to expected further
    // down: 9000 + 2.
    QByteArray bytes = QByteArray::number(expected.size() + 2) + "\r\n";
    for (const QStringList &row : expected) {
        QStringList quoted;
        for (const QString &cell : row)
            quoted.append(u'"' + cell + u'"');
        // The cells are enclosed without any escaping, which works because none of them contains a
        // quote.
        bytes += cp932::encode(quoted.join(u',')) + "\r\n";
    }
    // Two bad bytes that read alike, one after the other.
    bytes += "\"2026/12/31\",\"1\",\"\",\"\xA0\",\"1\"\r\n";
    // A0 and 80 are different bytes, but both read as U+FFFD. Row 9001 must be named as the first
    // bad one, although row 9002 looks the same afterwards.
    bytes += "\"2026/12/31\",\"1\",\"\",\"\x80\",\"1\"\r\n";
    expected.append({u"2026/12/31"_s, u"1"_s, QString(), u"\uFFFD"_s, u"1"_s});
    expected.append(expected.last());

    QBuffer buffer(&bytes);
    QVERIFY(buffer.open(QIODevice::ReadOnly));
    LedgerTable table;
    const ReadResult r = ReadLedgerRecords(buffer, table);
    QCOMPARE(r.status, ReadResult::Status::NotCp932);
    QCOMPARE(r.firstBadRow, 9001);
    QCOMPARE(table.Rows() - 1, expected.size());
    for (int k = 1; k < table.Rows(); ++k)
        for (int c = 0; c < table.Cols(); ++c)
            QCOMPARE(table.TextMatrix(k, c), expected.at(k - 1).at(c));

    // Rows 1 to 4 share their date; changing it in one leaves the others.
    table.SetTextMatrix(2, 0, u"2027/01/01"_s);
    QCOMPARE(table.TextMatrix(1, 0), expected.at(0).at(0));
    QCOMPARE(table.TextMatrix(3, 0), expected.at(2).at(0));
}

void TestLedgerFile::readsAcrossReadBoundaries_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<Rows>("rows");
    for (const char *name :
         {"example.m&m", "example_cr.m&m", "example_loose.m&m", "example_broken.m&m"})
        QTest::newRow(name) << QString::fromLatin1(name) << Example;
    QTest::newRow("not_cp932.m&m")
        << u"not_cp932.m&m"_s
        << Rows{Example.at(0), {u"2004/04/03"_s, u"350"_s, QString(), u"\uFFFD\uFFFD"_s, u"650"_s}};
    QTest::newRow("ends_inside_quotes.m&m")
        << u"ends_inside_quotes.m&m"_s
        << Rows{Example.at(0), {QString(), QString(), QString(), QString(), QString()}};
}

void TestLedgerFile::readsAcrossReadBoundaries()
{
    QFETCH(QString, file);
    QFETCH(Rows, rows);
    const QByteArray bytes = readAll(fixture(file));
    LedgerTable whole;
    // One read by path gives the status and counts that the device has to match at each step from
    // 1 to 5. The rows are compared with those in the test data and not with this table, so a
    // mistake common to both ways of reading would still be found.
    const ReadResult expected = ReadLedgerRecords(fixture(file), whole);
    for (qint64 step = 1; step <= 5; ++step) {
        TrickleDevice device(bytes, step);
        QVERIFY(device.open(QIODevice::ReadOnly));
        LedgerTable table;
        const ReadResult r = ReadLedgerRecords(device, table);
        QCOMPARE(r.status, expected.status);
        QCOMPARE(r.rowsRead, expected.rowsRead);
        QCOMPARE(r.firstBadRow, expected.firstBadRow);
        QCOMPARE(dataRows(table), rows);
    }
}

void TestLedgerFile::writesWorkedExampleExactly()
{
    // The table has no headings and the fixture has no line for them: the file consists of the
    // count and the data rows.
    QTemporaryDir dir;
    LedgerTable table;
    samples::appendRows(table, Example);
    const QString path = dir.filePath(u"example.m&m"_s);
    const WriteResult w = WriteLedgerRecords(table, path);
    QVERIFY2(w.ok(), qPrintable(w.errorString));
    const QByteArray written = readAll(path);
    // The size is also given as a number, so the test does not depend on the fixture alone.
    QCOMPARE(written.size(), 121);
    QCOMPARE(written, readAll(fixture(u"example.m&m"_s)));
    QCOMPARE(dataRows(table), Example); // the table is only read
    // Hidden files are listed too, so a temporary file left beside the result would make this
    // fail.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"example.m&m"_s});
}

void TestLedgerFile::writesOneRowAsTwoLines()
{
    QTemporaryDir dir;
    LedgerTable table;
    samples::appendRows(table, {{u"2004/04/01"_s, QString(), u"1000"_s, u"a"_s, u"1000"_s}});
    const QString path = dir.filePath(u"one.m&m"_s);
    QVERIFY(WriteLedgerRecords(table, path).ok());
    // The whole format in small: the count stands bare on its line, each field of the record is
    // quoted even when empty, and both lines end in CR LF.
    QCOMPARE(readAll(path), QByteArray("1\r\n\"2004/04/01\",\"\",\"1000\",\"a\",\"1000\"\r\n"));
}

void TestLedgerFile::roundTrips_data()
{
    QTest::addColumn<Rows>("rows");
    QTest::newRow("worked example") << Example;
    // A record of nothing but empty cells still takes up a row and must not be mistaken for the
    // end of the data.
    QTest::newRow("empty cells") << Rows{
        {QString(), QString(), QString(), QString(), QString()},
        {u"2004/01/01"_s, QString(), QString(), QString(), u"0"_s}};
    QTest::newRow("commas") << Rows{{u"2004/01/01"_s, u"1,000"_s, QString(), u"a,b,,c"_s, u","_s}};
    QTest::newRow("leading and trailing blanks")
        << Rows{{u" 2004/01/01"_s, u" 250.75"_s, QString(), u"  ノート  "_s, u"\t"_s}};
    // Only characters that CP932 decodes back to themselves can stand here. U+301C, for instance,
    // would return as U+FF5E; marksAreStoredAsWindowsWritesThem covers such marks.
    QTest::newRow("Japanese and Windows extensions") << Rows{
        {u"2004/01/01"_s, u"１２３"_s, QString(), u"髙橋さんへ①㈱ⅰ～－≒\uE000ｶﾅ"_s, u"-3"_s}};
    // Inside quotes CR LF, LF and CR are part of the cell, and each has to come back as it was,
    // not changed to one common form.
    QTest::newRow("line ends inside a cell")
        << Rows{{u"a\r\nb"_s, u"\n"_s, u"\r"_s, u"x"_s, u"y"_s}};
    // Backslash and tilde must return as themselves and not as a yen sign or an overline, which
    // other Japanese encodings put at these two codes.
    QTest::newRow("backslash and tilde")
        << Rows{{u"C:\\dir"_s, u"~"_s, QString(), u"\\100"_s, u"1"_s}};
    Rows many;
    for (int i = 0; i < 3000; ++i)
        many << QStringList{u"2004/01/01"_s, QString::number(i), QString(), u"項目%1"_s.arg(i),
                            QString::number(-i)};
    QTest::newRow("more rows than one read takes") << many;
}

void TestLedgerFile::roundTrips()
{
    QFETCH(Rows, rows);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"t.m&m"_s);
    LedgerTable out;
    samples::appendRows(out, rows);
    const WriteResult w = WriteLedgerRecords(out, path);
    QVERIFY2(w.ok(), qPrintable(w.errorString));
    LedgerTable in;
    const ReadResult r = ReadLedgerRecords(path, in);
    QCOMPARE(r.status, ReadResult::Status::Complete);
    QCOMPARE(r.rowsRead, int(rows.size()));
    QCOMPARE(dataRows(in), rows);
}

// Fields are enclosed in quotes, and the reader drops what follows a closing quote, so a plain
// quote inside a cell would cut it short. It is stored as the full-width quote, bytes FA 57, and
// is read back in that form. The cell therefore does not return unchanged, and roundTrips could
// not include it.
void TestLedgerFile::doubleQuoteIsWrittenFullWidth()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"q.m&m"_s);
    LedgerTable out;
    samples::appendRows(out, {{u"2004/01/01"_s, u"1"_s, QString(), u"\"本\""_s, u"-1"_s}});
    QVERIFY(WriteLedgerRecords(out, path).ok());
    QVERIFY(readAll(path).contains("\"\xFA\x57\x96\x7B\xFA\x57\""));
    LedgerTable in;
    QVERIFY(ReadLedgerRecords(path, in).complete());
    QCOMPARE(in.TextMatrix(1, ColDetail), u"＂本＂"_s);
    // The field after the quoted text is still in its own column, so the quotes did not shift the
    // record.
    QCOMPARE(in.TextMatrix(1, ColBalance), u"-1"_s);
}

// Marks typed on Linux are written as Windows would write them and read back
// as a Windows user sees them.
void TestLedgerFile::marksAreStoredAsWindowsWritesThem()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"m.m&m"_s);
    LedgerTable out;
    // Each mark has two Unicode forms but one place in CP932. U+301C, for example, is written as
    // 81 60 and read back as U+FF5E, and the yen sign becomes the single byte 5C and returns as a
    // backslash. A cell with such a mark changes on its first trip through a file.
    samples::appendRows(out, {{u"\u301C\u2212\u2014\u2016"_s, u"\u00A5"_s, u"\u00A2\u00AC"_s,
                               QString(), QString()}});
    QVERIFY(WriteLedgerRecords(out, path).ok());
    QCOMPARE(readAll(path), QByteArray("1\r\n\"\x81\x60\x81\x7C\x81\x5C\x81\x61\",\"\x5C\","
                                       "\"\x81\x91\x81\xCA\",\"\",\"\"\r\n"));
    LedgerTable in;
    QVERIFY(ReadLedgerRecords(path, in).complete());
    QCOMPARE(in.TextMatrix(1, 0), u"\uFF5E\uFF0D\u2015\u2225"_s);
    QCOMPARE(in.TextMatrix(1, 1), u"\\"_s);
    QCOMPARE(in.TextMatrix(1, 2), u"\uFFE0\uFFE2"_s);
}

void TestLedgerFile::unencodableCellWritesNothing_data()
{
    QTest::addColumn<bool>("exists");
    QTest::newRow("over an existing file") << true;
    QTest::newRow("new file") << false;
}

void TestLedgerFile::unencodableCellWritesNothing()
{
    QFETCH(bool, exists);
    QTemporaryDir dir;
    const QString path = dir.filePath(u"u.m&m"_s);
    const QByteArray old = "1\r\n\"old\",\"\",\"\",\"\",\"\"\r\n";
    if (exists)
        QVERIFY(writeFile(path, old));
    LedgerTable table;
    samples::appendRows(table, Example);
    // Two characters of this cell have no CP932 form, and the first of them, é, must be the one
    // reported. It must not be replaced by a plain e either. The row follows the three of Example,
    // so its number is 4.
    samples::appendRows(table, {{u"2004/05/01"_s, u"5"_s, QString(), u"caf\u00E9 😀"_s, u"525"_s}});
    const WriteResult w = WriteLedgerRecords(table, path);
    QCOMPARE(w.status, WriteResult::Status::Unencodable);
    QCOMPARE(w.row, 4);
    QCOMPARE(w.column, ColDetail);
    QCOMPARE(uint(w.character), 0xE9u);
    QCOMPARE(QFileInfo::exists(path), exists);
    if (exists)
        QCOMPARE(readAll(path), old);
    // An old file stays alone in the folder with its contents, and where there was none the folder
    // is still empty, without a temporary or half-written file.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), exists ? 1 : 0);
}

void TestLedgerFile::replacesLongerFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"r.m&m"_s);
    // The old file is far longer than the 121 bytes that replace it. Writing over its beginning
    // without cutting it off would leave a tail of z behind the last record.
    QVERIFY(writeFile(path, QByteArray(10000, 'z')));
    LedgerTable table;
    samples::appendRows(table, Example);
    QVERIFY(WriteLedgerRecords(table, path).ok());
    QCOMPARE(readAll(path), readAll(fixture(u"example.m&m"_s)));
}

void TestLedgerFile::writesThroughSymbolicLink()
{
    QTemporaryDir dir;
    const QString target = dir.filePath(u"target.m&m"_s);
    const QString link = dir.filePath(u"link.m&m"_s);
    QVERIFY(writeFile(target, "old"));
    // The link holds the bare name of its target, which is resolved from the folder the link is
    // in. Saving must go to that target: putting a new file in the place of the link would leave
    // an ordinary file there and "old" in the target.
    QVERIFY(QFile::link(u"target.m&m"_s, link));
    LedgerTable table;
    samples::appendRows(table, Example);
    QVERIFY(WriteLedgerRecords(table, link).ok());
    QVERIFY(QFileInfo(link).isSymLink());
    QCOMPARE(readAll(target), readAll(fixture(u"example.m&m"_s)));
}

void TestLedgerFile::keepsPermissionsOfExistingFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"p.m&m"_s);
    QVERIFY(writeFile(path, "old"));
    // Read and write for the owner, read for everyone else. A save that puts a newly created file
    // in place of the old one has to carry these over, or others could lose access to the ledger.
    const auto perms = QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther;
    QVERIFY(QFile::setPermissions(path, perms));
    LedgerTable table;
    samples::appendRows(table, Example);
    QVERIFY(WriteLedgerRecords(table, path).ok());
    // QFileInfo also reports what the current user may do, in the User flags. They were not part
    // of what was set, so they are masked out before the comparison.
    QCOMPARE(QFileInfo(path).permissions() & ~(QFile::ReadUser | QFile::WriteUser | QFile::ExeUser),
             perms);
}

QTEST_GUILESS_MAIN(TestLedgerFile)
#include "tst_ledger_file.moc"
