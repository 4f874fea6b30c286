// ﾌｧｲﾙ > CSVから読み込む against the scripted window: what is posted and where,
// the one undo step, the report of rows left out, our own export read back
// and saved byte for byte, and every refusal leaving the ledger as it was.
#include "commands/category_list.h"
#include "commands/csv_export.h"
#include "commands/csv_import.h"
#include "commands/entry_commands.h"
#include "commands/mdl_edit.h"
#include "commands/messages.h"
#include "files/cp932.h"
#include "files/ledger_csv.h"
#include "files/ledger_file.h"
#include "ledger/balances.h"
#include "ledger/posting.h"

#include "fake_window.h"
#include "ledger_samples.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtTest>

using namespace pokori;
using namespace Qt::StringLiterals;

using Rows = QList<QStringList>;

namespace {

// Running balances 1000 and 1000 - 300 = 700, with a gap between the two dates for an imported row
// to fall into. The refusal tests compare with these rows to show that nothing changed.
const Rows existing{{u"2026/12/01"_s, u""_s, u"1000"_s, u"おこづかい"_s, u"1000"_s},
                    {u"2026/12/10"_s, u"300"_s, u""_s, u"本"_s, u"700"_s}};

// A bank's statement as it downloads: CP932, its own column names, amounts
// with separators, zero on the other side, a balance column, a row the bank
// marks as a note without a date.
QByteArray bankStatement()
{
    return cp932::encode(u"取引日,摘要,お支払金額,お預り金額,差引残高\r\n"
                         "2026/12/15,ｶ-ﾄﾞ ｼﾖｳ,\"1,200\",0,\"98,800\"\r\n"
                         "2026/12/05,ｷﾕｳﾖ,0,\"5,000\",\"100,000\"\r\n"
                         "繰越,,,,\"100,000\"\r\n"
                         "2026/12/10,ﾃｽｳﾘﾖｳ,110,,\"98,690\"\r\n"
                         "2026/12/20,ﾌﾘｶｴ,100,200,0\r\n"_s);
}

// A ゆうちょ-style statement: account lines before the header, 受入 and 払出
// in two columns, 詳細１ and 詳細２, the balance 現在（貸付）高.
QByteArray yuchoStatement()
{
    return cp932::encode(u"お客さま口座情報\r\n"
                         "お客さま口座番号：01234-5-6789012\r\n"
                         "現在高：1224567円\r\n"
                         "取引日,入出金明細ＩＤ,受入金額（円）,払出金額（円）,詳細１,詳細２,"
                         "現在（貸付）高\r\n"
                         "20261201,0000001,,3000,カード,ＡＴＭ,1221567\r\n"
                         "20261203,0000002,50000,,振込,ﾎﾟｺﾘｼｮｳｼﾞ,1271567\r\n"
                         "20261205,0000003,,47000,自動払込,ﾃﾞﾝｷﾘｮｳ,1224567\r\n"_s);
}

} // namespace

// A test queues the answers to the dialogs in a FakeWindow, runs the command, and then looks at
// the rows, the undo stack, the messages and the previews the window recorded. A path is queued
// for each time the command is to get a file; the preview is accepted as guessed unless csvPreview
// or csvPreviewRead says otherwise.
class TestCsvImportCommand : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void postsInDateOrderAsOneUndoStep();
    void reportsEveryRowLeftOut();
    void ourExportReadsBackByteForByte_data();
    void ourExportReadsBackByteForByte();
    void refusedFilesChangeNothing_data();
    void refusedFilesChangeNothing();
    void cancelChangesNothing();
    void fullLedgerIsRefusedBeforeAnything();
    void overflowIsRefusedBeforeAnything();
    void previewChoiceIsWhatIsRead();
    void importedTwiceAddsNothing();
    void openingBalanceOnlyWhenAsked();
    void stopsReadingAtWhatTheLedgerCanTake();
    void thePreviewsReadIsPosted();
    void newCategoriesJoinTheList();
    void categoryColumnReadsBackByteForByte_data();
    void categoryColumnReadsBackByteForByte();

