// Reading CSV files into entries: the encodings, separators and quoting, the
// dates and amounts as banks and people write them, the columns guessed from a
// header or from the content, what is left out and why, and the files that
// are refused whole.
#include "files/cp932.h"
#include "files/csv_import.h"
#include "files/csv_records.h"
#include "files/ledger_csv.h"
#include "ledger/ledger_table.h"
#include "ledger/posting.h"

#include "ledger_samples.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace pokori;
using namespace Qt::StringLiterals;

// Runs sample bytes through the CSV import and compares what comes out with rows written as text.
// guessCsvImport works out encoding, separator, header and columns, readCsvImport turns the bytes
// into rows with those settings, and described() flattens the rows into lines for the comparison.
// Other tests start from a ledger table, export it and read the export back, or change the guessed
// settings before reading. The table-driven tests take their cases from the _data slot of the same
// name. The statement samples further down are shared by the tests after them, mostly through
// readAsGuessed(). The enums are declared as metatypes because test columns store their values in
// QVariant.
Q_DECLARE_METATYPE(CsvTextEncoding)
Q_DECLARE_METATYPE(CsvSeparator)
Q_DECLARE_METATYPE(CsvRefusal)

namespace {

QByteArray utf8(const QString &s) { return s.toUtf8(); }
QByteArray bom(const QString &s) { return "\xEF\xBB\xBF" + s.toUtf8(); }
// Encoding is expected to succeed for each sample. A null result counts as a text that CP932
// cannot hold, so with assertions on, a mistyped sample stops here instead of showing up as a
// puzzling import failure.
QByteArray sjis(const QString &s)
{
    const QByteArray b = cp932::encode(s);
    Q_ASSERT(!b.isNull());
    return b;
}

const char *reasonName(CsvSkipReason r)
{
    // There is no default branch, so a compiler that checks switches over enums can point at a
    // reason added later without a name here. The "?" after the switch covers a value outside the
    // cases.
    switch (r) {
    case CsvSkipReason::ZeroAmount:
        return "zero";
    case CsvSkipReason::LeftOutByValue:
        return "left out by value";
    case CsvSkipReason::AlreadyInLedger:
        return "in the ledger";
    case CsvSkipReason::NotADate:
        return "not a date";
    case CsvSkipReason::NoAmount:
        return "no amount";
    case CsvSkipReason::NotAnAmount:
        return "not an amount";
    case CsvSkipReason::BothAmounts:
        return "both amounts";
    }
    return "?";
}

// "line|yyyy/mm/dd|支払 or 入金|amount|description", or "line|why".
QStringList described(const QList<CsvRow> &rows)
{
    QStringList out;
    // A row holds either an entry or a skip reason, and posted() decides which of the two
    // optionals is dereferenced. The line number is filled in first; the four texts then go in
    // with a single arg() call, so a "%1" inside a description is not taken for a placeholder.
    for (const CsvRow &r : rows) {
        if (r.posted())
            out.append(u"%1|%2|%3|%4|%5"_s.arg(r.line).arg(
                dateText(r.entry->date), r.entry->income ? u"入金"_s : u"支払"_s,
                r.entry->amountText, r.entry->description));
        else
            out.append(u"%1|%2"_s.arg(r.line).arg(QString::fromLatin1(reasonName(*r.skip))));
    }
    return out;
}

// The table has to be set up before rows are appended. Each row lists its cells in ledger column
// order: date, payment, deposit, detail, balance.
void fill(LedgerTable &t, const QList<QStringList> &rows)
{
    setUpLedgerTable(t);
    samples::appendRows(t, rows);
}

} // namespace

// Qt Test runs the private slots in the order they are declared, calling the slot with the _data
// suffix first and then the test once for each row it added. A new test therefore needs its slot
// declared here, and a table slot has to carry exactly the name of its test plus _data.
class TestCsvImport : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void files_data();
    void files();
    void amounts_data();
    void amounts();
    void ourExportReadsBack_data();
    void ourExportReadsBack();
    void ourExportWithCategoriesReadsBack_data();
    void ourExportWithCategoriesReadsBack();
    void categoryCell_data();
    void categoryCell();
    void categoryColumnFound_data();
    void categoryColumnFound();
    void readingKeptBeforeCategories();
    void refusals_data();
    void refusals();
    void fileBounds();
    void chosenSettingsOverrideTheGuess();
    void layouts_data();
    void layouts();
    void signsAndZeros_data();
    void signsAndZeros();
    void duplicatesAreCounted();
    void openingBalance();
    void leaveOutAndJoin();
    void headerFoundBelowAccountLines();
    void readingStopsAtWhatTheLedgerCanTake();
    void warnings_data();
    void warnings();
    void records_data();
    void records();
    void binaryAnywhere();
};

