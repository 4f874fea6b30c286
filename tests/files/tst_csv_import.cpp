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

Q_DECLARE_METATYPE(CsvTextEncoding)
Q_DECLARE_METATYPE(CsvSeparator)
Q_DECLARE_METATYPE(CsvRefusal)

namespace {

QByteArray utf8(const QString &s) { return s.toUtf8(); }
QByteArray bom(const QString &s) { return "\xEF\xBB\xBF" + s.toUtf8(); }
QByteArray sjis(const QString &s)
{
    const QByteArray b = cp932::encode(s);
    Q_ASSERT(!b.isNull());
    return b;
}

const char *reasonName(CsvSkipReason r)
{
    switch (r) {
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
    for (const CsvRow &r : rows) {
        if (r.entry)
            out.append(u"%1|%2|%3|%4|%5"_s.arg(r.line).arg(
                dateText(r.entry->date), r.entry->income ? u"入金"_s : u"支払"_s,
                r.entry->amountText, r.entry->description));
        else
            out.append(u"%1|%2"_s.arg(r.line).arg(QString::fromLatin1(reasonName(r.reason))));
    }
    return out;
}

void fill(LedgerTable &t, const QList<QStringList> &rows)
{
    setUpLedgerTable(t);
    samples::appendRows(t, rows);
}

} // namespace

class TestCsvImport : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void files_data();
    void files();
    void amounts_data();
    void amounts();
    void ourExportReadsBack_data();
    void ourExportReadsBack();
    void refusals_data();
    void refusals();
    void fileBounds();
    void chosenSettingsOverrideTheGuess();
};