private:
    QString write(const QString &name, const QByteArray &bytes)
    {
        const QString path = dir.filePath(name);
        // The write stays outside Q_ASSERT, because a build without assertions does not evaluate
        // what is in it; ok would then be unused, hence the attribute.
        [[maybe_unused]] const bool ok = samples::writeFile(path, bytes);
        Q_ASSERT(ok);
        return path;
    }

    // One folder for the whole run: tests use the same names, such as bank.csv, and each writes
    // its file again before reading it.
    QTemporaryDir dir;
};

void TestCsvImportCommand::init() { QVERIFY(dir.isValid()); }

void TestCsvImportCommand::postsInDateOrderAsOneUndoStep()
{
    FakeWindow w;
    w.setRows(existing);
    const QString path = write(u"bank.csv"_s, bankStatement());
    w.csvImportAnswers.push_back(path);
    csvImportCommand(w);

    QCOMPARE(w.csvPreviews.size(), 1);
    QCOMPARE(w.csvPreviews.at(0).path, path);
    QCOMPARE(w.csvPreviews.at(0).guess.encoding, CsvTextEncoding::Cp932);
    // Worked through: 1000 + 5000 = 6000, then 6000 - 300 = 5700 for the entry that was there,
    // 5700 - 110 = 5590 and 5590 - 1200 = 4390. The imported row of 12/10 goes after the ledger's
    // own of that day, amounts keep the separators they came with, and a zero on the other side
    // becomes an empty cell.
    const Rows expected{{u"2026/12/01"_s, u""_s, u"1000"_s, u"おこづかい"_s, u"1000"_s},
                        {u"2026/12/05"_s, u""_s, u"5,000"_s, u"ｷﾕｳﾖ"_s, u"6000"_s},
                        {u"2026/12/10"_s, u"300"_s, u""_s, u"本"_s, u"5700"_s},
                        {u"2026/12/10"_s, u"110"_s, u""_s, u"ﾃｽｳﾘﾖｳ"_s, u"5590"_s},
                        {u"2026/12/15"_s, u"1,200"_s, u""_s, u"ｶ-ﾄﾞ ｼﾖｳ"_s, u"4390"_s}};
    QCOMPARE(w.rows(), expected);
    // The entries are the ledger's now, not yet in a file.
    QVERIFY(!w.undoStack().isClean());
    QCOMPARE(w.undoStack().count(), 1);
    QCOMPARE(w.undoStack().undoText(), u"読み込み (3行)"_s);

    undoCommand(w);
    QCOMPARE(w.rows(), existing);
    QVERIFY(w.undoStack().isClean());
    redoCommand(w);
    QCOMPARE(w.rows(), expected);
    // An Add after it is a step of its own, and the import's undo still
    // gives the ledger back as it was.
    w.dialogScript.push_back(
        [](const auto &) { return samples::entry(u"2026/12/31"_s, false, u"1"_s, u"最後"_s); });
    addCommand(w);
    undoCommand(w);
    undoCommand(w);
    QCOMPARE(w.rows(), existing);
}

