// The CSV export, judged by what reads it: Python's csv module for every cell,
// and LibreOffice for the Japanese and for which cells become numbers.
#include "files/cp932.h"
#include "files/ledger_csv.h"
#include "ledger/ledger_table.h"
#include "ledger/posting.h"

#include "ledger_samples.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace pokori;
using namespace Qt::StringLiterals;

using Rows = QList<QStringList>;
// QTest's data columns and QFETCH carry values through Qt's metatype system; this declares the
// encoding to it, so that a test can be run once for each encoding.
Q_DECLARE_METATYPE(CsvEncoding)

namespace {

// The headings expected in the first row of the plain export. They are spelled out instead of
// being taken from the table, so a heading changed in the program shows up as a failing
// comparison.
const QStringList Header{u"日付"_s, u"支払金額"_s, u"入金金額"_s, u"内訳"_s, u"差引残高"_s};

// Gives a new table its headings and then its data, in that order: row 0 holds the headings, so
// rows.at(0) ends up in table row 1. The row numbers in WriteResult follow the same count.
void fill(LedgerTable &t, const Rows &rows)
{
    setUpLedgerTable(t);
    samples::appendRows(t, rows);
}

// "utf-8-sig" drops the BOM while decoding. Plain "utf-8" would leave U+FEFF stuck to the first
// heading, and the comparison with Header would fail.
QString pythonEncoding(CsvEncoding e)
{
    return e == CsvEncoding::Cp932 ? u"cp932"_s : u"utf-8-sig"_s;
}

// The rows of the CSV file at path as Python's csv module reads them.
std::optional<Rows> readWithPython(const QString &path, CsvEncoding encoding, QString *error)
{
    QProcess p;
    p.start(u"python3"_s, {QStringLiteral(POKORI_TESTS_SOURCE "/files/csv_cells.py"), path,
                           pythonEncoding(encoding)});
    // A process that does not start, runs over 30 seconds, crashes or exits with a code other than
    // 0 ends the same way: no rows, and whatever it wrote to its error output as the reason.
    if (!p.waitForFinished(30000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0) {
        *error = QString::fromUtf8(p.readAllStandardError());
        return std::nullopt;
    }
    Rows rows;
    // The script's answer is taken as a JSON array of rows, each an array of strings. Output that
    // is not JSON gives an empty array and so no rows, which the caller's comparison of row counts
    // catches.
    const QJsonArray all = QJsonDocument::fromJson(p.readAllStandardOutput()).array();
    for (const QJsonValue &row : all) {
        QStringList cells;
        for (const QJsonValue &cell : row.toArray())
            cells << cell.toString();
        rows << cells;
    }
    return rows;
}

// A ledger with every kind of cell a spreadsheet trips over.
const Rows Awkward{
    {u"2004/04/01"_s, QString(), u"1000"_s, u"お年玉"_s, u"1000"_s},
    {u"2004/04/03"_s, u"350"_s, QString(), u"ノート, 赤"_s, u"650"_s},
    {u"2004/04/04"_s, u"20"_s, QString(), u"\"まる\"の字"_s, u"630"_s},
    {u"2004/04/05"_s, u"10"_s, QString(), u"一行目\r\n二行目"_s, u"620"_s},
    {u"2004/04/06"_s, u"10"_s, QString(), u"改行\nだけ"_s, u"610"_s},
    {u"2004/04/07"_s, u"10"_s, QString(), u"  前後に空白  "_s, u"600"_s},
    {u"2004/04/08"_s, u"10"_s, QString(), QString(), u"590"_s},
    {u"2004/04/09"_s, u"10"_s, QString(), u"①ｶﾅ～髙"_s, u"580"_s},
};

// Cells a spreadsheet would run as formulas, beside numbers that must stay numbers.
const Rows Hostile{
    {u"2004/04/01"_s, QString(), u"1000"_s, u"=1+1"_s, u"1000"_s},
    {u"2004/04/02"_s, u"1500"_s, QString(), u"=cmd|' /C calc'!A0"_s, u"-500"_s},
    {u"2004/04/03"_s, u"10"_s, QString(), u"@SUM(1,2)"_s, u"-510"_s},
    {u"2004/04/04"_s, u"10"_s, QString(), u"+81 3 1234"_s, u"-520"_s},
    {u"2004/04/05"_s, u"10"_s, QString(), u"-ハイフン"_s, u"-530"_s},
    {u"=HYPERLINK(\"x\")"_s, u"-10"_s, QString(), u"\t=1"_s, u"-540"_s},
    {u"2004/04/07"_s, u"=2*3"_s, QString(), u"'=既に引用符"_s, u"-540"_s},
};

// LibreOffice's soffice, or nothing where it is not installed.
QString soffice() { return QStandardPaths::findExecutable(u"soffice"_s); }

// The files LibreOffice is asked to read, each with the number its CSV filter
// options give the character set by.
void libreOfficeCharsets()
{
    // Both LibreOffice tests take their data from here. The columns have to exist before the first
    // newRow, and their names have to match the QFETCH calls in those tests.
    QTest::addColumn<CsvEncoding>("encoding");
    QTest::addColumn<QString>("charset");
    QTest::newRow("UTF-8 with BOM") << CsvEncoding::Utf8WithBom << u"76"_s;
    QTest::newRow("CP932") << CsvEncoding::Cp932 << u"60"_s;
}

// Runs LibreOffice Calc on the CSV file `in`, read with the character set
// given and written out again as UTF-8 with every text cell in quotes, so that
// what it took as a number (or computed) stands bare.
QByteArray throughLibreOffice(const QTemporaryDir &dir, const QString &in, const QString &charset,
                              QByteArray *log)
{
    QProcess p;
    // With the channels merged, a single readAll gives the caller ordinary output and error
    // messages together, in the order they came.
    p.setProcessChannelMode(QProcess::MergedChannels);
    // A profile inside the temporary folder keeps the run apart from the user's own settings and
    // from a LibreOffice already open. In both filter strings 44 and 34 are the character codes of
    // the comma and the double quote, the separator and the text delimiter. The input is read with
    // the charset given, but the output is fixed at 76, UTF-8, so callers decode it with fromUtf8
    // for either encoding.
    p.start(soffice(), {u"-env:UserInstallation=file://"_s + dir.filePath(u"profile"_s),
                        u"--headless"_s, u"--infilter=CSV:44,34,"_s + charset + u",1"_s,
                        u"--convert-to"_s, u"csv:Text - txt - csv (StarCalc):44,34,76,1,,0,true"_s,
                        u"--outdir"_s, dir.filePath(u"out"_s), in});
    // Empty bytes are the sign of failure here, and the callers check for them before comparing.
    // The log says why, with what the process had written so far.
    if (!p.waitForFinished(120000)) {
        *log = "soffice did not finish in two minutes: " + p.readAll();
        return QByteArray();
    }
    *log = p.readAll();
    // The converted file keeps the name of the input, so ledger.csv becomes out/ledger.csv. The
    // separate folder is what keeps it from landing on the input.
    return samples::readAll(dir.filePath(u"out/"_s + QFileInfo(in).fileName()));
}

} // namespace

// QTest calls the private slots in turn and runs a test once for each row its _data slot adds.
// amountText and neutralised check the text helpers alone, bytes and the two category tests check
// the encoder in memory, and the others go through writeLedgerCsv and a real file. The class has
// no members, so no test depends on what another left behind.
class TestLedgerCsv : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void amountText_data();
    void amountText();
    void bytes_data();
    void bytes();
    void categoryColumn_data();
    void categoryColumn();
    void categoryUnencodable();
    void pythonReadsEveryCell_data();
    void pythonReadsEveryCell();
    void unencodable_data();
    void unencodable();
    void writeFailureLeavesFile();
    void libreOfficeKeepsJapanese_data();
    void libreOfficeKeepsJapanese();
    void neutralised_data();
    void neutralised();
    void libreOfficeRunsNoFormula_data();
    void libreOfficeRunsNoFormula();
};