void TestCsvImport::files_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<CsvTextEncoding>("encoding");
    QTest::addColumn<CsvSeparator>("separator");
    QTest::addColumn<int>("header");
    QTest::addColumn<QStringList>("rows");

    const QString ours = u"日付,支払金額,入金金額,内訳,差引残高\r\n"
                         "2026/12/01,,1000,お年玉,1000\r\n"
                         "2026/12/03,350,,ノート,650\r\n"_s;
    // The same two rows are expected from the five variants of this text below. Encoding,
    // byte-order mark, separator and line ends may change how the file is read, but neither the
    // entries nor their line numbers.
    const QStringList oursRows{u"2|2026/12/01|入金|1000|お年玉"_s,
                               u"3|2026/12/03|支払|350|ノート"_s};
    QTest::newRow("UTF-8 with BOM, commas")
        << bom(ours) << CsvTextEncoding::Utf8 << CsvSeparator::Comma << 0 << oursRows;
    QTest::newRow("UTF-8 without BOM, commas")
        << utf8(ours) << CsvTextEncoding::Utf8 << CsvSeparator::Comma << 0 << oursRows;
    QTest::newRow("CP932, commas")
        << sjis(ours) << CsvTextEncoding::Cp932 << CsvSeparator::Comma << 0 << oursRows;
    // replace() changes the string in place and returns it, so the separators are swapped on a
    // copy and "ours" stays as it is for the tab variant further down.
    QString semicolons = ours;
    semicolons.replace(u',', u';');
    QTest::newRow("semicolons, LF")
        << utf8(semicolons.replace(u"\r\n"_s, u"\n"_s)) << CsvTextEncoding::Utf8
        << CsvSeparator::Semicolon << 0 << oursRows;
    QString tabs = ours;
    tabs.replace(u',', u'\t');
    // A lone CR has to count as a line end here. If it did not, the text would be one long line
    // and the expected line numbers 2 and 3 could not come out.
    QTest::newRow("CP932, tabs, CR")
        << sjis(tabs.replace(u"\r\n"_s, u"\r"_s)) << CsvTextEncoding::Cp932 << CsvSeparator::Tab
        << 0 << oursRows;

    QTest::newRow("quoting: separators, line ends and quotes in cells")
        << utf8(u"日付,支払金額,入金金額,内訳\r\n"
                "\"2026/12/01\",\"1,500\",,\"ノート, 鉛筆\"\r\n"
                "2026/12/02,120,,\"二行の\r\n内訳と \"\"引用\"\"\"\r\n"
                "2026/12/03,80,,最後\r\n"_s)
        << CsvTextEncoding::Utf8 << CsvSeparator::Comma << 0
        << QStringList{u"2|2026/12/01|支払|1,500|ノート, 鉛筆"_s,
                       u"3|2026/12/02|支払|120|二行の\r\n内訳と \"引用\""_s,
                       u"5|2026/12/03|支払|80|最後"_s};

    // Eight spellings are read into the same date type. Reiwa year 8 is 2018 + 8 = 2026, both as
    // 令和8年 and as R8, and 2026/1/5 comes back padded as 2026/01/05 because dateText() writes it.
    // The last row has full-width digits and slashes.
    QTest::newRow("every date form")
        << utf8(u"日付,内訳,支払金額,入金金額\n"
                "2026/12/20,a,1,\n2026-12-20,b,1,\n2026/1/5,c,1,\n20261220,d,1,\n"
                "2026年12月20日,e,1,\n令和8年12月20日,f,1,\nR8.12.20,g,1,\n"
                "２０２６／１２／２０,h,1,\n"_s)
        << CsvTextEncoding::Utf8 << CsvSeparator::Comma << 0
        << QStringList{u"2|2026/12/20|支払|1|a"_s, u"3|2026/12/20|支払|1|b"_s,
                       u"4|2026/01/05|支払|1|c"_s, u"5|2026/12/20|支払|1|d"_s,
                       u"6|2026/12/20|支払|1|e"_s, u"7|2026/12/20|支払|1|f"_s,
                       u"8|2026/12/20|支払|1|g"_s, u"9|2026/12/20|支払|1|h"_s};

    // A zero beside a filled amount means the other side is unused, so "3,000" with 0 is a
    // payment. Two blanks give "no amount", while 100 with 200 cannot be decided and gives "both
    // amounts". 12月8日 has no year, so it is not a date. The balance column is filled in the 振替 row
    // and still must not be taken for its amount.
    QTest::newRow("bank, CP932: お支払金額 and お預り金額, zero is the other side")
        << sjis(u"取引日,摘要,お支払金額,お預り金額,差引残高\r\n"
                "2026/12/01,ｶ-ﾄﾞ,\"3,000\",0,\"97,000\"\r\n"
                "2026/12/05,給与,0,\"250,000\",\"347,000\"\r\n"
                "2026/12/06,振替,,,\"347,000\"\r\n"
                "2026/12/07,誤り,100,200,\"347,100\"\r\n"
                "12月8日,日付なし,100,,0\r\n"
                "2026/12/09,手数料,¥110,,0\r\n"_s)
        << CsvTextEncoding::Cp932 << CsvSeparator::Comma << 0
        << QStringList{u"2|2026/12/01|支払|3,000|ｶ-ﾄﾞ"_s,
                       u"3|2026/12/05|入金|250,000|給与"_s,
                       u"4|no amount"_s,
                       u"5|both amounts"_s,
                       u"6|not a date"_s,
                       u"7|2026/12/09|支払|110|手数料"_s};
    // Full-width ￥５，０００ comes back as 5,000: the mark goes and the digits and comma are narrowed.
    // The row with "abc" is reported as "not an amount", apart from the "no amount" of a blank
    // cell.
    QTest::newRow("bank: 出金 入金 摘要, amounts with 円 and ￥")
        << utf8(u"年月日,出金,入金,摘要,残高\n"
                "R8.12.1,\"1,200円\",,電気,0\n"
                "R8.12.2,,￥５，０００,おこづかい,0\n"
                "R8.12.3,abc,,壊れた金額,0\n"_s)
        << CsvTextEncoding::Utf8 << CsvSeparator::Comma << 0
        << QStringList{u"2|2026/12/01|支払|1,200|電気"_s, u"3|2026/12/02|入金|5,000|おこづかい"_s,
                       u"4|not an amount"_s};
    // With one amount column the sign picks the side: plus is a deposit, minus a payment. The sign
    // is then dropped from the entry, so "−1,500" becomes a payment of 1,500. U+2212, the hyphen
    // and ▲ count as minus alike.
    QTest::newRow("one signed amount column")
        << utf8(u"日付,内容,金額\n2026/12/01,給料,\"+10,000\"\n2026/12/02,本,\"−1,500\"\n"
                "2026/12/03,切手,-84\n2026/12/04,返金,▲30\n2026/12/05,なし,\n"_s)
        << CsvTextEncoding::Utf8 << CsvSeparator::Comma << 0
        << QStringList{u"2|2026/12/01|入金|10,000|給料"_s, u"3|2026/12/02|支払|1,500|本"_s,
                       u"4|2026/12/03|支払|84|切手"_s, u"5|2026/12/04|支払|30|返金"_s,
                       u"6|no amount"_s};
    // Without a header the first line is data, so the numbering starts at 1. Of the two amount
    // columns the left one is read as payments and the right one as deposits.
    QTest::newRow("no header: columns from the content")
        << utf8(u"2026/12/01,ジュース,120,\n2026/12/02,おこづかい,,1000\n"_s)
        << CsvTextEncoding::Utf8 << CsvSeparator::Comma << -1
        << QStringList{u"1|2026/12/01|支払|120|ジュース"_s, u"2|2026/12/02|入金|1000|おこづかい"_s};
    // The dates are bare eight-digit numbers, so the guess has to tell them from the amount column
    // by their content.
    QTest::newRow("no header, one amount column")
        << utf8(u"20261201\t本\t-500\n20261202\t返品\t500\n"_s) << CsvTextEncoding::Utf8
        << CsvSeparator::Tab << -1
        << QStringList{u"1|2026/12/01|支払|500|本"_s, u"2|2026/12/02|入金|500|返品"_s};
    // One leading quote is removed when a formula character follows it, as in '=1+1. In 'quoted' a
    // letter follows, so the quote is text and stays. ''=1 loses just the first of its two quotes
    // and gives '=1, which is how a description that itself began with a quote gets back.
    QTest::newRow("a formula guard from our export goes, other quotes stay")
        << utf8(u"日付,支払金額,入金金額,内訳,差引残高\r\n"
                "2026/12/01,1,,'=1+1,-1\r\n2026/12/02,1,,'@SUM(1),-2\r\n"
                "2026/12/03,1,,'-x,-3\r\n2026/12/04,1,,'quoted',-4\r\n"
                "2026/12/05,1,,''=1,-5\r\n"_s)
        << CsvTextEncoding::Utf8 << CsvSeparator::Comma << 0
        << QStringList{u"2|2026/12/01|支払|1|=1+1"_s, u"3|2026/12/02|支払|1|@SUM(1)"_s,
                       u"4|2026/12/03|支払|1|-x"_s, u"5|2026/12/04|支払|1|'quoted'"_s,
                       u"6|2026/12/05|支払|1|'=1"_s};
    QTest::newRow("blank lines are no rows")
        << utf8(u"日付,支払金額,内訳\n\n2026/12/01,1,a\n\n\n2026/12/02,2,b\n\n"_s)
        << CsvTextEncoding::Utf8 << CsvSeparator::Comma << 0
        << QStringList{u"3|2026/12/01|支払|1|a"_s, u"6|2026/12/02|支払|2|b"_s};
}

void TestCsvImport::files()
{
    QFETCH(QByteArray, bytes);
    QFETCH(CsvTextEncoding, encoding);
    QFETCH(CsvSeparator, separator);
    QFETCH(int, header);
    QFETCH(QStringList, rows);
    const CsvImportGuess guess = guessCsvImport(bytes);
    // QCOMPARE leaves the test at the first mismatch. The guess is therefore checked piece by
    // piece before the rows, so that a wrong encoding or separator is reported as such and not as
    // a long difference between row lists.
    QCOMPARE(guess.refusal, CsvRefusal::None);
    QCOMPARE(guess.settings.encoding, encoding);
    QCOMPARE(guess.settings.separator, separator);
    QCOMPARE(guess.settings.headerRecord, header);
    QVERIFY(guess.settings.columns.usable());
    const CsvImportRead read = readCsvImport(bytes, guess.settings);
    QCOMPARE(read.refusal, CsvRefusal::None);
    QCOMPARE(described(read.rows), rows);
}

void TestCsvImport::amounts_data()
{
    // The expected text is the amount as the entry will hold it, not a number: thousands
    // separators and decimals stay as written, while blanks, currency marks and 円 go and a minus
    // of whatever form becomes "-".
    QTest::addColumn<QString>("cell");
    QTest::addColumn<QString>("amount"); // empty: not an amount
    QTest::newRow("plain") << u"1500"_s << u"1500"_s;
    QTest::newRow("separators stay as written") << u"1,500"_s << u"1,500"_s;
    QTest::newRow("decimals") << u"12.5"_s << u"12.5"_s;
    QTest::newRow("blanks around") << u" 1500 "_s << u"1500"_s;
    QTest::newRow("yen mark") << u"¥1,500"_s << u"1,500"_s;
    QTest::newRow("full-width yen mark") << u"￥1,500"_s << u"1,500"_s;
    // In CP932 the byte of the backslash is commonly shown as a yen mark, so a decoded bank file
    // can have a backslash in front of an amount.
    QTest::newRow("backslash of CP932") << u"\\1,500"_s << u"1,500"_s;
    QTest::newRow("trailing 円") << u"1,500円"_s << u"1,500"_s;
    QTest::newRow("full-width digits") << u"１，５００"_s << u"1,500"_s;
    QTest::newRow("minus sign") << u"−1,500"_s << u"-1,500"_s;
    QTest::newRow("full-width minus") << u"－１５００"_s << u"-1500"_s;
    QTest::newRow("hyphen minus") << u"-1500"_s << u"-1500"_s;
    // The sign may stand on either side of the currency mark. This row and the next have to give
    // the same text.
    QTest::newRow("minus before yen") << u"-¥1,500"_s << u"-1,500"_s;
    QTest::newRow("yen before minus") << u"¥-1,500"_s << u"-1,500"_s;
    QTest::newRow("triangle") << u"▲500"_s << u"-500"_s;
    QTest::newRow("full-width blank and 円") << u"　１２０円　"_s << u"120"_s;
    QTest::newRow("two signs") << u"--5"_s << QString();
    QTest::newRow("words") << u"なし"_s << QString();
    QTest::newRow("yen alone") << u"¥"_s << QString();
    // A general number parser would take 1e5 as 100000. In a cell meant for a written amount it is
    // refused.
    QTest::newRow("exponent") << u"1e5"_s << QString();
}