void TestCsvImportCommand::reportsEveryRowLeftOut()
{
    FakeWindow w;
    const QString path = write(u"bank.csv"_s, bankStatement());
    w.csvImportAnswers.push_back(path);
    csvImportCommand(w);
    QCOMPARE(w.messages.size(), 1);
    const FakeWindow::Message &m = w.messages.at(0);
    QCOMPARE(m.title, u"CSVから読み込む"_s);
    QCOMPARE(m.icon, MessageIcon::Warning);
    QCOMPARE(m.text, u"CSVファイル「%1」から 3 行を読み込みました。\n\n"
                     "次の 2 行は読み込みませんでした（行はファイルの行番号です）:\n"
                     "4 行目: 日付「繰越」が日付として読めません\n"
                     "6 行目: 支払金額と入金金額の両方に金額があります"_s.arg(path));

    // A file with nothing to read says so and posts nothing.
    FakeWindow v;
    v.csvImportAnswers.push_back(
        write(u"none.csv"_s, "日付,支払金額,内訳\n2026/13/01,1,a\n2026/12/01,,b\n"));
    csvImportCommand(v);
    QCOMPARE(v.rows(), Rows{});
    QCOMPARE(v.undoStack().count(), 0);
    QCOMPARE(v.messages.size(), 1);
    QVERIFY(v.messages.at(0).text.contains(u"2 行目: 日付「2026/13/01」が日付として読めません\n"
                                           "3 行目: 金額がありません"_s));
    QVERIFY(v.messages.at(0).text.endsWith(msg::ImportNothingToRead));

    // A long list names the first twenty and counts the rest.
    QByteArray many = "日付,支払金額,内訳\n";
    for (int i = 0; i < 25; ++i)
        many += "いつか,1,a\n";
    many += "2026/12/01,1,a\n";
    FakeWindow u;
    u.csvImportAnswers.push_back(write(u"many.csv"_s, many));
    csvImportCommand(u);
    QCOMPARE(u.rows().size(), 1);
    const QString text = u.messages.at(0).text;
    QVERIFY(text.contains(u"21 行目: "_s));
    QVERIFY(!text.contains(u"22 行目: "_s));
    QVERIFY(text.endsWith(u"ほかに 5 行"_s));
}

void TestCsvImportCommand::ourExportReadsBackByteForByte_data()
{
    QTest::addColumn<int>("encoding");
    QTest::newRow("UTF-8 with BOM") << static_cast<int>(CsvEncoding::Utf8WithBom);
    QTest::newRow("CP932") << static_cast<int>(CsvEncoding::Cp932);
}

void TestCsvImportCommand::ourExportReadsBackByteForByte()
{
    QFETCH(int, encoding);
    // The example ledger, and one that the program wrote after posting
    // entries of one day, decimals, a comma and quotes in descriptions.
    FakeWindow made;
    // Each entry has something that a trip through CSV could lose: a comma that needs quoting, a
    // decimal amount, an amount of 0 that is not the same as no amount, text that looks like a
    // formula, a leading quote, a negative amount and a trailing tab. The last one is posted out
    // of date order.
    for (const EntryValues &e :
         {samples::entry(u"2026/12/01"_s, true, u"10000"_s, u"給料, 12月"_s),
          samples::entry(u"2026/12/01"_s, false, u"350.5"_s, u"ノート「A4」"_s),
          samples::entry(u"2026/12/01"_s, false, u"0"_s, u"=SUM(A1)"_s),
          samples::entry(u"2026/12/02"_s, false, u"5"_s, u"'@x"_s),
          samples::entry(u"2026/11/30"_s, false, u"-20"_s, u"返金\t"_s)})
        QCOMPARE(PostEntry(made.table(), e), EditResult::Done);
    const QString madePath = dir.filePath(u"made.m&m"_s);
    QVERIFY(WriteLedgerRecords(made.table(), madePath).ok());

    // The same round for both files: open, export, import into an empty ledger, save, compare with
    // the original. Equal bytes mean that amounts, the order within a day and the balances all
    // came through the CSV.
    for (const QString &original : {QStringLiteral(POKORI_FIXTURES "/example.m&m"), madePath}) {
        FakeWindow from;
        mdlEdit::openFileCommand(from, original);
        QCOMPARE(from.messages.size(), 0);
        const QString csv = dir.filePath(u"export.csv"_s);
        QVERIFY(writeLedgerCsv(from.table(), csv, static_cast<CsvEncoding>(encoding)).ok());

        FakeWindow to;
        to.csvImportAnswers.push_back(csv);
        csvImportCommand(to);
        const QString saved = dir.filePath(QFileInfo(original).baseName() + u"_saved.m&m"_s);
        to.saveAnswers.push_back(saved);
        mdlEdit::saveAsCommand(to);
        QCOMPARE(samples::readAll(saved), samples::readAll(original));
    }
}