// An amount that reads as a plain decimal is written in one bare form, without blanks, commas,
// plus sign or needless zeros, so that a spreadsheet takes it as a number. Digits after the point
// stay as typed: 12.50 does not become 12.5.
void TestLedgerCsv::amountText_data()
{
    QTest::addColumn<QString>("cell");
    QTest::addColumn<QString>("expected");
    QTest::newRow("plain") << u"1000"_s << u"1000"_s;
    QTest::newRow("group separators") << u"1,000,000"_s << u"1000000"_s;
    QTest::newRow("blanks") << u"  350 "_s << u"350"_s;
    QTest::newRow("plus") << u"+5"_s << u"5"_s;
    QTest::newRow("minus") << u"-3"_s << u"-3"_s;
    QTest::newRow("fraction kept as typed") << u"12.50"_s << u"12.50"_s;
    QTest::newRow("leading point") << u".5"_s << u"0.5"_s;
    QTest::newRow("minus leading point") << u"-.5"_s << u"-0.5"_s;
    QTest::newRow("trailing point") << u"5."_s << u"5"_s;
    QTest::newRow("leading zeros") << u"007"_s << u"7"_s;
    QTest::newRow("zeros before point") << u"00.25"_s << u"0.25"_s;
    QTest::newRow("zero") << u"0"_s << u"0"_s;
    QTest::newRow("all zeros") << u"000"_s << u"0"_s;
    // All the steps at once: the outer blanks go, then the plus sign, the comma and the point with
    // nothing after it, which leaves 1000.
    QTest::newRow("everything") << u" +1,000. "_s << u"1000"_s;
    // An empty amount must not turn into 0: the payment and deposit columns leave one side blank.
    QTest::newRow("empty stays empty") << QString() << QString();
    // From here on the cells are not plain decimals and come back whole. Even the blank in front
    // of " 12 a" stays, because trimming belongs to the number form and not to text.
    QTest::newRow("not a number kept") << u"千円"_s << u"千円"_s;
    QTest::newRow("exponent is text") << u"1e3"_s << u"1e3"_s;
    QTest::newRow("full-width digits are text") << u"１０００"_s << u"１０００"_s;
    QTest::newRow("blanks of text kept") << u" 12 a"_s << u" 12 a"_s;
}