void TestCsvImport::amounts()
{
    QFETCH(QString, cell);
    QFETCH(QString, amount);
    const std::optional<QString> read = csvAmountCell(cell);
    // No value becomes an empty string, which is the mark the table uses for a cell that is not an
    // amount.
    QCOMPARE(read.value_or(QString()), amount);
}

void TestCsvImport::ourExportReadsBack_data()
{
    // The exporter has an encoding enum of its own, CsvEncoding, apart from the importer's
    // CsvTextEncoding. It has no metatype declared here, so it travels through the table as an int
    // and is cast back in the test.
    QTest::addColumn<int>("encoding");
    QTest::newRow("UTF-8 with BOM") << static_cast<int>(CsvEncoding::Utf8WithBom);
    QTest::newRow("CP932") << static_cast<int>(CsvEncoding::Cp932);
}

void TestCsvImport::ourExportReadsBack()
{
    QFETCH(int, encoding);
    // Cells a spreadsheet file must quote, a formula-like description, a
    // half-width katakana description, decimals and negative amounts.
    const QList<QStringList> rows{
        {u"2004/04/01"_s, u""_s, u"1000"_s, u"お年玉"_s, u"1000"_s},
        {u"2004/04/01"_s, u"0"_s, u""_s, u"ゼロ"_s, u"1000"_s},
        {u"2004/04/03"_s, u"350.5"_s, u""_s, u"ノート, \"A4\"\n2冊"_s, u"650"_s},
        {u"2004/04/10"_s, u"-120"_s, u""_s, u"=1+1"_s, u"770"_s},
        {u"2004/04/10"_s, u"1"_s, u""_s, u"'@x"_s, u"769"_s},
        {u"2004/04/11"_s, u""_s, u"-5"_s, u"ｼﾞｭｰｽ"_s, u"765"_s},
    };
    LedgerTable table;
    fill(table, rows);
    QByteArray bytes;
    // The last argument is left at its default here, which gives a file without a category column,
    // as the expected columns below show.
    QVERIFY(encodeLedgerCsv(table, static_cast<CsvEncoding>(encoding), bytes).ok());
    const CsvImportGuess guess = guessCsvImport(bytes);
    QCOMPARE(guess.refusal, CsvRefusal::None);
    QCOMPARE(guess.settings.headerRecord, 0);
    // With asWritten set, the payment of 0 and the amounts of -120 and -5 must come back
    // unchanged. Read as a bank's file, a zero would be left out and a minus would move to the
    // other side.
    QVERIFY(guess.settings.asWritten);
    QCOMPARE(guess.settings.columns,
             (CsvColumns{.date = 0, .payment = 1, .deposit = 2, .description = 3, .balance = 4}));
    const CsvImportRead read = readCsvImport(bytes, guess.settings);
    // The sizes are compared first because the loop indexes the read rows by the position of the
    // source rows.
    QCOMPARE(read.rows.size(), rows.size());
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const CsvRow &r = read.rows.at(i);
        QVERIFY(r.posted());
        QCOMPARE(dateText(r.entry->date), rows.at(i).at(ColDate));
        // The side follows from which source cell is filled, not from the sign. The row with "-5"
        // as its deposit stays income with the amount "-5", and the row with "-120" as its payment
        // stays a payment.
        const bool income = !rows.at(i).at(ColDeposit).isEmpty();
        QCOMPARE(r.entry->income, income);
        QCOMPARE(r.entry->amountText, rows.at(i).at(income ? ColDeposit : ColPayment));
        QCOMPARE(r.entry->description, rows.at(i).at(ColDetail));
    }
}

void TestCsvImport::ourExportWithCategoriesReadsBack_data()
{
    QTest::addColumn<int>("encoding");
    QTest::newRow("UTF-8 with BOM") << static_cast<int>(CsvEncoding::Utf8WithBom);
    QTest::newRow("CP932") << static_cast<int>(CsvEncoding::Cp932);
}

// Export with the 費目 column, import into a new ledger, export again: the
// same bytes, and every 内訳 as it was, 【費目】 and all.
void TestCsvImport::ourExportWithCategoriesReadsBack()
{
    QFETCH(int, encoding);
    // These details probe where a leading 【…】 splits into a category and a rest: an empty name,
    // the name 未分類, a formula-like name and rest, a name with nothing after it, two names in a
    // row, and blanks around the bracket. The balances run on from row to row, 1000 - 120 = 880
    // and so on, so that posting the entries again can lead to the same figures.
    const QList<QStringList> rows{
        {u"2004/04/01"_s, u""_s, u"1000"_s, u"【おこづかい】4月分"_s, u"1000"_s},
        {u"2004/04/02"_s, u"120"_s, u""_s, u"【おやつ】ジュース, \"大\""_s, u"880"_s},
        {u"2004/04/03"_s, u"30"_s, u""_s, u"消しゴム"_s, u"850"_s},
        {u"2004/04/04"_s, u"0"_s, u""_s, u"【】から"_s, u"850"_s},
        {u"2004/04/05"_s, u"5"_s, u""_s, u"【未分類】そのまま"_s, u"845"_s},
        {u"2004/04/06"_s, u"5"_s, u""_s, u"【=x】=1+1"_s, u"840"_s},
        {u"2004/04/07"_s, u"5"_s, u""_s, u"【a】"_s, u"835"_s},
        {u"2004/04/08"_s, u"5"_s, u""_s, u"【a】【b】c"_s, u"830"_s},
        {u"2004/04/09"_s, u"5"_s, u""_s, u" 【a】 前後の空白 "_s, u"825"_s},
    };
    LedgerTable table;
    fill(table, rows);
    QByteArray bytes;
    // The final true asks for the category column, which is written before the description. That
    // moves the description from column 3 to 4 and the balance from 4 to 5.
    QVERIFY(encodeLedgerCsv(table, static_cast<CsvEncoding>(encoding), bytes, true).ok());
    const CsvImportGuess guess = guessCsvImport(bytes);
    QCOMPARE(guess.refusal, CsvRefusal::None);
    QVERIFY(guess.settings.asWritten);
    QCOMPARE(
        guess.settings.columns,
        (CsvColumns{
            .date = 0, .payment = 1, .deposit = 2, .description = 4, .balance = 5, .category = 3}));
    const CsvImportRead read = readCsvImport(bytes, guess.settings);
    QCOMPARE(read.rows.size(), rows.size());
    QList<EntryValues> entries;
    for (qsizetype i = 0; i < rows.size(); ++i) {
        QVERIFY(read.rows.at(i).posted());
        // The category and the description are two cells in the file, and reading has to join them
        // into the one detail text they came from, blanks and brackets included.
        QCOMPARE(read.rows.at(i).entry->description, rows.at(i).at(ColDetail));
        entries.append(*read.rows.at(i).entry);
    }
    LedgerTable again;
    setUpLedgerTable(again);
    QCOMPARE(postEntries(again, entries), EditResult::Done);
    QByteArray bytesAgain;
    QVERIFY(encodeLedgerCsv(again, static_cast<CsvEncoding>(encoding), bytesAgain, true).ok());
    // Comparing whole files covers what the row checks above leave out, such as the balances, the
    // quoting and the split between category and description in the second export.
    QCOMPARE(bytesAgain, bytes);
}

