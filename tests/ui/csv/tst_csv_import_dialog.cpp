// The preview of the CSV import and its wiring into the ledger window: the
// guess shown, each choice changing what is read, OK only while something
// reads, Escape cancelling, and the menu item running the import through the
// file dialog, the preview and the report.
#include "commands/csv_import.h"
#include "commands/messages.h"
#include "files/cp932.h"
#include "files/csv_import.h"
#include "ledger/ledger_table.h"
#include "ledger/posting.h"
#include "ui/common/file_dialog.h"
#include "ui/common/message_box.h"
#include "ui/csv/csv_import_dialog.h"
#include "ui/desktop/application_setup.h"
#include "ui/ledger/ledger_window.h"

#include "ledger_samples.h"
#include "modal_answer.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

using namespace pokori;
using namespace Qt::StringLiterals;

namespace {

QByteArray bankBytes()
{
    // Counted from 0, the columns are date 0, description 1, payment 2, income 3 and balance 4.
    // The amounts are quoted because they hold commas, and the last record has a word where its
    // date should be, so it cannot be read as an entry.
    return cp932::encode(u"取引日,摘要,お支払金額,お預り金額,残高\r\n"
                         "2026/12/05,ｷﾕｳﾖ,,\"5,000\",\"100,000\"\r\n"
                         "2026/12/15,ｶ-ﾄﾞ,\"1,200\",,\"98,800\"\r\n"
                         "繰越,,,,\"100,000\"\r\n"_s);
}

// A ゆうちょ-style statement: account lines above the header.
QByteArray yuchoBytes()
{
    // Records 0 to 2 are account lines, 3 is the header and 4 to 6 are entries, seven in all. The
    // balances agree with the amounts: 1221567 + 50000 = 1271567, and less 47000 that is 1224567.
    return cp932::encode(u"お客さま口座情報\r\n"
                         "お客さま口座番号：01234-5-6789012\r\n"
                         "現在高：1224567円\r\n"
                         "取引日,入出金明細ＩＤ,受入金額（円）,払出金額（円）,詳細１,詳細２,"
                         "現在（貸付）高\r\n"
                         "20261201,0000001,,3000,カード,ＡＴＭ,1221567\r\n"
                         "20261203,0000002,50000,,振込,ﾎﾟｺﾘｼｮｳｼﾞ,1271567\r\n"
                         "20261205,0000003,,47000,自動払込,ﾃﾞﾝｷﾘｮｳ,1224567\r\n"_s);
}

QString cell(QTableWidget *table, int row, int col)
{
    // item() gives null for a cell never filled or outside the table. Both come back as an empty
    // string, so a comparison with empty text does not prove that the row exists.
    const QTableWidgetItem *item = table->item(row, col);
    return item ? item->text() : QString();
}

} // namespace