void TestLedgerCsv::amountText()
{
    QFETCH(QString, cell);
    QFETCH(QString, expected);
    QCOMPARE(csvAmountText(cell), expected);
}

void TestLedgerCsv::bytes_data()
{
    QTest::addColumn<Rows>("rows");
    QTest::addColumn<CsvEncoding>("encoding");
    QTest::addColumn<QByteArray>("expected");

    const QByteArray headerUtf8 = u"日付,支払金額,入金金額,内訳,差引残高\r\n"_s.toUtf8();
    QTest::newRow("no rows: header only, with BOM")
        << Rows{} << CsvEncoding::Utf8WithBom << "\xEF\xBB\xBF" + headerUtf8;
    // The deposit "1,000" loses its comma first and then needs no quotes, while the description
    // has a comma and quotes of its own, so it is enclosed and each inner quote is doubled. The
    // empty payment is written as nothing between two commas.
    QTest::newRow("quoting only where needed")
        << Rows{{u"2004/04/01"_s, QString(), u"1,000"_s, u"a,\"b\""_s, u"1000"_s}}
        << CsvEncoding::Utf8WithBom
        << "\xEF\xBB\xBF" + headerUtf8 + "2004/04/01,,1000,\"a,\"\"b\"\"\",1000\r\n";
    // The expected bytes come from the program's own encoder, so this row settles the layout and
    // the missing BOM. Whether the bytes mean the right characters is judged by Python and
    // LibreOffice further down.
    QTest::newRow("cp932 has no BOM")
        << Rows{{u"2004/04/01"_s, QString(), u"1000"_s, u"お年玉"_s, u"1000"_s}}
        << CsvEncoding::Cp932
        << cp932::encode(u"日付,支払金額,入金金額,内訳,差引残高\r\n"
                         u"2004/04/01,,1000,お年玉,1000\r\n");
}