void TestCsvImportCommand::refusedFilesChangeNothing_data()
{
    QTest::addColumn<QByteArray>("bytes"); // empty with size: a sparse file of that size
    QTest::addColumn<qint64>("sparseSize");
    QTest::addColumn<QString>("reason");
    QTest::newRow("empty") << QByteArray() << qint64(0) << msg::ImportEmpty;
    // The length is given because the bytes include zeros, where the constructor would otherwise
    // take the text to end.
    QTest::newRow("binary") << QByteArray("PK\x03\x04\0\0\x14\0", 8) << qint64(0)
                            << msg::ImportBinary;
    // 0x82 cannot begin a character in UTF-8, and in CP932 it begins a pair that 0xFF cannot end,
    // so neither encoding reads the line.
    QTest::newRow("no encoding fits")
        << QByteArray("2026/12/01,\x82\xFF,1\n") << qint64(0) << msg::ImportNoEncoding;
    QTest::newRow("not a CSV") << QByteArray("just words\nand more words\n") << qint64(0)
                               << msg::ImportNotCsv;
    // 100000000 bytes are 95.4 times 1024 x 1024, and the message rounds up to 96; 64 is the limit
    // it names.
    QTest::newRow("100 MB") << QByteArray() << qint64(100) * 1000 * 1000
                            << msg::ImportTooLarge.arg(u"96"_s, u"64"_s);
    QTest::newRow("a cell of 10 MB")
        << (QByteArray("2026/12/01,1,") + QByteArray(10 * 1000 * 1000, 'a') + "\n") << qint64(0)
        << msg::ImportCellTooLong.arg(1).arg(MaxCsvCellChars);
    QTest::newRow("a quote never closed") << QByteArray("2026/12/01,1,a\n2026/12/02,1,\"b\n")
                                          << qint64(0) << msg::ImportUnclosedQuote.arg(2);
}

void TestCsvImportCommand::refusedFilesChangeNothing()
{
    QFETCH(QByteArray, bytes);
    QFETCH(qint64, sparseSize);
    QFETCH(QString, reason);
    FakeWindow w;
    w.setRows(existing);
    const QString path = write(u"bad.csv"_s, bytes);
    if (sparseSize > 0)
        QVERIFY(QFile(path).resize(sparseSize));
    w.csvImportAnswers.push_back(path);
    csvImportCommand(w);
    QCOMPARE(w.rows(), existing);
    QCOMPARE(w.undoStack().count(), 0);
    // The refusal has to come before the preview, so the user is not asked to choose columns of a
    // file that cannot be read.
    QVERIFY(w.csvPreviews.isEmpty());
    QCOMPARE(w.messages.size(), 1);
    QCOMPARE(w.messages.at(0).title, msg::ErrorTitle);
    QCOMPARE(w.messages.at(0).text, msg::ImportRefused.arg(path, reason));
}

void TestCsvImportCommand::cancelChangesNothing()
{
    FakeWindow w;
    w.setRows(existing);
    csvImportCommand(w); // the file dialog cancelled
    // With no answer queued the file dialog counts as cancelled; the counter shows that it was
    // opened all the same.
    QCOMPARE(w.csvImportDialogs, 1);
    w.csvImportAnswers.push_back(write(u"bank.csv"_s, bankStatement()));
    w.csvPreview = [](const CsvImportSettings &) { return std::nullopt; };
    csvImportCommand(w);
    QCOMPARE(w.csvPreviews.size(), 1);
    QCOMPARE(w.rows(), existing);
    QCOMPARE(w.undoStack().count(), 0);
    QVERIFY(w.messages.isEmpty());

    // A folder is no CSV file.
    w.csvImportAnswers.push_back(dir.path());
    csvImportCommand(w);
    QCOMPARE(w.messages.size(), 1);
    QCOMPARE(w.messages.at(0).text, msg::ImportRefused.arg(dir.path(), msg::ImportNotRegularFile));
    QCOMPARE(w.rows(), existing);
}