void TestCsvImport::categoryCell_data()
{
    QTest::addColumn<QString>("category");
    QTest::addColumn<QString>("description");
    // asWritten tells a cell of our own export from one written by another program. It matters for
    // 未分類: elsewhere the word means no category, so パン stays alone, but in our export it is a name
    // and gives 【未分類】x.
    QTest::addColumn<bool>("asWritten");
    QTest::addColumn<QString>("detail");

    QTest::newRow("a name") << u"食費"_s << u"パン"_s << false << u"【食費】パン"_s;
    QTest::newRow("blanks around go") << u" 食費　"_s << u"パン"_s << false << u"【食費】パン"_s;
    QTest::newRow("empty: the description alone") << u""_s << u"パン"_s << false << u"パン"_s;
    QTest::newRow("未分類 is none") << u"未分類"_s << u"パン"_s << false << u"パン"_s;
    QTest::newRow("a dash is none") << u"-"_s << u"振替"_s << false << u"振替"_s;
    QTest::newRow("our own 未分類 is a name") << u"未分類"_s << u"x"_s << true << u"【未分類】x"_s;
    QTest::newRow("a name alone") << u"食費"_s << u""_s << false << u"【食費】"_s;
    // Text that cannot serve as a category name is not dropped. It goes in front of the
    // description, joined by a full-width blank and without brackets.
    QTest::newRow("a blank inside: kept as text")
        << u"食費 外食"_s << u"ランチ"_s << false << u"食費 外食　ランチ"_s;
    QTest::newRow("too long: kept as text")
        << u"とてもながいひもくのなま"_s << u"x"_s << false << u"とてもながいひもくのなま　x"_s;
    // left(10) cuts the eleven-character literal to the ten characters seen in the expected text.
    // Ten are still a name, while the twelve-character one in the row above is kept as plain text.
    QTest::newRow("ten characters: a name") << u"とてもながいひもくのな"_s.left(10) << u"x"_s
                                            << false << u"【とてもながいひもくの】x"_s;
    QTest::newRow("a bracket inside: kept as text")
        << u"【食費】"_s << u"x"_s << false << u"【食費】　x"_s;
    // With an empty description there is nothing to join, so no trailing full-width blank may be
    // left behind.
    QTest::newRow("not a name and no description")
        << u"食費 外食"_s << u""_s << false << u"食費 外食"_s;
}

void TestCsvImport::categoryCell()
{
    QFETCH(QString, category);
    QFETCH(QString, description);
    QFETCH(bool, asWritten);
    QFETCH(QString, detail);
    QCOMPARE(csvDetailWithCategory(category, description, asWritten), detail);
}

void TestCsvImport::categoryColumnFound_data()
{
    QTest::addColumn<QString>("header");
    QTest::addColumn<int>("category");

    QTest::newRow("費目") << u"日付,費目,内容,金額"_s << 1;
    QTest::newRow("カテゴリ") << u"日付,内容,カテゴリ,支出"_s << 2;
    QTest::newRow("カテゴリー") << u"日付,内容,金額,カテゴリー"_s << 3;
    // 中項目 comes first in the line and 大項目 still wins, so the choice goes by rank of the names and
    // not by position.
    QTest::newRow("大項目, not 中項目") << u"日付,内容,金額,中項目,大項目"_s << 4;
    // The header contains カテゴリ but is not that name. Matching on a part of the text would take
    // this column for the category.
    QTest::newRow("カテゴリの内訳 is no 費目") << u"日付,カテゴリの内訳,金額"_s << -1;
    QTest::newRow("none") << u"日付,内容,金額"_s << -1;
}

void TestCsvImport::categoryColumnFound()
{
    QFETCH(QString, header);
    QFETCH(int, category);
    const QStringList names = header.split(u',');
    // The list is created at full length so that its cells can be assigned by index. Columns named
    // 金額 or 支出 get 120, and the others after the date get おやつ, so one data row fits whatever
    // header the case has.
    QStringList row(names.size());
    row[0] = u"2026/12/01"_s;
    for (qsizetype c = 1; c < names.size(); ++c)
        row[c] =
            names.at(c).contains(u"金額"_s) || names.at(c) == u"支出"_s ? u"120"_s : u"おやつ"_s;
    const QByteArray bytes = (header + u"\n"_s + row.join(u',') + u"\n"_s).toUtf8();
    const CsvImportGuess guess = guessCsvImport(bytes);
    QCOMPARE(guess.refusal, CsvRefusal::None);
    QCOMPARE(guess.settings.columns.category, category);
    const CsvImportRead read = readCsvImport(bytes, guess.settings);
    QCOMPARE(read.rows.size(), 1);
    QVERIFY(read.rows.first().posted());
    // おやつ is also the description's text, so its presence proves nothing. The brackets do: 【おやつ】
    // in front shows that the category column was used, and without such a column they must be
    // missing.
    QCOMPARE(read.rows.first().entry->description.startsWith(u"【おやつ】"_s), category >= 0);
}

// A reading kept by an earlier version names no 費目 column: it is read with none.
void TestCsvImport::readingKeptBeforeCategories()
{
    CsvImportSettings base;
    // The text has no "category" key at all. The other keys are those of a complete reading, so
    // the missing one is the sole reason for a difference.
    const QString kept = uR"({"date":0,"payment":1,"deposit":2,"signed":-1,"description":3,)"
                         uR"("description2":-1,"balance":-1,"plusIsPayment":false,)"
                         uR"("asWritten":false,"leaveOut":[]})"_s;
    const auto reading = csvReadingFromText(kept, base);
    QVERIFY(reading);
    QCOMPARE(reading->columns.category, -1);
    QCOMPARE(reading->columns.description, 3);
    // Writing and reading back a chosen column shows that the key is stored now, and that the -1
    // above came from its absence and not from the key being ignored.
    CsvImportSettings chosen = *reading;
    chosen.columns.category = 4;
    const auto again = csvReadingFromText(csvReadingText(chosen), base);
    QVERIFY(again);
    QCOMPARE(again->columns.category, 4);
    // A missing category is accepted, but one of the wrong type makes the whole reading fail. The
    // replacement works on a copy because "kept" is const.
    QVERIFY(!csvReadingFromText(
        QString(kept).replace(u"\"leaveOut\""_s, u"\"category\":\"x\",\"leaveOut\""_s), base));
}

void TestCsvImport::refusals_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<CsvRefusal>("refusal");
    // The line is 0 when the refusal concerns the file as a whole. Where a cell is at fault it is
    // the line that cell starts on.
    QTest::addColumn<int>("line");
    QTest::newRow("empty") << QByteArray() << CsvRefusal::Empty << 0;
    QTest::newRow("a byte-order mark and blank lines")
        << QByteArray("\xEF\xBB\xBF\r\n \r\n") << CsvRefusal::Empty << 0;
    // The length is passed because the bytes contain NULs; built from the bare literal, the array
    // would end at the first of them.
    QTest::newRow("binary") << QByteArray("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16) << CsvRefusal::Binary
                            << 0;
    // This is a comma file in little-endian UTF-16. The zero half of the comma is a NUL byte, so
    // the file is refused as binary before its text is looked at.
    QTest::newRow("UTF-16") << QByteArray("\xFF\xFE\x65\x65\x2C\x00", 6) << CsvRefusal::Binary << 0;
    // 0x82 cannot start a character in UTF-8. In CP932 it opens a two-byte character, but 0xFF
    // cannot be the second byte, so both encodings fail.
    QTest::newRow("neither UTF-8 nor CP932")
        << QByteArray("2026/12/01,1,\x82\xFF\xFD\r\n") << CsvRefusal::NoEncoding << 0;
    QTest::newRow("prose") << utf8(u"これは表ではありません。\nただの文章です。\n"_s)
                           << CsvRefusal::NotCsv << 0;
    // The open quote swallows the rest of the file. The line reported is 3, where the cell was
    // opened, and not the last line, where the text ran out.
    QTest::newRow("a quote never closed")
        << utf8(u"日付,支払金額,内訳\n2026/12/01,1,a\n2026/12/02,2,\"b\n2026/12/03,3,c\n"_s)
        << CsvRefusal::UnclosedQuote << 3;
    // The long cell comes unquoted here and quoted in the next row, since the limit has to hold on
    // both ways through a cell.
    QTest::newRow("a cell of 10 MB")
        << (utf8(u"日付,支払金額,内訳\n2026/12/01,1,"_s) + QByteArray(10 * 1000 * 1000, 'x') + "\n")
        << CsvRefusal::CellTooLong << 2;
    QTest::newRow("a quoted cell of 10 MB") << (utf8(u"日付,支払金額,内訳\n2026/12/01,1,\""_s) +
                                                QByteArray(10 * 1000 * 1000, 'x') + "\"\n")
                                            << CsvRefusal::CellTooLong << 2;
}

void TestCsvImport::refusals()
{
    QFETCH(QByteArray, bytes);
    QFETCH(CsvRefusal, refusal);
    QFETCH(int, line);
    const CsvImportGuess guess = guessCsvImport(bytes);
    QCOMPARE(guess.refusal, refusal);
    QCOMPARE(guess.line, line);
}