class TestCsvImportDialog : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { prepareApplication(*qApp); }
    // Runs after each test. The answers and the lists of shown dialogs are static and would
    // otherwise reach into the next test, where menuImportsThroughThePreview counts them from
    // zero.
    void cleanup()
    {
        MessageBoxSeam::reset();
        FileDialogSeam::reset();
    }

    // What the preview shows is the read the import posts: the same rows as
    // a fresh read with the settings for the ledger, after every change, and
    // none while the settings read nothing.
    void theReadShownIsHandedOver()
    {
        const QByteArray bytes = bankBytes();
        LedgerTable ledger;
        setUpLedgerTable(ledger);
        // The same date, income and description as the first entry of the bank file, so that the
        // read has a row already in the ledger.
        samples::appendRows(ledger, {{u"2026/12/05"_s, u""_s, u"5,000"_s, u"ｷﾕｳﾖ"_s, u"5000"_s}});
        // Turns each row into one string of line, entry and skip reason, parted by bars. A row
        // without an entry leaves the middle empty, so the 繰越 record begins with 4|| and its
        // reason follows.
        const auto described = [](const CsvImportRead &read) {
            QStringList rows;
            for (const CsvRow &r : read.rows)
                rows.append(
                    QString::number(r.line) + u'|' +
                    (r.entry ? r.entry->amountText + u'|' + r.entry->description : QString()) +
                    u'|' + csvSkipText(r));
            return rows;
        };
        CsvImportDialog dialog(u"a.csv"_s, bytes, guessCsvImport(bytes).settings, nullptr, &ledger);
        const auto handedOver = [&](CsvImportDialog &d) {
            // takeRead() empties the dialog, so each call of handedOver uses up what is there. The
            // answer none cannot be mistaken for a row, as every described row holds bars.
            const std::optional<CsvImportRead> read = d.takeRead();
            return read ? described(*read) : QStringList{u"none"_s};
        };
        // Read anew from the same bytes with the settings the dialog has at this moment. It has to
        // be done again after each change, since the settings are part of what is compared.
        QStringList expected = described(readCsvForLedger(bytes, dialog.settings(), ledger));
        QCOMPARE(expected.size(), 3);
        QVERIFY(expected.at(0).endsWith(msg::SkipAlreadyInLedger));
        QCOMPARE(handedOver(dialog), expected);
        // Taken once: the dialog keeps no second copy.
        QCOMPARE(handedOver(dialog), QStringList{u"none"_s});

        dialog.findChild<QComboBox *>(u"descriptionColumn"_s)->setCurrentIndex(0); // none
        expected = described(readCsvForLedger(bytes, dialog.settings(), ledger));
        // The read was taken above, yet the changed column has made the dialog read again, so
        // there is one to hand over.
        QCOMPARE(handedOver(dialog), expected);
        dialog.findChild<QComboBox *>(u"dateColumn"_s)->setCurrentIndex(0); // none: unusable
        QCOMPARE(handedOver(dialog), QStringList{u"none"_s});
    }

    void showsTheGuessAndTheRowsAsRead()
    {
        const QByteArray bytes = bankBytes();
        const CsvImportGuess guess = guessCsvImport(bytes);
        // No ledger is passed here, so the rows are judged by the file alone and none is left out
        // as already known.
        CsvImportDialog dialog(u"/tmp/明細.csv"_s, bytes, guess.settings);
        auto *encoding = dialog.findChild<QComboBox *>(u"encoding"_s);
        auto *date = dialog.findChild<QComboBox *>(u"dateColumn"_s);
        auto *payment = dialog.findChild<QComboBox *>(u"paymentColumn"_s);
        auto *signedAmount = dialog.findChild<QComboBox *>(u"signedColumn"_s);
        auto *header = dialog.findChild<QComboBox *>(u"headerLine"_s);
        auto *preview = dialog.findChild<QTableWidget *>(u"preview"_s);
        auto *summary = dialog.findChild<QLabel *>(u"summary"_s);
        QPushButton *ok = dialog.findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok);
        // The widgets are found by object name, and a renamed one gives null. This stops the test
        // here rather than at the first use of a null pointer.
        QVERIFY(encoding && date && payment && signedAmount && header && preview && summary);

        QCOMPARE(dialog.windowTitle(), u"CSVから読み込む - 明細.csv"_s);
        QCOMPARE(encoding->currentText(), u"Shift_JIS（CP932）"_s);
        // Lines and columns are counted from 1 in the texts but from 0 in the settings, so 1行目 is
        // record 0 and 3列目 is column 2.
        QCOMPARE(header->currentText(), u"1行目：取引日,摘要,お支払金額,お預り金額,残高"_s);
        QCOMPARE(date->currentText(), u"1列目：取引日"_s);
        QCOMPARE(payment->currentText(), u"3列目：お支払金額"_s);
        QCOMPARE(signedAmount->currentText(), u"（なし）"_s);
        QCOMPARE(dialog.settings(), guess.settings);
        // The records below the header all have a row, also the one that will not be imported.
        QCOMPARE(preview->rowCount(), 3);
        QCOMPARE(cell(preview, 0, 0), u"2"_s);
        QCOMPARE(cell(preview, 1, 1), u"2026/12/15"_s);
        QCOMPARE(cell(preview, 1, 2), u"1,200"_s);
        QCOMPARE(cell(preview, 0, 3), u"5,000"_s);
        QCOMPARE(cell(preview, 0, 4), u"ｷﾕｳﾖ"_s);
        QCOMPARE(cell(preview, 2, 5), u"日付「繰越」が日付として読めません"_s);
        QVERIFY(summary->text().startsWith(u"2 行を読み込みます。読み込まない行は 1 行です"_s));
        QVERIFY(ok->isEnabled());

        // The wrong encoding: nothing can be read, and OK waits.
        encoding->setCurrentIndex(encoding->findText(u"UTF-8"_s));
        // The bytes are CP932 and do not decode as UTF-8, so the summary gives way to the message
        // and there is nothing for OK to accept.
        QCOMPARE(summary->text(), msg::ImportNoEncoding);
        QVERIFY(!ok->isEnabled());
        encoding->setCurrentIndex(encoding->findText(u"Shift_JIS（CP932）"_s));
        QVERIFY(ok->isEnabled());

        // One signed column in place of the two: the pair is let go.
        signedAmount->setCurrentIndex(3);
        QCOMPARE(payment->currentText(), u"（なし）"_s);
        // Position 0 of each column box is （なし）, so position n stands for column n - 1: choosing 3
        // gives signedAmount = 2. Payment and income are both gone from the settings.
        QCOMPARE(dialog.settings().columns,
                 (CsvColumns{.date = 0, .signedAmount = 2, .description = 1, .balance = 4}));
        // Read as a signed amount, 1,200 is positive and so counts as income. It has moved from
        // preview column 2 to column 3.
        QCOMPARE(cell(preview, 1, 3), u"1,200"_s);
        // And back: choosing a payment column lets the signed one go.
        payment->setCurrentIndex(3);
        QCOMPARE(signedAmount->currentText(), u"（なし）"_s);

        // Without the header its row is read too, and is no date.
        header->setCurrentIndex(header->findText(u"なし（見出しの行はありません）"_s));
        QCOMPARE(preview->rowCount(), 4);
        QCOMPARE(cell(preview, 0, 0), u"1"_s);
        QCOMPARE(date->currentText(), u"1列目：取引日"_s);

        // Without a date column nothing can be read.
        date->setCurrentIndex(0);
        QVERIFY(!ok->isEnabled());
        // The rows are taken away as well, so the preview never shows a reading that OK would not
        // import.
        QCOMPARE(preview->rowCount(), 0);
    }

    void accountLinesAreNamedAndTheHeaderOffered()
    {
        const QByteArray bytes = yuchoBytes();
        LedgerTable ledger;
        setUpLedgerTable(ledger);
        CsvImportDialog dialog(u"/tmp/yucho.csv"_s, bytes, guessCsvImport(bytes).settings, nullptr,
                               &ledger);
        auto *header = dialog.findChild<QComboBox *>(u"headerLine"_s);
        auto *notes = dialog.findChild<QLabel *>(u"notes"_s);
        auto *description2 = dialog.findChild<QComboBox *>(u"description2Column"_s);
        auto *opening = dialog.findChild<QCheckBox *>(u"openingBalance"_s);
        auto *preview = dialog.findChild<QTableWidget *>(u"preview"_s);
        auto *summary = dialog.findChild<QLabel *>(u"summary"_s);
        QVERIFY(header && notes && description2 && opening && preview && summary);
        QVERIFY(header->currentText().startsWith(u"4行目：取引日,入出金明細ＩＤ"_s));
        QCOMPARE(header->count(), 1 + 7); // なし, and each line
        QCOMPARE(notes->text(), u"先頭の3行（お客さま口座情報）を読み飛ばします。"_s);
        QCOMPARE(description2->currentText(), u"6列目：詳細２"_s);
        // The two description columns are joined with a full-width space. A row meant to match in
        // the ledger has to be written the same way.
        QCOMPARE(cell(preview, 0, 4), u"カード　ＡＴＭ"_s);
        // The opening row is offered, not taken.
        QVERIFY(!opening->isHidden());
        QVERIFY(!opening->isChecked());
        // The amount is worked back from the first entry: a balance of 1221567 after paying 3000
        // means 1224567 before it. The date is the day before that entry, 2026/12/01, hence
        // 2026/11/30.
        QCOMPARE(
            opening->text(),
            u"最初に繰越の行を入れる（2026/11/30 に入金 1224567：残高をファイルの残高に合わせます）(&O)"_s);
        QCOMPARE(preview->rowCount(), 3);
        opening->setChecked(true);
        // The opening row goes on top with 繰越 in place of a line number, as it comes from no line
        // of the file. Its amount is in the income column, and the summary counts it: 3 + 1 = 4.
        QCOMPARE(preview->rowCount(), 4);
        QCOMPARE(cell(preview, 0, 0), u"繰越"_s);
        QCOMPARE(cell(preview, 0, 3), u"1224567"_s);
        QVERIFY(summary->text().startsWith(u"4 行を読み込みます。"_s));
        QVERIFY(dialog.settings().openingBalance);

        // Another line as the header: its cells name the columns.
        header->setCurrentIndex(header->findData(0));
        // The items carry the record number as their data, so findData(0) is the first line of the
        // file whatever its place in the box. With nothing above the header there are no skipped
        // lines to tell of, and the note is hidden.
        QCOMPARE(dialog.settings().headerRecord, 0);
        QVERIFY(notes->isHidden());

        // The dialog grows with the screen and can be resized.
        QVERIFY(dialog.isSizeGripEnabled());
        // A dialog of fixed size, or one held to the height of a small screen, would have a low
        // maximum here.
        QVERIFY(dialog.maximumHeight() > 2000);
    }

    void rowsLeftOutByValueAndAlreadyInTheLedger()
    {
        const QByteArray bytes = yuchoBytes();
        LedgerTable ledger;
        setUpLedgerTable(ledger);
        // Equal to the second entry of the statement in date, kind, amount and joined description,
        // so that exactly that row is taken as known.
        QCOMPARE(PostEntry(ledger,
                           samples::entry(u"2026/12/03"_s, true, u"50000"_s, u"振込　ﾎﾟｺﾘｼｮｳｼﾞ"_s)),
                 EditResult::Done);
        CsvImportDialog dialog(u"/tmp/yucho.csv"_s, bytes, guessCsvImport(bytes).settings, nullptr,
                               &ledger);
        auto *preview = dialog.findChild<QTableWidget *>(u"preview"_s);
        auto *notes = dialog.findChild<QLabel *>(u"notes"_s);
        auto *duplicates = dialog.findChild<QCheckBox *>(u"skipDuplicates"_s);
        auto *opening = dialog.findChild<QCheckBox *>(u"openingBalance"_s);
        auto *leaveOut = dialog.findChild<QComboBox *>(u"leaveOutColumn"_s);
        auto *values = dialog.findChild<QLineEdit *>(u"leaveOutValues"_s);
        QVERIFY(preview && notes && duplicates && opening && leaveOut && values);
        QCOMPARE(cell(preview, 1, 5), u"ポコリ帳にすでにあります"_s);
        QVERIFY(notes->text().contains(u"1 行はポコリ帳にすでにあるため読み込みません"_s));
        // Into a ledger with entries no opening row is offered.
        QVERIFY(opening->isHidden());
        // Clearing the box lets the row in again, and the preview shows it at once by dropping the
        // reason.
        duplicates->setChecked(false);
        QCOMPARE(cell(preview, 1, 5), QString());

        // Here too the item data is the column number itself: 4 is 詳細１, which stands at a later
        // position in the box.
        leaveOut->setCurrentIndex(leaveOut->findData(4));
        values->setText(u"カード、自動払込"_s);
        // The typed text is split at the Japanese comma into two values. They match rows 0 and 2,
        // while the 振込 row between them is not touched.
        QCOMPARE(dialog.settings().leaveOut,
                 (QList<CsvLeaveOut>{{4, {u"カード"_s, u"自動払込"_s}}}));
        QCOMPARE(cell(preview, 0, 5), u"除く値「カード」の行です"_s);
        QCOMPARE(cell(preview, 2, 5), u"除く値「自動払込」の行です"_s);
    }

    void aChosenReadingIsOfferedAgain()
    {
        const QByteArray bytes = yuchoBytes();
        // Kept for all three dialogs, so that a difference between them can only come from what an
        // earlier dialog stored.
        const CsvImportSettings guess = guessCsvImport(bytes).settings;
        {
            CsvImportDialog dialog(u"/tmp/yucho.csv"_s, bytes, guess);
            auto *description2 = dialog.findChild<QComboBox *>(u"description2Column"_s);
            description2->setCurrentIndex(0); // no second description
            dialog.resize(700, 650);
            // Accepting is what stores the reading and the size. The block then destroys this
            // dialog, so the next one cannot take anything from it directly.
            dialog.accept();
        }
        CsvImportDialog again(u"/tmp/yucho-2.csv"_s, bytes, guess);
        // -1 means no column. The file name differs from the first, so the reading is found by the
        // header and not by the name.
        QCOMPARE(again.settings().columns.description2, -1);
        QVERIFY(again.findChild<QLabel *>(u"notes"_s)
                    ->text()
                    .contains(u"同じ見出しのファイルで前回選んだ読み方を使っています。"_s));
        QCOMPARE(again.size(), QSize(700, 650));
        // Back to the guess: nothing is kept, the next file reads as guessed.
        again.findChild<QComboBox *>(u"description2Column"_s)->setCurrentIndex(6);
        // Position 6 is column 5, the second description that was guessed. Accepting a reading
        // equal to the guess has to remove the stored one.
        again.accept();
        CsvImportDialog third(u"/tmp/yucho-3.csv"_s, bytes, guess);
        QCOMPARE(third.settings(), guess);
    }

    void escapeCancels()
    {
        const QByteArray bytes = bankBytes();
        bool shown = false;
        // Set up beforehand, because runCsvImportDialog() returns only once the dialog is closed
        // and nothing after the call could press the key.
        const auto answer = answerNextModal([&](QWidget *modal) {
            shown = qobject_cast<CsvImportDialog *>(modal) != nullptr;
            QTest::keyClick(modal, Qt::Key_Escape);
        });
        QCOMPARE(runCsvImportDialog(nullptr, u"a.csv"_s, bytes, guessCsvImport(bytes).settings),
                 std::nullopt);
        // Without this the test would also pass if no dialog came up at all, since that could give
        // nullopt too.
        QVERIFY(shown);
    }

    void menuImportsThroughThePreview()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(u"明細.csv"_s);
        // The import opens the file by its path, so a real one is needed. The temporary folder and
        // the file go when dir is destroyed.
        QVERIFY(samples::writeFile(path, bankBytes()));
        LedgerWindow window;
        window.showCentred();
        auto *item = window.findChild<QAction *>(u"mnuImportCsv"_s);
        QVERIFY(item);
        QCOMPARE(item->text(), u"CSVから読み込む(&I)..."_s);

        // Cancelled in the preview: nothing changes.
        FileDialogSeam::setNextAnswer(path);
        {
            const auto cancel = answerNextModal([](QWidget *modal) { modal->close(); });
            // trigger() runs the whole import before it returns: the prepared path answers the
            // file dialog, and the handler above closes the preview.
            item->trigger();
        }
        // A ledger without entries has 1 row, so this shows that none was added. The same number
        // is expected after the undo at the end.
        QCOMPARE(window.table().Rows(), 1);
        QVERIFY(MessageBoxSeam::shown().isEmpty());

        FileDialogSeam::setNextAnswer(path);
        // The report is shown inside trigger() as well, so its answer has to be ready before the
        // call.
        MessageBoxSeam::setNextAnswer(MessageAnswer::Ok);
        {
            // Presses the real button instead of calling accept(). A click on a disabled button
            // does nothing, so this also needs OK to be enabled.
            const auto accept = answerNextModal([](QWidget *modal) {
                modal->findChild<QDialogButtonBox *>()->button(QDialogButtonBox::Ok)->click();
            });
            item->trigger();
        }
        const QList<FileDialogSeam::Shown> &dialogs = FileDialogSeam::shown();
        // The list covers both runs, the cancelled one and this one.
        QCOMPARE(dialogs.size(), 2);
        QCOMPARE(dialogs.at(0).title, u"CSVから読み込む"_s);
        QCOMPARE(dialogs.at(0).acceptMode, QFileDialog::AcceptOpen);
        // The ledger works out its own balances from the two entries, 5000 and then 5000 - 1200 =
        // 3800. The balances in the file, 100,000 and 98,800, are not taken over.
        QCOMPARE(samples::dataRows(window.table()),
                 (QList<QStringList>{{u"2026/12/05"_s, u""_s, u"5,000"_s, u"ｷﾕｳﾖ"_s, u"5000"_s},
                                     {u"2026/12/15"_s, u"1,200"_s, u""_s, u"ｶ-ﾄﾞ"_s, u"3800"_s}}));
        QCOMPARE(MessageBoxSeam::shown().size(), 1);
        QVERIFY(MessageBoxSeam::shown().at(0).text.contains(u"4 行目: 日付「繰越」"_s));
        QCOMPARE(window.findChild<QAction *>(u"mnuUndo"_s)->text(),
                 u"元に戻す(&U): 読み込み (2行)"_s);
        // The caption still says the ledger has no file: the CSV is none.
        QCOMPARE(window.caption(), programTitle());
        // Both rows came in as one step, so a single undo takes them out together.
        window.findChild<QAction *>(u"mnuUndo"_s)->trigger();
        QCOMPARE(window.table().Rows(), 1);
    }
};

QTEST_MAIN(TestCsvImportDialog)
#include "tst_csv_import_dialog.moc"