void TestCsvImportCommand::fullLedgerIsRefusedBeforeAnything()
{
    FakeWindow w;
    // Two places are free and the file brings three entries, so the total in the message is
    // MaxDataRows - 2 + 3 = MaxDataRows + 1. The refusal is for the import as a whole: the two
    // that would fit are not posted.
    w.table().appendRows(QList<std::array<QString, 5>>(
        MaxDataRows - 2, {u"2004/04/01"_s, u"1"_s, QString(), u"x"_s, QString()}));
    RecomputeBalances(w.table(), w.table().Rows() - 1);
    const Rows before = w.rows();
    w.csvImportAnswers.push_back(write(u"bank.csv"_s, bankStatement()));
    csvImportCommand(w);
    QCOMPARE(w.messages.size(), 1);
    QCOMPARE(w.messages.at(0).text,
             msg::ImportTooMany.arg(MaxDataRows - 2).arg(3).arg(MaxDataRows + 1));
    QCOMPARE(w.rows(), before);
    QCOMPARE(w.undoStack().count(), 0);

    // A full ledger is refused as Add refuses it, before the file dialog.
    w.table().appendRows(
        QList<std::array<QString, 5>>(2, {u"2004/04/01"_s, u"1"_s, QString(), u"x"_s, QString()}));
    csvImportCommand(w);
    QCOMPARE(w.messages.size(), 2);
    QCOMPARE(w.messages.at(1).text, msg::LedgerFull);
    // Still 1 from the first import: with no place left, the command stops before it asks for a
    // file.
    QCOMPARE(w.csvImportDialogs, 1);
}

void TestCsvImportCommand::overflowIsRefusedBeforeAnything()
{
    FakeWindow w;
    w.setRows(existing);
    // The ledger has 1000 on 12/01, so the first imported row already brings the running balance
    // to 1000 + 2147483000 = 2147484000, past 2147483647, the largest signed 32-bit number, though
    // the amount alone is below it.
    w.csvImportAnswers.push_back(
        write(u"big.csv"_s, "日付,入金金額,内訳\n2026/12/02,2147483000,a\n2026/12/03,1000,b\n"));
    csvImportCommand(w);
    QCOMPARE(w.messages.size(), 1);
    QCOMPARE(w.messages.at(0).text, msg::AmountsTooLarge);
    QCOMPARE(w.rows(), existing);
    QCOMPARE(w.undoStack().count(), 0);
}

void TestCsvImportCommand::previewChoiceIsWhatIsRead()
{
    // Guessed as one signed amount; the user says the column is payments.
    FakeWindow w;
    w.csvImportAnswers.push_back(write(u"signed.csv"_s, "日付,金額,内訳\n2026/12/02,500,a\n"));
    // The settings come by value, so the change is made to a copy and returned. The column index
    // moves from signedAmount to payment, and -1 means there is no such column; left in both
    // places, one cell would serve as two amounts.
    w.csvPreview = [](CsvImportSettings s) {
        s.columns.payment = s.columns.signedAmount;
        s.columns.signedAmount = -1;
        return std::optional(s);
    };
    csvImportCommand(w);
    QCOMPARE(w.csvPreviews.at(0).guess.columns,
             (CsvColumns{.date = 0, .signedAmount = 1, .description = 2}));
    QCOMPARE(w.rows(), (Rows{{u"2026/12/02"_s, u"500"_s, u""_s, u"a"_s, u"-500"_s}}));
    QCOMPARE(w.messages.at(0).icon, MessageIcon::Information);
    QCOMPARE(w.undoStack().undoText(), u"読み込み (1行)"_s);
}