void TestLedgerCsv::bytes()
{
    QFETCH(Rows, rows);
    QFETCH(CsvEncoding, encoding);
    QFETCH(QByteArray, expected);
    LedgerTable t;
    fill(t, rows);
    QByteArray out;
    QVERIFY(encodeLedgerCsv(t, encoding, out).ok());
    QCOMPARE(out, expected);
}

// Each row gives a cell of 内訳 and the two CSV fields it must become. The first field is written
// even when it is empty, otherwise the description and the balance would move one column to the
// left.
void TestLedgerCsv::categoryColumn_data()
{
    QTest::addColumn<QString>("detail");
    QTest::addColumn<QByteArray>("fields"); // 費目,内訳 as written

    QTest::newRow("a 費目 goes to its column") << u"【おやつ】ジュース"_s << "おやつ,ジュース"_ba;
    QTest::newRow("no 費目: an empty column") << u"ジュース"_s << ",ジュース"_ba;
    QTest::newRow("a 費目 alone") << u"【おやつ】"_s << "おやつ,"_ba;
    QTest::newRow("an empty bracket is text") << u"【】ジュース"_s << ",【】ジュース"_ba;
    QTest::newRow("a name with a blank is text") << u"【お や つ】x"_s << ",【お や つ】x"_ba;
    QTest::newRow("only the first bracket") << u"【a】【b】c"_s << "a,【b】c"_ba;
    // The cell itself begins with 【, but once the name is taken out the description begins with
    // "=". The guard therefore has to look at each field after the split; a check of the whole
    // cell would let this one through.
    QTest::newRow("the description made safe") << u"【a】=1+1"_s << "a,'=1+1"_ba;
    QTest::newRow("the name made safe") << u"【=a】x"_s << "'=a,x"_ba;
    QTest::newRow("quoted where needed") << u"【a】b,c"_s << "a,\"b,c\""_ba;
}

// With the column asked for, 費目 stands before 内訳 and 内訳 loses its
// 【費目】; without it the bytes are those of the plain export.
void TestLedgerCsv::categoryColumn()
{
    QFETCH(QString, detail);
    QFETCH(QByteArray, fields);
    LedgerTable t;
    fill(t, {{u"2004/04/01"_s, u"120"_s, QString(), detail, u"-120"_s}});
    QByteArray out;
    QVERIFY(encodeLedgerCsv(t, CsvEncoding::Utf8WithBom, out, true).ok());
    // For the first data row the line is 2004/04/01,120,,おやつ,ジュース,-120. The balance keeps its bare
    // minus sign because it is a number, although a text starting with "-" would get a "'" in
    // front.
    QCOMPARE(out, "\xEF\xBB\xBF"_ba + u"日付,支払金額,入金金額,費目,内訳,差引残高\r\n"_s.toUtf8() +
                      "2004/04/01,120,," + fields + ",-120\r\n");
    // The argument left out and the argument given as false must produce the same bytes. No detail
    // in the data contains the word 費目, so finding it in the plain export could only mean that the
    // heading was written.
    QByteArray plain, asBefore;
    QVERIFY(encodeLedgerCsv(t, CsvEncoding::Utf8WithBom, plain).ok());
    QVERIFY(encodeLedgerCsv(t, CsvEncoding::Utf8WithBom, asBefore, false).ok());
    QCOMPARE(asBefore, plain);
    QVERIFY(!plain.contains(u"費目"_s.toUtf8()));
}

// A 費目 CP932 cannot hold is named as a cell of 内訳, the column it comes from.
void TestLedgerCsv::categoryUnencodable()
{
    LedgerTable t;
    fill(t, {{u"2004/04/01"_s, u"120"_s, QString(), u"【🍙】おにぎり"_s, u"-120"_s}});
    QByteArray out;
    const WriteResult r = encodeLedgerCsv(t, CsvEncoding::Cp932, out, true);
    QCOMPARE(r.status, WriteResult::Status::Unencodable);
    QCOMPARE(r.row, 1);
    // The column is that of the table, not of the CSV line, where 費目 has a place of its own. A
    // caller can thus use row and column to point at the cell to be corrected. The output stays
    // empty instead of holding the header or part of a row.
    QCOMPARE(r.column, ColDetail);
    QCOMPARE(r.character, U'🍙');
    QVERIFY(out.isEmpty());
}