void TestCsvImport::files_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<CsvTextEncoding>("encoding");
    QTest::addColumn<CsvSeparator>("separator");
    QTest::addColumn<bool>("header");
    QTest::addColumn<QStringList>("rows");

    const QString ours = u"日付,支払金額,入金金額,内訳,差引残高\r\n"
                         "2026/12/01,,1000,お年玉,1000\r\n"
                         "2026/12/03,350,,ノート,650\r\n"_s;
    const QStringList oursRows{u"2|2026/12/01|入金|1000|お年玉"_s,
                               u"3|2026/12/03|支払|350|ノート"_s};
    QTest::newRow("UTF-8 with BOM, commas")
        << bom(ours) << CsvTextEncoding::Utf8 << CsvSeparator::Comma << true << oursRows;
    QTest::newRow("UTF-8 without BOM, commas")
        << utf8(ours) << CsvTextEncoding::Utf8 << CsvSeparator::Comma << true << oursRows;
    QTest::newRow("CP932, commas")
        << sjis(ours) << CsvTextEncoding::Cp932 << CsvSeparator::Comma << true << oursRows;
    QString semicolons = ours;
    semicolons.replace(u',', u';');
    QTest::newRow("semicolons, LF")
        << utf8(semicolons.replace(u"\r\n"_s, u"\n"_s)) << CsvTextEncoding::Utf8
        << CsvSeparator::Semicolon << true << oursRows;
    QString tabs = ours;
    tabs.replace(u',', u'\t');
    QTest::newRow("CP932, tabs, CR")
        << sjis(tabs.replace(u"\r\n"_s, u"\r"_s)) << CsvTextEncoding::Cp932 << CsvSeparator::Tab
        << true << oursRows;

    QTest::newRow("quoting: separators, line ends and quotes in cells")
        << utf8(u"日付,支払金額,入金金額,内訳\r\n"
                "\"2026/12/01\",\"1,500\",,\"ノート, 鉛筆\"\r\n"
                "2026/12/02,120,,\"二行の\r\n内訳と \"\"引用\"\"\"\r\n"
                "2026/12/03,80,,最後\r\n"_s)
        << CsvTextEncoding::Utf8 << CsvSeparator::Comma << true
        << QStringList{u"2|2026/12/01|支払|1,500|ノート, 鉛筆"_s,
                       u"3|2026/12/02|支払|120|二行の\r\n内訳と \"引用\""_s,
                       u"5|2026/12/03|支払|80|最後"_s};

    QTest::newRow("every date form")
        << utf8(u"日付,内訳,支払金額,入金金額\n"
                "2026/12/20,a,1,\n2026-12-20,b,1,\n2026/1/5,c,1,\n20261220,d,1,\n"
                "2026年12月20日,e,1,\n令和8年12月20日,f,1,\nR8.12.20,g,1,\n"
                "２０２６／１２／２０,h,1,\n"_s)
        << CsvTextEncoding::Utf8 << CsvSeparator::Comma << true
        << QStringList{u"2|2026/12/20|支払|1|a"_s, u"3|2026/12/20|支払|1|b"_s,
                       u"4|2026/01/05|支払|1|c"_s, u"5|2026/12/20|支払|1|d"_s,
                       u"6|2026/12/20|支払|1|e"_s, u"7|2026/12/20|支払|1|f"_s,
                       u"8|2026/12/20|支払|1|g"_s, u"9|2026/12/20|支払|1|h"_s};

    QTest::newRow("bank, CP932: お支払金額 and お預り金額, zero is the other side")
        << sjis(u"取引日,摘要,お支払金額,お預り金額,差引残高\r\n"
                "2026/12/01,ｶ-ﾄﾞ,\"3,000\",0,\"97,000\"\r\n"
                "2026/12/05,給与,0,\"250,000\",\"347,000\"\r\n"
                "2026/12/06,振替,,,\"347,000\"\r\n"
                "2026/12/07,誤り,100,200,\"347,100\"\r\n"
                "12月8日,日付なし,100,,0\r\n"
                "2026/12/09,手数料,¥110,,0\r\n"_s)
        << CsvTextEncoding::Cp932 << CsvSeparator::Comma << true
        << QStringList{u"2|2026/12/01|支払|3,000|ｶ-ﾄﾞ"_s,
                       u"3|2026/12/05|入金|250,000|給与"_s,
                       u"4|no amount"_s,
                       u"5|both amounts"_s,
                       u"6|not a date"_s,
                       u"7|2026/12/09|支払|110|手数料"_s};
    QTest::newRow("bank: 出金 入金 摘要, amounts with 円 and ￥")
        << utf8(u"年月日,出金,入金,摘要,残高\n"
                "R8.12.1,\"1,200円\",,電気,0\n"
                "R8.12.2,,￥５，０００,おこづかい,0\n"
                "R8.12.3,abc,,壊れた金額,0\n"_s)
        << CsvTextEncoding::Utf8 << CsvSeparator::Comma << true
        << QStringList{u"2|2026/12/01|支払|1,200|電気"_s, u"3|2026/12/02|入金|5,000|おこづかい"_s,
                       u"4|not an amount"_s};
    QTest::newRow("one signed amount column")
        << utf8(u"日付,内容,金額\n2026/12/01,給料,\"+10,000\"\n2026/12/02,本,\"−1,500\"\n"
                "2026/12/03,切手,-84\n2026/12/04,返金,▲30\n2026/12/05,なし,\n"_s)
        << CsvTextEncoding::Utf8 << CsvSeparator::Comma << true
        << QStringList{u"2|2026/12/01|入金|10,000|給料"_s, u"3|2026/12/02|支払|1,500|本"_s,
                       u"4|2026/12/03|支払|84|切手"_s, u"5|2026/12/04|支払|30|返金"_s,
                       u"6|no amount"_s};
    QTest::newRow("no header: columns from the content")
        << utf8(u"2026/12/01,ジュース,120,\n2026/12/02,おこづかい,,1000\n"_s)
        << CsvTextEncoding::Utf8 << CsvSeparator::Comma << false
        << QStringList{u"1|2026/12/01|支払|120|ジュース"_s, u"2|2026/12/02|入金|1000|おこづかい"_s};
    QTest::newRow("no header, one amount column")
        << utf8(u"20261201\t本\t-500\n20261202\t返品\t500\n"_s) << CsvTextEncoding::Utf8
        << CsvSeparator::Tab << false
        << QStringList{u"1|2026/12/01|支払|500|本"_s, u"2|2026/12/02|入金|500|返品"_s};
    QTest::newRow("a formula guard from our export goes, other quotes stay")
        << utf8(u"日付,支払金額,入金金額,内訳,差引残高\r\n"
                "2026/12/01,1,,'=1+1,-1\r\n2026/12/02,1,,'@SUM(1),-2\r\n"
                "2026/12/03,1,,'-x,-3\r\n2026/12/04,1,,'quoted',-4\r\n"
                "2026/12/05,1,,''=1,-5\r\n"_s)
        << CsvTextEncoding::Utf8 << CsvSeparator::Comma << true
        << QStringList{u"2|2026/12/01|支払|1|=1+1"_s, u"3|2026/12/02|支払|1|@SUM(1)"_s,
                       u"4|2026/12/03|支払|1|-x"_s, u"5|2026/12/04|支払|1|'quoted'"_s,
                       u"6|2026/12/05|支払|1|'=1"_s};
    QTest::newRow("blank lines are no rows")
        << utf8(u"日付,支払金額,内訳\n\n2026/12/01,1,a\n\n\n2026/12/02,2,b\n\n"_s)
        << CsvTextEncoding::Utf8 << CsvSeparator::Comma << true
        << QStringList{u"3|2026/12/01|支払|1|a"_s, u"6|2026/12/02|支払|2|b"_s};
}