void TestCsvImportCommand::importedTwiceAddsNothing()
{
    FakeWindow w;
    const QString path = write(u"yucho.csv"_s, yuchoStatement());
    w.csvImportAnswers.push_back(path);
    csvImportCommand(w);
    const Rows once = w.rows();
    QCOMPARE(once.size(), 3);
    QCOMPARE(w.csvPreviews.at(0).guess.headerRecord, 3);

    w.csvImportAnswers.push_back(path);
    csvImportCommand(w);
    QCOMPARE(w.rows(), once);
    QCOMPARE(w.undoStack().count(), 1);
    QCOMPARE(w.messages.size(), 2);
    QVERIFY(w.messages.at(1).text.contains(u"5 行目: ポコリ帳にすでにあります"_s));
    QVERIFY(w.messages.at(1).text.endsWith(msg::ImportNothingToRead));

    // Asked to, the same rows go in again.
    w.csvImportAnswers.push_back(path);
    // skipDuplicates is on unless the preview turns it off, as the second import shows. Without it
    // the same three rows are posted again, 3 + 3 = 6.
    w.csvPreview = [](CsvImportSettings s) {
        s.skipDuplicates = false;
        return std::optional(s);
    };
    csvImportCommand(w);
    QCOMPARE(w.rows().size(), 6);
}

void TestCsvImportCommand::openingBalanceOnlyWhenAsked()
{
    const QString path = write(u"yucho.csv"_s, yuchoStatement());
    FakeWindow plain;
    plain.csvImportAnswers.push_back(path);
    csvImportCommand(plain);
    QVERIFY(!plain.csvPreviews.at(0).guess.openingBalance);
    QCOMPARE(plain.rows().size(), 3);
    // Counted from nothing: -3000 + 50000 - 47000 = 0, which is not the bank's balance.
    QCOMPARE(plain.rows().last().at(ColBalance), u"0"_s);

    FakeWindow asked;
    asked.csvImportAnswers.push_back(path);
    asked.csvPreview = [](CsvImportSettings s) {
        // The opening entry is worked out from the first row, 1221567 + 3000 = 1224567, and dated
        // the day before it. Each balance after it then equals the one in the file, and the undo
        // text counts it as a fourth row.
        s.openingBalance = true;
        return std::optional(s);
    };
    csvImportCommand(asked);
    // The ledger's balances are then the bank's.
    QCOMPARE(asked.rows(),
             (Rows{{u"2026/11/30"_s, u""_s, u"1224567"_s, u"前月より繰越"_s, u"1224567"_s},
                   {u"2026/12/01"_s, u"3000"_s, u""_s, u"カード　ＡＴＭ"_s, u"1221567"_s},
                   {u"2026/12/03"_s, u""_s, u"50000"_s, u"振込　ﾎﾟｺﾘｼｮｳｼﾞ"_s, u"1271567"_s},
                   {u"2026/12/05"_s, u"47000"_s, u""_s, u"自動払込　ﾃﾞﾝｷﾘｮｳ"_s, u"1224567"_s}}));
    QCOMPARE(asked.undoStack().undoText(), u"読み込み (4行)"_s);

    // Into a ledger with entries it is not posted: the balances there are the ledger's.
    FakeWindow full;
    full.setRows(existing);
    full.csvImportAnswers.push_back(path);
    full.csvPreview = asked.csvPreview;
    csvImportCommand(full);
    QCOMPARE(full.rows().size(), existing.size() + 3);
}