void TestCsvImport::fileBounds()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(u"bank.csv"_s);
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    const QByteArray head = sjis(u"取引日,摘要,出金\r\n2026/12/01,ｶ-ﾄﾞ,100\r\n"_s);
    f.write(head);
    // The file is closed before it is read so that the written bytes have left the buffer. The
    // later resize() calls work on the closed file through its name.
    f.close();
    CsvFileRead read = readCsvFile(path);
    QVERIFY(read.ok());
    QCOMPARE(read.bytes, head);

    // 100 MB (sparse, so the test is quick): refused from its size.
    QVERIFY(f.resize(100 * 1000 * 1000));
    read = readCsvFile(path);
    QCOMPARE(read.status, CsvFileRead::Status::TooLarge);
    // The size is reported although no bytes are returned, so a caller can still tell how large
    // the refused file is.
    QCOMPARE(read.size, 100 * 1000 * 1000);
    QVERIFY(read.bytes.isEmpty());
    // Exactly at the bound it is read.
    QVERIFY(f.resize(MaxCsvFileBytes));
    // The file now holds the sample followed by a long run of filler from the resize. Reading it
    // succeeds all the same: this function judges size and kind of file, not content.
    QCOMPARE(readCsvFile(path).bytes.size(), MaxCsvFileBytes);

    // A directory and a missing path give different statuses, so the two can be told apart in a
    // message.
    QCOMPARE(readCsvFile(dir.path()).status, CsvFileRead::Status::NotRegularFile);
    QCOMPARE(readCsvFile(dir.filePath(u"missing.csv"_s)).status, CsvFileRead::Status::CannotOpen);
}

void TestCsvImport::chosenSettingsOverrideTheGuess()
{
    // UTF-8 bytes that happen to be CP932 too: the user's choice decides.
    const QByteArray bytes = utf8(u"2026/12/01;ジュース;120\n"_s);
    CsvImportSettings settings = guessCsvImport(bytes).settings;
    QCOMPARE(settings.encoding, CsvTextEncoding::Utf8);
    QCOMPARE(settings.separator, CsvSeparator::Semicolon);
    // Columns left out of the initializer keep their defaults, so no deposit column is named here.
    // A plain 120 in the payment column is a payment.
    settings.columns = CsvColumns{.date = 0, .payment = 2, .description = 1};
    QCOMPARE(described(readCsvImport(bytes, settings).rows),
             QStringList{u"1|2026/12/01|支払|120|ジュース"_s});
    // The single line of the file becomes the header, which leaves no data and so no rows at all,
    // not even skipped ones.
    settings.headerRecord = 0;
    QVERIFY(readCsvImport(bytes, settings).rows.isEmpty());
    settings.headerRecord = -1;
    settings.columns = CsvColumns{.date = 0, .deposit = 2, .description = 1};
    QCOMPARE(described(readCsvImport(bytes, settings).rows),
             QStringList{u"1|2026/12/01|入金|120|ジュース"_s});
    // The wrong separator reads one column: no date there.
    settings.separator = CsvSeparator::Comma;
    QCOMPARE(described(readCsvImport(bytes, settings).rows), QStringList{u"1|not a date"_s});
    // Bytes that are not CP932.
    settings.encoding = CsvTextEncoding::Cp932;
    // The reading keeps to the chosen encoding and does not fall back to a guess when the bytes do
    // not fit it. The file is refused instead of giving damaged text.
    QCOMPARE(readCsvImport(QByteArray("2026/12/01;\xFF;1\n"), settings).refusal,
             CsvRefusal::NoEncoding);
}

namespace {

// Statements in the layouts Japanese banks, cards and money apps download,
// every name and figure made up.

QByteArray yuchoStatement()
{
    return sjis(
        u"お客さま口座情報\r\n"
        "お客さま口座番号：01234-5-6789012\r\n"
        "お客さまのお名前：ポコリ　タロウ\r\n"
        "現在高：1224567円\r\n"
        "取引日,入出金明細ＩＤ,受入金額（円）,払出金額（円）,詳細１,詳細２,現在（貸付）高\r\n"
        "20261201,0000001,,3000,カード,ＡＴＭ,1221567\r\n"
        "20261203,0000002,50000,,振込,ﾎﾟｺﾘｼｮｳｼﾞ,1271567\r\n"
        "20261205,0000003,,47000,自動払込,ﾃﾞﾝｷﾘｮｳ,1224567\r\n"_s);
}

QByteArray mufgStatement()
{
    // The last column says in words whether a row is a payment, and two columns are empty
    // throughout. The side has to come from the two amount columns, and the description from 摘要
    // and 摘要内容 together.
    return sjis(u"日付,摘要,摘要内容,支払い金額,預かり金額,差引残高,メモ,未資金化区分,入払区分\r\n"
                "2026/12/1,カード,セブンイレブン,\"1,080\",,\"98,920\",,,支払い\r\n"
                "2026/12/2,振込,ﾎﾟｺﾘ ﾀﾛｳ,,\"20,000\",\"118,920\",,,入金\r\n"
                "2026/12/2,口座振替,ＮＨＫ,\"1,100\",,\"117,820\",受信料,,支払い\r\n"_s);
}

QByteArray mizuhoStatement()
{
    // The account lines here do contain commas, so they parse as records of two cells and the
    // header has to be found among them. The rows run from newest to oldest, and the two on 12/20
    // show that order counts within a day as well.
    return sjis(u"取引明細照会結果\r\n"
                "照会日,2026.12.28\r\n"
                "金融機関,ポコリ銀行\r\n"
                "店名,ポコリ支店\r\n"
                "口座種別,普通\r\n"
                "口座番号,1234567\r\n"
                "お名前,ポコリ　タロウ　様\r\n"
                "照会期間,2026.12.01～2026.12.28\r\n"
                "件数,4\r\n"
                "明細通番,日付,お引出金額,お預入金額,残高,お取引内容\r\n"
                "4,2026.12.20,\"3,000\",,\"94,500\",ＡＴＭ\r\n"
                "3,2026.12.20,,\"5,000\",\"97,500\",振込　ﾎﾟｺﾘ\r\n"
                "2,2026.12.05,\"2,500\",,\"92,500\",ﾃﾞﾝｷ\r\n"
                "1,2026.12.01,,\"95,000\",\"95,000\",給与\r\n"_s);
}

QByteArray rakutenCardStatement()
{
    // Several columns hold amounts and several headers contain 支払, among them 支払方法, which is text.
    // One header also contains 残高 without being a running balance of an account. The row of -1,980
    // is a refund.
    return bom(
        u"\"利用日\",\"利用店名・商品名\",\"利用者\",\"支払方法\",\"利用金額\",\"支払手数料\","
        "\"支払総額\",\"12月支払金額\",\"1月繰越残高\",\"新規サイン\"\r\n"
        "\"2026/11/02\",\"ｱﾏｿﾞﾝ\",\"本人\",\"1回払い\",\"3,280\",\"0\",\"3,280\",\"3,280\","
        "\"0\",\"*\"\r\n"
        "\"2026/11/05\",\"楽天市場\",\"本人\",\"1回払い\",\"1,980\",\"0\",\"1,980\",\"1,980\","
        "\"0\",\"\"\r\n"
        "\"2026/11/07\",\"ｱﾏｿﾞﾝ ﾍﾝﾋﾟﾝ\",\"本人\",\"1回払い\",\"-1,980\",\"0\",\"-1,980\","
        "\"-1,980\",\"0\",\"\"\r\n"
        "\"2026/11/20\",\"ENEOS\",\"家族\",\"1回払い\",\"5,400\",\"0\",\"5,400\",\"5,400\","
        "\"0\",\"\"\r\n"_s);
}

QByteArray smbcCardStatement()
{
    // No line names the columns. The first row holds the card's owner, two columns hold a
    // full-width １ that could pass for an amount, and the last row is a subtotal without a date:
    // 1280 + 3000 + 2480 + 864 - 2480 = 5144.
    return sjis(u"山田　太郎　様,4980-****-****-1234,三井住友カード\r\n"
                "2026/11/03,セブン－イレブン,ご本人,１,１,1280,1280\r\n"
                "2026/11/04,ＪＲ東日本モバイルＳｕｉｃａ,ご本人,１,１,3000,3000\r\n"
                "2026/11/10,ＡＭＡＺＯＮ．ＣＯ．ＪＰ,ご本人,１,１,2480,2480\r\n"
                "2026/11/15,ﾏﾂﾓﾄｷﾖｼ,家族,１,１,864,864\r\n"
                "2026/11/20,ＡＭＡＺＯＮ．ＣＯ．ＪＰ,ご本人,１,１,-2480,-2480\r\n"
                ",,,,,,5144\r\n"_s);
}

QByteArray sfcardHistory()
{
    // Here a plus takes money off the card: after a fare of 178 the balance goes from 1822 to
    // 1644, and the charge of -3000 raises it from 1194 to 4194. The row with amount 0 changes
    // nothing.
    return sjis(u"カードID=JE80 1234 5678 9012 3456\r\n"
                "利用日,種別,利用駅,利用額(円),残額(円)\r\n"
                "2026/12/01,入出,渋谷 - 新宿,178,1822\r\n"
                "2026/12/01,入出,新宿 - 渋谷,178,1644\r\n"
                "2026/12/02,物販,,450,1194\r\n"
                "2026/12/03,ﾁｬｰｼﾞ,渋谷,-3000,4194\r\n"
                "2026/12/04,窓出,渋谷,0,4194\r\n"_s);
}

QByteArray moneyForwardHistory()
{
    // Two flag columns decide whether a row counts. a2 has 1 under 振替, and a4 has 0 under 計算対象;
    // both must be left out although their dates and amounts are valid.
    return sjis(
        u"\"計算対象\",\"日付\",\"内容\",\"金額（円）\",\"保有金融機関\",\"大項目\",\"中項目\","
        "\"メモ\",\"振替\",\"ID\"\r\n"
        "\"1\",\"2026/12/15\",\"ｾﾌﾞﾝｲﾚﾌﾞﾝ\",\"-540\",\"ポコリカード\",\"食費\",\"食料品\","
        "\"\",\"0\",\"a1\"\r\n"
        "\"1\",\"2026/12/10\",\"ポコリカード\",\"-25000\",\"ポコリ銀行\",\"未分類\",\"未分類\","
        "\"\",\"1\",\"a2\"\r\n"
        "\"1\",\"2026/12/10\",\"給与\",\"250000\",\"ポコリ銀行\",\"収入\",\"給与\",\"\",\"0\","
        "\"a3\"\r\n"
        "\"0\",\"2026/12/05\",\"立替\",\"-1200\",\"財布\",\"立替金\",\"立替金\",\"\",\"0\","
        "\"a4\"\r\n"
        "\"1\",\"2026/12/01\",\"ｽｰﾊﾟｰ\",\"-3200\",\"財布\",\"食費\",\"食料品\",\"\",\"0\","
        "\"a5\"\r\n"_s);
}

QByteArray zaimHistory()
{
    // Names that sound like the two sides, 支払元 and 入金先, hold accounts and not amounts. The
    // transfer has its 10000 in a column of its own and 0 in both 収入 and 支出.
    return utf8(
        u"日付,方法,カテゴリ,カテゴリの内訳,支払元,入金先,品目,メモ,お店,通貨,収入,支出,振替,"
        "残高調整,通貨変換前の金額,集計の設定\n"
        "2026-12-01,payment,食費,朝ご飯,財布,,パン,,ポコリベーカリー,JPY,0,320,0,0,320,"
        "常に集計に含める\n"
        "2026-12-02,income,給与,給与,,ポコリ銀行,12月分,,,JPY,250000,0,0,0,250000,"
        "常に集計に含める\n"
        "2026-12-03,transfer,-,-,ポコリ銀行,財布,,,,JPY,0,0,10000,0,10000,常に集計に含める\n"
        "2026-12-04,payment,日用雑貨,消耗品,財布,,洗剤,,ﾄﾞﾗｯｸﾞｽﾄｱ,JPY,0,398,0,0,398,"
        "常に集計に含める\n"_s);
}

QByteArray ourExport()
{
    // The header is that of our export, which turns on reading as written. The zero and the minus
    // are there to show the difference from a bank's file.
    return bom(u"日付,支払金額,入金金額,内訳,差引残高\r\n"
               "2026/12/01,,1000,お年玉,1000\r\n"
               "2026/12/01,0,,ゼロ,1000\r\n"
               "2026/12/03,-120,,返金,1120\r\n"_s);
}

// Callers that need the guessed settings pass a pointer, which is filled before the reading. The
// samples are expected to be accepted, so a refused guess is a mistake in the test and trips the
// assertion.
CsvImportRead readAsGuessed(const QByteArray &bytes, CsvImportSettings *settings = nullptr)
{
    const CsvImportGuess guess = guessCsvImport(bytes);
    Q_ASSERT(guess.refusal == CsvRefusal::None);
    if (settings)
        *settings = guess.settings;
    return readCsvImport(bytes, guess.settings);
}

} // namespace