void TestCsvImport::files()
{
    QFETCH(QByteArray, bytes);
    QFETCH(CsvTextEncoding, encoding);
    QFETCH(CsvSeparator, separator);
    QFETCH(bool, header);
    QFETCH(QStringList, rows);
    const CsvImportGuess guess = guessCsvImport(bytes);
    QCOMPARE(guess.refusal, CsvRefusal::None);
    QCOMPARE(guess.settings.encoding, encoding);
    QCOMPARE(guess.settings.separator, separator);
    QCOMPARE(guess.settings.header, header);
    QVERIFY(guess.settings.columns.usable());
    const CsvImportRead read = readCsvImport(bytes, guess.settings);
    QCOMPARE(read.refusal, CsvRefusal::None);
    QCOMPARE(described(read.rows), rows);
}

void TestCsvImport::amounts_data()
{
    QTest::addColumn<QString>("cell");
    QTest::addColumn<QString>("amount"); // empty: not an amount
    QTest::newRow("plain") << u"1500"_s << u"1500"_s;
    QTest::newRow("separators stay as written") << u"1,500"_s << u"1,500"_s;
    QTest::newRow("decimals") << u"12.5"_s << u"12.5"_s;
    QTest::newRow("blanks around") << u" 1500 "_s << u"1500"_s;
    QTest::newRow("yen mark") << u"¥1,500"_s << u"1,500"_s;
    QTest::newRow("full-width yen mark") << u"￥1,500"_s << u"1,500"_s;
    QTest::newRow("backslash of CP932") << u"\\1,500"_s << u"1,500"_s;
    QTest::newRow("trailing 円") << u"1,500円"_s << u"1,500"_s;
    QTest::newRow("full-width digits") << u"１，５００"_s << u"1,500"_s;
    QTest::newRow("minus sign") << u"−1,500"_s << u"-1,500"_s;
    QTest::newRow("full-width minus") << u"－１５００"_s << u"-1500"_s;
    QTest::newRow("hyphen minus") << u"-1500"_s << u"-1500"_s;
    QTest::newRow("minus before yen") << u"-¥1,500"_s << u"-1,500"_s;
    QTest::newRow("yen before minus") << u"¥-1,500"_s << u"-1,500"_s;
    QTest::newRow("triangle") << u"▲500"_s << u"-500"_s;
    QTest::newRow("full-width blank and 円") << u"　１２０円　"_s << u"120"_s;
    QTest::newRow("two signs") << u"--5"_s << QString();
    QTest::newRow("words") << u"なし"_s << QString();
    QTest::newRow("yen alone") << u"¥"_s << QString();
    QTest::newRow("exponent") << u"1e5"_s << QString();
}

void TestCsvImport::amounts()
{
    QFETCH(QString, cell);
    QFETCH(QString, amount);
    const std::optional<QString> read = csvAmountCell(cell);
    QCOMPARE(read.value_or(QString()), amount);
}