void TestCsvImportCommand::stopsReadingAtWhatTheLedgerCanTake()
{
    FakeWindow w;
    // Ten places are free, so the eleventh row settles that the file does not fit. Reading stops
    // there, and the message can say that it came to 11 but not how many of the 1000 there are.
    w.table().appendRows(QList<std::array<QString, 5>>(
        MaxDataRows - 10, {u"2004/04/01"_s, u"1"_s, QString(), u"x"_s, QString()}));
    RecomputeBalances(w.table(), w.table().Rows() - 1);
    QByteArray many = "日付,支払金額,内訳\n";
    for (int i = 0; i < 1000; ++i)
        many += "2026/12/01,1,a\n";
    w.csvImportAnswers.push_back(write(u"many.csv"_s, many));
    csvImportCommand(w);
    QCOMPARE(w.messages.size(), 1);
    QCOMPARE(w.messages.at(0).text, msg::ImportTooManyStopped.arg(MaxDataRows - 10).arg(11));
    QCOMPARE(w.table().Rows() - 1, MaxDataRows - 10);
    QCOMPARE(w.undoStack().count(), 0);
}

// The preview has read the file with the settings it answers: the command
// posts that read as it is and does not read the file again.
void TestCsvImportCommand::thePreviewsReadIsPosted()
{
    FakeWindow w;
    const QByteArray bytes = "日付,支払金額,入金金額,内訳\n2026/12/02,500,,a\n";
    const QString path = write(u"read.csv"_s, bytes);
    w.csvImportAnswers.push_back(path);
    CsvImportRead read = readCsvForLedger(bytes, guessCsvImport(bytes).settings, w.table());
    QCOMPARE(read.rows.size(), 1);
    // Not what the file says: only a read that was not made again gives it.
    read.rows.first().entry->description = u"プレビューの読み"_s;
    // Hands the read over as the preview's result. If the command read the file again, the entry
    // would say a, and the check on the rows would fail.
    w.csvPreviewRead = read;
    csvImportCommand(w);
    QCOMPARE(w.rows(),
             (Rows{{u"2026/12/02"_s, u"500"_s, u""_s, u"プレビューの読み"_s, u"-500"_s}}));
    QCOMPARE(w.undoStack().undoText(), u"読み込み (1行)"_s);

    // Without a read from the preview the file is read.
    FakeWindow again;
    again.csvImportAnswers.push_back(path);
    csvImportCommand(again);
    QCOMPARE(again.rows(), (Rows{{u"2026/12/02"_s, u"500"_s, u""_s, u"a"_s, u"-500"_s}}));
}

// A money app's カテゴリ column: each 費目 the ledger's list lacks joins it,
// on the side its entries are on, and stays there after an undo.
void TestCsvImportCommand::newCategoriesJoinTheList()
{
    FakeWindow w;
    w.setRows({{u"2026/12/01"_s, u"120"_s, u""_s, u"【文房具】ノート"_s, u"-120"_s}});
    CategoryList &list = CategoryList::of(w.document());
    QVERIFY(list.contains(u"文房具"));
    QVERIFY(!list.isKept());
    // 食費 comes twice and is to be reported once, 給与 has an income and so is a deposit, 文房具 is in
    // the list already, and 未分類 means that the row has no 費目.
    w.csvImportAnswers.push_back(write(u"zaim.csv"_s, u"日付,カテゴリ,品目,収入,支出\n"
                                                      "2026-12-02,食費,パン,0,320\n"
                                                      "2026-12-03,給与,12月分,5000,0\n"
                                                      "2026-12-04,文房具,ペン,0,100\n"
                                                      "2026-12-05,食費,牛乳,0,200\n"
                                                      "2026-12-06,未分類,ガム,0,50\n"_s.toUtf8()));
    csvImportCommand(w);
    // Row 0 is the heading and row 1 the entry that was there, so the five imported ones are rows
    // 2 to 6. The category goes in front of the item in brackets, except for 未分類, which leaves the
    // item alone.
    QCOMPARE(w.table().TextMatrix(2, ColDetail), u"【食費】パン"_s);
    QCOMPARE(w.table().TextMatrix(6, ColDetail), u"ガム"_s);
    QCOMPARE(w.messages.size(), 1);
    QVERIFY2(w.messages.at(0).text.endsWith(u"\n\n費目の一覧に加えました: 食費、給与"_s),
             qPrintable(w.messages.at(0).text));
    QCOMPARE(list.kind(u"食費"), std::optional(CategoryKind::Payment));
    QCOMPARE(list.kind(u"給与"), std::optional(CategoryKind::Deposit));
    QVERIFY(list.isKept());
    undoCommand(w);
    // The heading and the first entry are left. No entry has 食費 or 給与 any more, so the names are
    // there because the import put them in the kept list; names that only entries hold leave with
    // the last of them.
    QCOMPARE(w.table().Rows(), 2);
    QVERIFY(list.contains(u"食費"));
    QVERIFY(list.contains(u"給与"));

    // Nothing new: nothing said.
    w.messages.clear();
    w.csvImportAnswers.push_back(write(u"again.csv"_s, u"日付,カテゴリ,品目,支出\n"
                                                       "2026-12-07,食費,パン,320\n"_s.toUtf8()));
    csvImportCommand(w);
    QCOMPARE(w.messages.size(), 1);
    QVERIFY(!w.messages.at(0).text.contains(u"費目の一覧"_s));
}