void TestCsvImport::layouts_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("headerLine"); // 0: none
    QTest::addColumn<QStringList>("rows");

    QTest::newRow("ゆうちょ銀行: CP932, account lines, 詳細１＋詳細２")
        << yuchoStatement() << 5
        << QStringList{u"6|2026/12/01|支払|3000|カード　ＡＴＭ"_s,
                       u"7|2026/12/03|入金|50000|振込　ﾎﾟｺﾘｼｮｳｼﾞ"_s,
                       u"8|2026/12/05|支払|47000|自動払込　ﾃﾞﾝｷﾘｮｳ"_s};
    QTest::newRow("三菱UFJ銀行: 摘要＋摘要内容, 支払い金額 and 預かり金額")
        << mufgStatement() << 1
        << QStringList{u"2|2026/12/01|支払|1,080|カード　セブンイレブン"_s,
                       u"3|2026/12/02|入金|20,000|振込　ﾎﾟｺﾘ ﾀﾛｳ"_s,
                       u"4|2026/12/02|支払|1,100|口座振替　ＮＨＫ"_s};
    QTest::newRow("みずほ銀行: nine lines first, newest first, 2026.12.01")
        << mizuhoStatement() << 10
        << QStringList{u"14|2026/12/01|入金|95,000|給与"_s, u"13|2026/12/05|支払|2,500|ﾃﾞﾝｷ"_s,
                       u"12|2026/12/20|入金|5,000|振込　ﾎﾟｺﾘ"_s,
                       u"11|2026/12/20|支払|3,000|ＡＴＭ"_s};
    // A minus in a column of card charges turns the row round: -1,980 becomes a deposit of 1,980.
    QTest::newRow("楽天カード: UTF-8 with BOM, 利用金額 over 支払方法, a refund")
        << rakutenCardStatement() << 1
        << QStringList{u"2|2026/11/02|支払|3,280|ｱﾏｿﾞﾝ"_s, u"3|2026/11/05|支払|1,980|楽天市場"_s,
                       u"4|2026/11/07|入金|1,980|ｱﾏｿﾞﾝ ﾍﾝﾋﾟﾝ"_s,
                       u"5|2026/11/20|支払|5,400|ENEOS"_s};
    // The name row and the subtotal are not recognised as special. They fail as rows without a
    // date and stay in the list with that reason.
    QTest::newRow("三井住友カード: no header, a name row, columns of １, a subtotal")
        << smbcCardStatement() << 0
        << QStringList{u"1|not a date"_s,
                       u"2|2026/11/03|支払|1280|セブン－イレブン"_s,
                       u"3|2026/11/04|支払|3000|ＪＲ東日本モバイルＳｕｉｃａ"_s,
                       u"4|2026/11/10|支払|2480|ＡＭＡＺＯＮ．ＣＯ．ＪＰ"_s,
                       u"5|2026/11/15|支払|864|ﾏﾂﾓﾄｷﾖｼ"_s,
                       u"6|2026/11/20|入金|2480|ＡＭＡＺＯＮ．ＣＯ．ＪＰ"_s,
                       u"7|not a date"_s};
    QTest::newRow("SFCard Viewer: カードID first, 利用額 plus is a fare")
        << sfcardHistory() << 2
        << QStringList{u"3|2026/12/01|支払|178|入出　渋谷 - 新宿"_s,
                       u"4|2026/12/01|支払|178|入出　新宿 - 渋谷"_s,
                       u"5|2026/12/02|支払|450|物販"_s, u"6|2026/12/03|入金|3000|ﾁｬｰｼﾞ　渋谷"_s,
                       u"7|zero"_s};
    QTest::newRow("マネーフォワード ME: newest first, 振替 and 計算対象 left out, 大項目 as 費目")
        << moneyForwardHistory() << 1
        << QStringList{u"6|2026/12/01|支払|3200|【食費】ｽｰﾊﾟｰ"_s, u"5|left out by value"_s,
                       u"4|2026/12/10|入金|250000|【収入】給与"_s, u"3|left out by value"_s,
                       u"2|2026/12/15|支払|540|【食費】ｾﾌﾞﾝｲﾚﾌﾞﾝ"_s};
    // The transfer is skipped as "zero" because both amount cells hold 0. Blank cells would have
    // given "no amount".
    QTest::newRow("Zaim: 収入 and 支出 over 支払元 and 入金先, a transfer of zeros, カテゴリ")
        << zaimHistory() << 1
        << QStringList{u"2|2026/12/01|支払|320|【食費】パン"_s,
                       u"3|2026/12/02|入金|250000|【給与】12月分"_s, u"4|zero"_s,
                       u"5|2026/12/04|支払|398|【日用雑貨】洗剤"_s};
    // The payment of -120 stays a payment with its minus. In the signs test below, the same form
    // in another program's file becomes a deposit.
    QTest::newRow("our own export: amounts as written, zero and minus too")
        << ourExport() << 1
        << QStringList{u"2|2026/12/01|入金|1000|お年玉"_s, u"3|2026/12/01|支払|0|ゼロ"_s,
                       u"4|2026/12/03|支払|-120|返金"_s};
}