void TestLedgerCsv::pythonReadsEveryCell_data()
{
    QTest::addColumn<CsvEncoding>("encoding");
    QTest::newRow("UTF-8 with BOM") << CsvEncoding::Utf8WithBom;
    QTest::newRow("CP932") << CsvEncoding::Cp932;
}

void TestLedgerCsv::pythonReadsEveryCell()
{
    QFETCH(CsvEncoding, encoding);
    Rows rows = Awkward;
    // Two rows for the amount columns: one with blanks and a comma to be removed, beside a
    // negative balance, and one whose amounts cannot be read as numbers and must arrive unchanged.
    rows << QStringList{u"2004/04/10"_s, u" 1,234.5 "_s, QString(), u"金額に空白"_s, u"-654"_s}
         << QStringList{u"2004/04/11"_s, QString(), u"千円"_s, u"読めない金額"_s, u"残高？"_s};
    LedgerTable t;
    fill(t, rows);

    QTemporaryDir dir;
    const QString path = dir.filePath(u"台帳.csv"_s);
    QVERIFY(writeLedgerCsv(t, path, encoding).ok());

    const QByteArray bytes = samples::readAll(path);
    QCOMPARE(bytes.startsWith("\xEF\xBB\xBF"), encoding == CsvEncoding::Utf8WithBom);
    QVERIFY(bytes.endsWith("\r\n"));

    QString error;
    const std::optional<Rows> read = readWithPython(path, encoding, &error);
    QVERIFY2(read, qPrintable(error));

    // Dates and descriptions must come back exactly as they are in the table; the three amount
    // columns are expected in the form csvAmountText gives them.
    Rows expected{Header};
    for (const QStringList &cells : rows) {
        QStringList e = cells;
        for (int c : {ColPayment, ColDeposit, ColBalance})
            e[c] = csvAmountText(e[c]);
        expected << e;
    }
    // What the file cannot tell apart: a CP932 reader sees the Windows form of
    // a mark that has two Unicode forms.
    if (encoding == CsvEncoding::Cp932) {
        for (QStringList &cells : expected)
            for (QString &cell : cells)
                cell = cp932::decode(cp932::encode(cell));
    }
    // The sizes are compared first because at() must not be called with an index past the end.
    QCOMPARE(read->size(), expected.size());
    for (qsizetype r = 0; r < expected.size(); ++r)
        QCOMPARE(read->at(r), expected.at(r));
    // Two literal checks, so that the amounts are not judged by csvAmountText alone. Index 0 is
    // the header and 1 to 8 are the rows of Awkward, which puts the two added rows at 9 and 10.
    QCOMPARE(read->at(9).at(ColPayment), u"1234.5"_s);
    QCOMPARE(read->at(10).at(ColDeposit), u"千円"_s);
}

void TestLedgerCsv::unencodable_data()
{
    QTest::addColumn<CsvEncoding>("encoding");
    QTest::addColumn<QString>("detail");
    QTest::addColumn<char32_t>("character");
    QTest::newRow("emoji in CP932") << CsvEncoding::Cp932 << u"おにぎり🍙"_s << U'🍙';
    // A high surrogate without its partner is not a character and has no UTF-8 form, so even the
    // Unicode export has something it must refuse.
    QTest::newRow("lone surrogate in UTF-8")
        << CsvEncoding::Utf8WithBom << u"a"_s + QChar(0xD800) << char32_t(0xD800);
}