void TestCsvImportCommand::categoryColumnReadsBackByteForByte_data()
{
    QTest::addColumn<int>("encoding");
    QTest::newRow("UTF-8 with BOM") << static_cast<int>(CsvEncoding::Utf8WithBom);
    QTest::newRow("CP932") << static_cast<int>(CsvEncoding::Cp932);
}

// Export with the 費目 column, import into a new ledger, export again with
// it: the same bytes; and the new ledger saves as the first one was saved.
void TestCsvImportCommand::categoryColumnReadsBackByteForByte()
{
    QFETCH(int, encoding);
    FakeWindow made;
    // 【】から has empty brackets and so no 費目, and it must come back with them; 【=x】=SUM(A1) looks
    // like a formula in the 費目 column as well as in the description.
    for (const EntryValues &e :
         {samples::entry(u"2026/12/01"_s, true, u"1000"_s, u"【おこづかい】12月"_s),
          samples::entry(u"2026/12/01"_s, false, u"120"_s, u"【おやつ】ジュース, 大"_s),
          samples::entry(u"2026/12/02"_s, false, u"80"_s, u"消しゴム"_s),
          samples::entry(u"2026/12/02"_s, false, u"0"_s, u"【】から"_s),
          samples::entry(u"2026/12/03"_s, false, u"30"_s, u"【=x】=SUM(A1)"_s)})
        QCOMPARE(PostEntry(made.table(), e), EditResult::Done);
    const QString original = dir.filePath(u"categories.m&m"_s);
    QVERIFY(WriteLedgerRecords(made.table(), original).ok());

    const QString first = dir.filePath(u"first.csv"_s);
    // The third value asks for the 費目 column, which takes the 費目 out of the detail; the import
    // then has to join the two again.
    made.csvAnswers.push_back({first, static_cast<CsvEncoding>(encoding), true});
    csvExportCommand(made);
    QVERIFY(samples::readAll(first).contains(u"費目"_s.toUtf8()) ||
            samples::readAll(first).contains(cp932::encode(u"費目"_s)));

    FakeWindow to;
    to.csvImportAnswers.push_back(first);
    csvImportCommand(to);
    QCOMPARE(to.table().Rows(), made.table().Rows());
    const QString second = dir.filePath(u"second.csv"_s);
    to.csvAnswers.push_back({second, static_cast<CsvEncoding>(encoding), true});
    csvExportCommand(to);
    // Two exports alone could agree on a shared loss; the comparison of the saved ledgers below
    // rules that out.
    QCOMPARE(samples::readAll(second), samples::readAll(first));
    const QString saved = dir.filePath(u"categories_saved.m&m"_s);
    to.saveAnswers.push_back(saved);
    mdlEdit::saveAsCommand(to);
    QCOMPARE(samples::readAll(saved), samples::readAll(original));
}

QTEST_GUILESS_MAIN(TestCsvImportCommand)
#include "tst_csv_import_command.moc"