void TestCsvImport::layouts()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, headerLine);
    QFETCH(QStringList, rows);
    CsvImportSettings settings;
    const CsvImportRead read = readAsGuessed(bytes, &settings);
    QCOMPARE(read.refusal, CsvRefusal::None);
    QVERIFY(settings.columns.usable());
    // The header's line in the file, as the preview names it.
    const std::optional<QString> text = decodeCsvText(bytes, settings.encoding);
    QVERIFY(text);
    const QList<CsvRecord> records = parseCsvRecords(*text, settings.separator).records;
    QCOMPARE(settings.headerRecord < 0 ? 0 : records.at(settings.headerRecord).line, headerLine);
    QCOMPARE(described(read.rows), rows);
    // These are ordinary statements, so a warning about one of them would be a false alarm, even
    // where two of five rows are left out.
    QVERIFY(csvImportWarnings(read, u"statement.csv").isEmpty());
}

void TestCsvImport::signsAndZeros_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("rows");
    // The payment column's -1980 becomes a deposit of 1980 and the deposit column's -500 a payment
    // of 500. The last two rows keep a pair of zeros apart from a pair of blanks.
    QTest::newRow("a minus in the payment column is a deposit, and back")
        << utf8(u"日付,出金,入金,摘要\n2026/12/01,-1980,,返金\n2026/12/02,,-500,戻し\n"
                "2026/12/03,0,0,ゼロ\n2026/12/04,,,空\n"_s)
        << QStringList{u"2|2026/12/01|入金|1980|返金"_s, u"3|2026/12/02|支払|500|戻し"_s,
                       u"4|zero"_s, u"5|no amount"_s};
    QTest::newRow("a signed 金額 of zero is left out")
        << utf8(u"日付,金額,内容\n2026/12/01,0,振替\n2026/12/02,-300,本\n"_s)
        << QStringList{u"2|zero"_s, u"3|2026/12/02|支払|300|本"_s};
}

void TestCsvImport::signsAndZeros()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, rows);
    QCOMPARE(described(readAsGuessed(bytes).rows), rows);
}

void TestCsvImport::duplicatesAreCounted()
{
    // Two ¥150 coffees on one day in the file, one in the ledger: one is new.
    LedgerTable table;
    // The ledger writes 1,200 and the file 1200. They must still match, so amounts are compared by
    // value and not by their text.
    fill(table, {{u"2026/12/01"_s, u"150"_s, u""_s, u"コーヒー"_s, u"-150"_s},
                 {u"2026/12/02"_s, u"1,200"_s, u""_s, u"本"_s, u"-1350"_s}});
    const QByteArray bytes = utf8(u"日付,出金,入金,摘要\n2026/12/01,150,,コーヒー\n"
                                  "2026/12/01,150,,コーヒー\n2026/12/02,1200,,本\n"
                                  "2026/12/02,,1200,本\n2026/12/03,150,,コーヒー\n"_s);
    CsvImportSettings settings;
    CsvImportRead read = readAsGuessed(bytes, &settings);
    QVERIFY(settings.skipDuplicates);
    // Marking changes the rows in place and takes the matches off the posted count, so five
    // entries less two leave 3. A ledger row is used up by its first match, which is why the
    // second coffee stays.
    markCsvDuplicates(read, table);
    QCOMPARE(described(read.rows),
             (QStringList{u"2|in the ledger"_s, u"3|2026/12/01|支払|150|コーヒー"_s,
                          u"4|in the ledger"_s, u"5|2026/12/02|入金|1200|本"_s,
                          u"6|2026/12/03|支払|150|コーヒー"_s}));
    QCOMPARE(read.posted, 3);
}

void TestCsvImport::openingBalance()
{
    // The balance before the first row, dated the day before it.
    const std::optional<EntryValues> opening = csvOpeningEntry(readAsGuessed(yuchoStatement()));
    // The first row leaves a balance of 1221567 after a payment of 3000, so 1221567 + 3000 =
    // 1224567 was there before it. Its date is 2026/12/01, and the day before falls in November.
    QVERIFY(opening);
    QCOMPARE(dateText(opening->date), u"2026/11/30"_s);
    QVERIFY(opening->income);
    QCOMPARE(opening->amountText, u"1224567"_s);
    QCOMPARE(opening->description, CsvOpeningDescription);
    // Newest first: the first row is the file's last.
    const std::optional<EntryValues> none = csvOpeningEntry(readAsGuessed(mizuhoStatement()));
    // The oldest row deposits 95,000 and leaves 95,000, so 95,000 - 95,000 = 0 and no entry is
    // needed. Taking the first line of the file instead would give 94,500 + 3,000 = 97,500.
    QVERIFY(!none); // the account started at 0 with that row
    const auto sfcard = csvOpeningEntry(readAsGuessed(sfcardHistory()));
    QVERIFY(sfcard);
    // The balance after the first fare is 1822, and 1822 + 178 = 2000. This relies on a plus being
    // read as a payment.
    QCOMPARE(sfcard->amountText, u"2000"_s);
    QVERIFY(sfcard->income);
    // No balance column, nothing offered.
    QVERIFY(!csvOpeningEntry(readAsGuessed(rakutenCardStatement())));
}

void TestCsvImport::leaveOutAndJoin()
{
    CsvImportSettings settings;
    readAsGuessed(moneyForwardHistory(), &settings);
    // Each rule is a column index with the values that leave a row out: 1 in column 8, 振替, and 0
    // in column 0, 計算対象.
    QCOMPARE(settings.leaveOut, (QList<CsvLeaveOut>{{8, {u"1"_s}}, {0, {u"0"_s}}}));
    // The user's own choice: leave out 食費 by 大項目, and 中項目 joined to 内容.
    settings.leaveOut = {{5, {u"食費"_s}}};
    settings.columns.description2 = 6;
    QCOMPARE(
        described(readCsvImport(moneyForwardHistory(), settings).rows),
        (QStringList{u"6|left out by value"_s, u"5|2026/12/05|支払|1200|【立替金】立替　立替金"_s,
                     u"4|2026/12/10|入金|250000|【収入】給与　給与"_s,
                     u"3|2026/12/10|支払|25000|ポコリカード　未分類"_s, u"2|left out by value"_s}));

    readAsGuessed(yuchoStatement(), &settings);
    QCOMPARE(settings.columns.description, 4);
    QCOMPARE(settings.columns.description2, 5);
    QCOMPARE(settings.columns.balance, 6);
    readAsGuessed(sfcardHistory(), &settings);
    QCOMPARE(settings.sign, CsvSign::PlusIsPayment);
    // Changing the sign setting alone turns the fare of 178 from a payment into a deposit. The
    // columns and the amount stay the same.
    settings.sign = CsvSign::PlusIsDeposit;
    QCOMPARE(described(readCsvImport(sfcardHistory(), settings).rows).at(0),
             u"3|2026/12/01|入金|178|入出　渋谷 - 新宿"_s);
}