void TestCsvImport::ourExportReadsBack_data()
{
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
    QVERIFY(encodeLedgerCsv(table, static_cast<CsvEncoding>(encoding), bytes).ok());
    const CsvImportGuess guess = guessCsvImport(bytes);
    QCOMPARE(guess.refusal, CsvRefusal::None);
    QVERIFY(guess.settings.header);
    QCOMPARE(guess.settings.columns, (CsvColumns{0, 1, 2, -1, 3}));
    const CsvImportRead read = readCsvImport(bytes, guess.settings);
    QCOMPARE(read.rows.size(), rows.size());
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const CsvRow &r = read.rows.at(i);
        QVERIFY(r.entry);
        QCOMPARE(dateText(r.entry->date), rows.at(i).at(ColDate));
        const bool income = !rows.at(i).at(ColDeposit).isEmpty();
        QCOMPARE(r.entry->income, income);
        QCOMPARE(r.entry->amountText, rows.at(i).at(income ? ColDeposit : ColPayment));
        QCOMPARE(r.entry->description, rows.at(i).at(ColDetail));
    }
}

void TestCsvImport::refusals_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<CsvRefusal>("refusal");
    QTest::addColumn<int>("line");
    QTest::newRow("empty") << QByteArray() << CsvRefusal::Empty << 0;
    QTest::newRow("a byte-order mark and blank lines")
        << QByteArray("\xEF\xBB\xBF\r\n \r\n") << CsvRefusal::Empty << 0;
    QTest::newRow("binary") << QByteArray("\x89PNG\r\n\x1A\n\0\0\0\rIHDR", 16) << CsvRefusal::Binary
                            << 0;
    QTest::newRow("UTF-16") << QByteArray("\xFF\xFE\x65\x65\x2C\x00", 6) << CsvRefusal::Binary << 0;
    QTest::newRow("neither UTF-8 nor CP932")
        << QByteArray("2026/12/01,1,\x82\xFF\xFD\r\n") << CsvRefusal::NoEncoding << 0;
    QTest::newRow("prose") << utf8(u"これは表ではありません。\nただの文章です。\n"_s)
                           << CsvRefusal::NotCsv << 0;
    QTest::newRow("a quote never closed")
        << utf8(u"日付,支払金額,内訳\n2026/12/01,1,a\n2026/12/02,2,\"b\n2026/12/03,3,c\n"_s)
        << CsvRefusal::UnclosedQuote << 3;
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
    f.close();
    CsvFileRead read = readCsvFile(path);
    QVERIFY(read.ok());
    QCOMPARE(read.bytes, head);

    // 100 MB (sparse, so the test is quick): refused from its size.
    QVERIFY(f.resize(100 * 1000 * 1000));
    read = readCsvFile(path);
    QCOMPARE(read.status, CsvFileRead::Status::TooLarge);
    QCOMPARE(read.size, 100 * 1000 * 1000);
    QVERIFY(read.bytes.isEmpty());
    // Exactly at the bound it is read.
    QVERIFY(f.resize(MaxCsvFileBytes));
    QCOMPARE(readCsvFile(path).bytes.size(), MaxCsvFileBytes);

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
    settings.columns = CsvColumns{0, 2, -1, -1, 1};
    QCOMPARE(described(readCsvImport(bytes, settings).rows),
             QStringList{u"1|2026/12/01|支払|120|ジュース"_s});
    settings.header = true;
    QVERIFY(readCsvImport(bytes, settings).rows.isEmpty());
    settings.header = false;
    settings.columns = CsvColumns{0, -1, 2, -1, 1};
    QCOMPARE(described(readCsvImport(bytes, settings).rows),
             QStringList{u"1|2026/12/01|入金|120|ジュース"_s});
    // The wrong separator reads one column: no date there.
    settings.separator = CsvSeparator::Comma;
    QCOMPARE(described(readCsvImport(bytes, settings).rows), QStringList{u"1|not a date"_s});
    // Bytes that are not CP932.
    settings.encoding = CsvTextEncoding::Cp932;
    QCOMPARE(readCsvImport(QByteArray("2026/12/01;\xFF;1\n"), settings).refusal,
             CsvRefusal::NoEncoding);
}

QTEST_APPLESS_MAIN(TestCsvImport)
#include "tst_csv_import.moc"