void TestLedgerCsv::unencodable()
{
    QFETCH(CsvEncoding, encoding);
    QFETCH(QString, detail);
    QFETCH(char32_t, character);
    LedgerTable t;
    // The first row can be encoded and the second cannot, so the result has to name row 2, and the
    // failure comes after good data has already been seen.
    fill(t, {{u"2004/04/01"_s, QString(), u"1000"_s, u"お年玉"_s, u"1000"_s},
             {u"2004/04/02"_s, u"100"_s, QString(), detail, u"900"_s}});

    QTemporaryDir dir;
    const QString path = dir.filePath(u"out.csv"_s);
    QVERIFY(samples::writeFile(path, "old"));
    const WriteResult r = writeLedgerCsv(t, path, encoding);
    QCOMPARE(r.status, WriteResult::Status::Unencodable);
    QCOMPARE(r.row, 2);
    QCOMPARE(r.column, ColDetail);
    QCOMPARE(r.character, character);
    // A refused export leaves the old file byte for byte as it was. The listing below includes
    // hidden files, so a temporary file left in the folder would be noticed too.
    QCOMPARE(samples::readAll(path), QByteArray("old"));
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{u"out.csv"_s});
}

void TestLedgerCsv::writeFailureLeavesFile()
{
    LedgerTable t;
    fill(t, Awkward);
    QTemporaryDir dir;
    // The folder no/such does not exist. The export must report that with a message and must not
    // create the folder on the way, hence the check that the temporary folder is still empty.
    const WriteResult missing =
        writeLedgerCsv(t, dir.filePath(u"no/such/out.csv"_s), CsvEncoding::Utf8WithBom);
    QCOMPARE(missing.status, WriteResult::Status::CannotOpen);
    QVERIFY(!missing.errorString.isEmpty());
    QVERIFY(QDir(dir.path()).isEmpty());
}

void TestLedgerCsv::libreOfficeKeepsJapanese_data() { libreOfficeCharsets(); }

void TestLedgerCsv::libreOfficeKeepsJapanese()
{
    QFETCH(CsvEncoding, encoding);
    QFETCH(QString, charset);
    // Where LibreOffice is not installed the test counts as skipped, not as failed, and stops
    // before it writes anything.
    if (soffice().isEmpty())
        QSKIP("LibreOffice (soffice) is not installed");

    LedgerTable t;
    fill(t, Awkward);
    QTemporaryDir dir;
    const QString in = dir.filePath(u"ledger.csv"_s);
    QVERIFY(writeLedgerCsv(t, in, encoding).ok());

    // LibreOffice reads the file with the character set its import dialog
    // offers for it.
    QByteArray log;
    const QByteArray out = throughLibreOffice(dir, in, charset, &log);
    QVERIFY2(!out.isEmpty(), log.constData());

    // The text LibreOffice should write is put together from the table, starting at row 1 because
    // the headings are already here. Text stands in quotes and numbers stand bare, so an amount
    // taken as text would differ. The amounts in Awkward are plain digits already and can be used
    // without csvAmountText. Empty cells are bare in any column.
    QString expected = u"\"日付\",\"支払金額\",\"入金金額\",\"内訳\",\"差引残高\"\n"_s;
    for (int r = 1; r < t.Rows(); ++r) {
        QStringList fields;
        for (int c = 0; c < t.Cols(); ++c) {
            const QString &cell = t.TextMatrix(r, c);
            if (cell.isEmpty())
                fields << QString();
            else if (c == ColPayment || c == ColDeposit || c == ColBalance)
                fields << cell;
            else
                fields << u"\""_s + QString(cell).replace(u"\""_s, u"\"\""_s) + u"\""_s;
        }
        expected += fields.join(u',') + u'\n';
    }
    // LibreOffice writes a line end inside a cell as LF.
    expected.replace(u"\r\n"_s, u"\n"_s);
    if (encoding == CsvEncoding::Cp932)
        expected = cp932::decode(cp932::encode(expected));
    QCOMPARE(QString::fromUtf8(out), expected);
}