void TestCsvImport::headerFoundBelowAccountLines()
{
    // Each header line can be chosen; the columns are those of that line.
    const QByteArray bytes = mizuhoStatement();
    CsvImportSettings settings;
    readAsGuessed(bytes, &settings);
    QCOMPARE(settings.headerRecord, 9);
    QCOMPARE(settings.columns,
             (CsvColumns{.date = 1, .payment = 2, .deposit = 3, .description = 5, .balance = 4}));
    // The first line names no column: 明細 inside a title is no header.
    const QList<CsvRecord> records =
        parseCsvRecords(*decodeCsvText(bytes, CsvTextEncoding::Cp932), CsvSeparator::Comma).records;
    // Passing -1 asks for columns without a header. The result has to keep -1 and not go looking
    // for the real header at record 9.
    const CsvImportSettings none = guessCsvColumns(records, -1, settings);
    QCOMPARE(none.headerRecord, -1);
    // The key is the header's cells joined by U+001F, a control character that does not turn up in
    // ordinary cell text, so the borders between cells stay clear.
    QCOMPARE(csvHeaderKey(records, 9),
             u"明細通番\x1f日付\x1fお引出金額\x1fお預入金額\x1f残高\x1fお取引内容"_s);
}

void TestCsvImport::readingStopsAtWhatTheLedgerCanTake()
{
    QByteArray bytes = "日付,支払金額,内訳\n";
    for (int i = 0; i < 100; ++i)
        bytes += "2026/12/01,1,a\n";
    CsvImportSettings settings;
    CsvImportRead read = readAsGuessed(bytes, &settings);
    QCOMPARE(read.rows.size(), 100);
    QVERIFY(!read.stopped);
    // The third argument is how many entries the ledger can still take. A file that fits exactly
    // is read to its end.
    read = readCsvImport(bytes, settings, 100);
    QVERIFY(!read.stopped);
    read = readCsvImport(bytes, settings, 99);
    QVERIFY(!read.stopped); // one row over: read whole, so the message can count it
    QCOMPARE(read.posted, 100);
    // Reading goes one entry past the limit before it stops, so 40 gives 41. With 99 the hundredth
    // entry was that extra one and also the last in the file, so nothing was cut off.
    read = readCsvImport(bytes, settings, 40);
    QVERIFY(read.stopped);
    QCOMPARE(read.posted, 41);
    QCOMPARE(read.rows.size(), 41);
}

void TestCsvImport::warnings_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("fileName");
    QTest::addColumn<QList<int>>("warnings");
    // いつか is no date, so two of the three rows are skipped. The expected lists are exact, and a
    // sample must therefore not set off a second warning by accident.
    QTest::newRow("most rows left out")
        << utf8(u"日付,支払金額,内訳\nいつか,1,a\nいつか,2,b\n2026/12/01,3,c\n"_s) << u"a.csv"_s
        << QList<int>{int(CsvWarning::MostRowsLeftOut)};
    // Five rows share the amount 1, which may mean that a column of counts was taken for the
    // amounts.
    QTest::newRow("every amount the same")
        << utf8(u"日付,入金金額,内訳\n2026/12/01,1,a\n2026/12/02,1,b\n2026/12/03,1,c\n"
                "2026/12/04,1,d\n2026/12/05,1,e\n"_s)
        << u"a.csv"_s << QList<int>{int(CsvWarning::AmountsAllEqual)};
    QTest::newRow("a card's statement read as deposits")
        << utf8(u"日付,入金金額,内訳\n2026/12/01,100,a\n2026/12/02,200,b\n"_s)
        << u"カードご利用明細.csv"_s << QList<int>{int(CsvWarning::CardAllDeposits)};
    // The bytes are those of the row above. The file name alone makes the difference, since
    // deposits without a payment are odd for a card but not for an account.
    QTest::newRow("the same as a bank's") << utf8(u"日付,入金金額,内訳\n2026/12/01,100,a\n"
                                                  "2026/12/02,200,b\n"_s)
                                          << u"入出金明細.csv"_s << QList<int>{};
}

void TestCsvImport::warnings()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, fileName);
    QFETCH(QList<int>, warnings);
    QList<int> got;
    // The warnings are collected as ints because the enum has no metatype declared here for use in
    // a test column.
    for (const CsvWarning w : csvImportWarnings(readAsGuessed(bytes), fileName))
        got.append(int(w));
    QCOMPARE(got, warnings);
}

void TestCsvImport::records_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("records"); // "line:cell|cell|..."

    QTest::newRow("plain") << u"a,b,c\r\nd,e,f\r\n"_s << QStringList{u"1:a|b|c"_s, u"2:d|e|f"_s};
    // Two separators make three empty cells, which the join shows as "||". A line of separators is
    // a record, unlike a blank line.
    QTest::newRow("empty cells and no last line end")
        << u",,\nx"_s << QStringList{u"1:||"_s, u"2:x"_s};
    QTest::newRow("quoted as written") << u"\"a,b\",\"\",c"_s << QStringList{u"1:a,b||c"_s};
    // The second cell is six quotes: the outer two enclose it and the four inside are two doubled
    // ones, which leaves "" as its text.
    QTest::newRow("doubled quotes undone")
        << u"\"say \"\"hi\"\"\",\"\"\"\"\"\",x"_s << QStringList{u"1:say \"hi\"|\"\"|x"_s};
    QTest::newRow("text after the closing quote is kept")
        << u"\"ab\"cd,\"e\"\"f\"g\n"_s << QStringList{u"1:abcd|e\"fg"_s};
    QTest::newRow("line ends inside quotes count as lines")
        << u"\"1\n2\r\n3\r4\",x\ny\n"_s << QStringList{u"1:1\n2\r\n3\r4|x"_s, u"5:y"_s};
    QTest::newRow("blank lines are no records")
        << u"\n  \na\n\n\"\"\nb\n"_s << QStringList{u"3:a"_s, u"6:b"_s};
    QTest::newRow("a quote inside an unquoted cell stays")
        << u"a\"b,c\n"_s << QStringList{u"1:a\"b|c"_s};
    QTest::newRow("CR alone ends a line") << u"a\rb\r"_s << QStringList{u"1:a"_s, u"2:b"_s};
}

// The records as the field reader gives them as views and as CsvRecord.
void TestCsvImport::records()
{
    QFETCH(QString, text);
    QFETCH(QStringList, records);
    QStringList viewed;
    CsvFieldReader fields(text, CsvSeparator::Comma);
    while (fields.next()) {
        QStringList cells;
        for (qsizetype i = 0; i < fields.size(); ++i)
            cells.append(fields.at(i).toString());
        // Reading one cell past the end has to give an empty view, so a short record can be read
        // for a column it does not have.
        QCOMPARE(fields.at(fields.size()), QStringView());
        viewed.append(QString::number(fields.line()) + u':' + cells.join(u'|'));
    }
    // The loop ends when next() gives false, and the status then shows whether the text was read
    // to its end without an error.
    QCOMPARE(fields.status(), CsvRecords::Status::Ok);
    QCOMPARE(viewed, records);
    QStringList parsed;
    // The loop runs over a data member of the returned temporary, which keeps that temporary alive
    // until the loop ends. A getter returning a reference would not do so before C++23.
    for (const CsvRecord &r : parseCsvRecords(text, CsvSeparator::Comma).records)
        parsed.append(QString::number(r.line) + u':' + r.cells.join(u'|'));
    QCOMPARE(parsed, records);
}

// A control byte is found wherever it stands among eight-byte words, and
// text bytes, line ends, tabs and the old end-of-file mark are not one.
void TestCsvImport::binaryAnywhere()
{
    const QByteArray text = u"日付,内訳\t\r\n2026/12/01,ジュース\f\x1a"_s.toUtf8();
    // The clean text is checked first. If one of its own bytes counted as binary, the inserted
    // ones below would prove nothing.
    QVERIFY(!looksBinary(text));
    // The bound includes the size itself, so the byte is also tried after the last one. The 41
    // bytes of text are more than five words of eight, so the byte lands at each offset in a word
    // and in the rest behind the last full word.
    for (qsizetype at = 0; at <= text.size(); ++at) {
        for (const char bad : {'\0', '\x01', '\x1b', '\x1f', '\x7f'}) {
            QByteArray bytes = text;
            bytes.insert(at, bad);
            // The message names the byte and its position, since one test function covers the
            // whole double loop.
            QVERIFY2(looksBinary(bytes), qPrintable(u"byte %1 at %2"_s.arg(int(bad)).arg(at)));
        }
    }
}

// No application object is created, as the tests use neither an event loop nor windows. The
// include below brings in the meta-object code, which a Q_OBJECT class defined in a .cpp file
// needs.
QTEST_APPLESS_MAIN(TestCsvImport)
#include "tst_csv_import.moc"