// The rule looks past any "'" at the start: if the next character is =, +, -, @, tab or CR, one
// more "'" goes in front. A sign further inside, a full-width sign or one behind a blank changes
// nothing.
void TestLedgerCsv::neutralised_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("written");
    QTest::newRow("=") << u"=1+1"_s << u"'=1+1"_s;
    QTest::newRow("+") << u"+1"_s << u"'+1"_s;
    QTest::newRow("-") << u"-ハイフン"_s << u"'-ハイフン"_s;
    QTest::newRow("@") << u"@SUM(1,2)"_s << u"'@SUM(1,2)"_s;
    QTest::newRow("tab") << u"\t=1"_s << u"'\t=1"_s;
    QTest::newRow("CR") << u"\r\n=1"_s << u"'\r\n=1"_s;
    // Without the second quote, a typed '=1 and a guarded =1 would both be written as '=1, and the
    // reader could not tell which of them to strip.
    QTest::newRow("a quote already there") << u"'=1"_s << u"''=1"_s;
    QTest::newRow("two quotes already there") << u"''@x"_s << u"'''@x"_s;
    // After the quote comes a 9, which starts no formula, so nothing is added, and
    // csvWithoutNeutralising must not take the user's own quote away either.
    QTest::newRow("a quote before text stays") << u"'90年代"_s << u"'90年代"_s;
    QTest::newRow("only quotes stay") << u"''"_s << u"''"_s;
    QTest::newRow("= inside stays") << u"a=b"_s << u"a=b"_s;
    QTest::newRow("full-width = stays") << u"＝1+1"_s << u"＝1+1"_s;
    QTest::newRow("blank first stays") << u" =1"_s << u" =1"_s;
    QTest::newRow("empty") << QString() << QString();
}

// What the reader takes away again is exactly what was put there.
void TestLedgerCsv::neutralised()
{
    QFETCH(QString, text);
    QFETCH(QString, written);
    QCOMPARE(csvNeutralised(text), written);
    QCOMPARE(csvWithoutNeutralising(written), text);
}

void TestLedgerCsv::libreOfficeRunsNoFormula_data() { libreOfficeCharsets(); }

// Calc, which runs a bare =1+1 (it writes 2), shows every such cell as the
// text it was, with the "'" before it; the negative balances stay numbers.
void TestLedgerCsv::libreOfficeRunsNoFormula()
{
    QFETCH(CsvEncoding, encoding);
    QFETCH(QString, charset);
    if (soffice().isEmpty())
        QSKIP("LibreOffice (soffice) is not installed");
    LedgerTable t;
    fill(t, Hostile);
    QTemporaryDir dir;
    const QString in = dir.filePath(u"hostile.csv"_s);
    QVERIFY(writeLedgerCsv(t, in, encoding).ok());
    QByteArray log;
    const QByteArray out = throughLibreOffice(dir, in, charset, &log);
    QVERIFY2(!out.isEmpty(), log.constData());
    // No cell of Hostile contains a line feed, so each line of the output is one row. The count
    // below includes the header line and is checked before at() is used.
    const QStringList lines = QString::fromUtf8(out).split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 1 + Hostile.size());
    QCOMPARE(lines.at(1), u"\"2004/04/01\",,1000,\"'=1+1\",1000"_s);
    QCOMPARE(lines.at(2), u"\"2004/04/02\",1500,,\"'=cmd|' /C calc'!A0\",-500"_s);
    QCOMPARE(lines.at(3), u"\"2004/04/03\",10,,\"'@SUM(1,2)\",-510"_s);
    QCOMPARE(lines.at(4), u"\"2004/04/04\",10,,\"'+81 3 1234\",-520"_s);
    QCOMPARE(lines.at(5), u"\"2004/04/05\",10,,\"'-ハイフン\",-530"_s);
    // The guard covers the date column as well, while the payment -10 stays a bare number. The
    // doubled quotes around x are CSV quoting and not part of the cell.
    QCOMPARE(lines.at(6), u"\"'=HYPERLINK(\"\"x\"\")\",-10,,\"'\t=1\",-540"_s);
    // A payment that is not a number is treated as text and gets its "'", so an amount column
    // offers no way round the guard. The description already had one quote and now has two.
    QCOMPARE(lines.at(7), u"\"2004/04/07\",\"'=2*3\",,\"''=既に引用符\",-540"_s);
}

// A main function with a QCoreApplication only, so the tests need no display. The moc file is
// included below because the class with Q_OBJECT is defined in this .cpp file.
QTEST_GUILESS_MAIN(TestLedgerCsv)
#include "tst_ledger_csv.moc"
