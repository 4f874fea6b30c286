// Opening a file given by its path (the command line, a drop, the list of
// recent files), the record of files opened and saved, and the CSV export,
// against the scripted window.
#include "commands/csv_export.h"
#include "commands/mdl_edit.h"
#include "commands/messages.h"
#include "files/cp932.h"
#include "files/ledger_csv.h"
#include "ledger/ledger_table.h"

#include "fake_window.h"
#include "ledger_samples.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace pokori;
using namespace pokori::mdlEdit;
using namespace Qt::StringLiterals;

using Rows = QList<QStringList>;
// Lets addColumn and QFETCH carry the encoding as a column type; the macro has to stand outside
// the namespaces.
Q_DECLARE_METATYPE(CsvEncoding)

namespace {

const Rows exampleRows = samples::exampleRows();

// What a window shows after a command, for comparing two ways to the same end.
struct Shown {
    Rows rows;
    QString caption;
    QString fileName;
    QStringList messages;
    QList<int> cursor;
    QStringList usedFiles;
    int reloads = 0;

    // Copies the state as it is at this moment, so it has to be built after the command has run.
    explicit Shown(FakeWindow &w)
        : rows(w.rows()), caption(w.caption()), fileName(w.FileName()), usedFiles(w.usedFiles),
          reloads(w.reloads)
    {
        // Title and text are joined with a bar so that one string list compares both; the icon is
        // left out.
        for (const FakeWindow::Message &m : w.messages)
            messages << m.title + u'|' + m.text;
        cursor = {w.table().Row(), w.table().Col(), w.table().RowSel(), w.table().ColSel()};
    }
};

} // namespace

class TestDesktopCommands : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { QVERIFY(m_dir.isValid()); }

    void openFileDoesWhatOpenDoes_data();
    void openFileDoesWhatOpenDoes();
    void openFileThatIsGoneTouchesNothing_data();
    void openFileThatIsGoneTouchesNothing();
    void savedFilesAreRecorded();
    void failedSaveIsNotRecorded();

    void exportRefusesEmptyLedger();
    void exportSuggestsNameBesideTheFile_data();
    void exportSuggestsNameBesideTheFile();
    void exportWritesAndChangesNothingElse_data();
    void exportWritesAndChangesNothingElse();
    void exportCancelledWritesNothing();
    void exportFailureIsReportedLikeASave();
    void exportUnencodableNamesTheEntry();

private:
    // One folder serves the whole test object, so a file written by one test is still there for
    // the next. The checks that a file does not exist hold because no other test writes 家計簿.m&m or
    // out.csv here.
    QTemporaryDir m_dir;
    QString path(const QString &name) const { return m_dir.filePath(name); }
};

void TestDesktopCommands::openFileDoesWhatOpenDoes_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("withRows");
    QByteArray shortFile = samples::exampleBytes();
    // The file begins with its number of entries. With the first digit turned into 5 it promises
    // more than follow, and reading runs out early.
    shortFile.replace(0, 1, "5");
    QTest::newRow("a ledger") << samples::exampleBytes() << false;
    QTest::newRow("a ledger, rows shown") << samples::exampleBytes() << true;
    QTest::newRow("a short file") << shortFile << false;
    QTest::newRow("a short file, rows shown") << shortFile << true;
    QTest::newRow("an empty file") << QByteArray() << false;
    // A count with no entries after it, opened over rows already shown, so that a difference in
    // what the two ways leave behind would be seen.
    QTest::newRow("count 40000") << QByteArray("40000\r\n") << true;
    QTest::newRow("not CP932") << QByteArray("1\r\n\"2004/04/01\",\"\",\"1\",\"\x80\",\"1\"\r\n")
                               << false;
}

// Sends the same file through the dialog and through the path, in two windows that start alike,
// then compares what they show. The dialog's outcome is the measure: the data rows do not say what
// becomes of a broken file, and the test asks that both ways agree.
void TestDesktopCommands::openFileDoesWhatOpenDoes()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, withRows);
    const QString source = path(u"お小遣い 帳.m&m"_s);
    QVERIFY(samples::writeFile(source, bytes));

    FakeWindow byDialog, byPath;
    for (FakeWindow *w : {&byDialog, &byPath}) {
        if (withRows) {
            // Gives both windows an old entry and file name, so that state cleared or kept by just
            // one of the ways makes the comparison fail.
            w->setRows({{u"2001/01/01"_s, QString(), u"5"_s, u"前の行"_s, u"5"_s}});
            w->document().setCurrentFile(path(u"before.m&m"_s));
            w->SetFileName(path(u"before.m&m"_s));
        }
    }
    // The answer must be queued before the command, which asks for it as it runs.
    byDialog.openAnswers.push_back(source);
    openCommand(byDialog);
    openFileCommand(byPath, source);

    const Shown a(byDialog), b(byPath);
    QCOMPARE(b.rows, a.rows);
    QCOMPARE(b.caption, a.caption);
    QCOMPARE(b.fileName, a.fileName);
    QCOMPARE(b.messages, a.messages);
    QCOMPARE(b.cursor, a.cursor);
    QCOMPARE(b.reloads, a.reloads);
    QCOMPARE(b.usedFiles, a.usedFiles);
    QVERIFY(byPath.openDialogStarts.isEmpty());
    // A file read in full is the current file and goes on the recent list.
    const bool complete = a.caption == source;
    QCOMPARE(a.usedFiles, complete ? QStringList{source} : QStringList{});
}

void TestDesktopCommands::openFileThatIsGoneTouchesNothing_data()
{
    QTest::addColumn<QString>("name");
    QTest::newRow("missing file") << u"gone.m&m"_s;
    QTest::newRow("in a missing folder") << u"gone/a.m&m"_s;
}

void TestDesktopCommands::openFileThatIsGoneTouchesNothing()
{
    QFETCH(QString, name);
    const QString current = path(u"current.m&m"_s);
    FakeWindow w;
    // The window gets rows, a file name and a selection first, so that a command that cleared one
    // of them before finding the file missing would be caught.
    w.setRows(exampleRows);
    w.document().setCurrentFile(current);
    w.SetFileName(current);
    w.table().setSelection(2, 1, 3, 2);
    openFileCommand(w, path(name));
    QCOMPARE(w.rows(), exampleRows);
    QCOMPARE(w.caption(), current);
    QCOMPARE(w.FileName(), current);
    QCOMPARE(w.reloads, 0);
    QCOMPARE(w.table().Row(), 2);
    QCOMPARE(w.table().RowSel(), 3);
    QCOMPARE(w.messages.size(), 1);
    QCOMPARE(w.messages.at(0).text, msg::FileNotFound.arg(path(name)));
    QCOMPARE(w.messages.at(0).title, msg::ErrorTitle);
    QCOMPARE(w.messages.at(0).icon, MessageIcon::Warning);
    QVERIFY(w.usedFiles.isEmpty());
}

void TestDesktopCommands::savedFilesAreRecorded()
{
    FakeWindow w;
    w.setRows(exampleRows);
    // The first save has no file yet and takes the queued a. Saving under another name makes b the
    // current file, so the last save needs no answer. Each save is recorded, which is why b is
    // listed twice.
    w.saveAnswers.push_back(path(u"a.m&m"_s));
    saveCommand(w);
    w.saveAnswers.push_back(path(u"b.m&m"_s));
    saveAsCommand(w);
    saveCommand(w); // to b again
    QCOMPARE(w.usedFiles, (QStringList{path(u"a.m&m"_s), path(u"b.m&m"_s), path(u"b.m&m"_s)}));
}

void TestDesktopCommands::failedSaveIsNotRecorded()
{
    FakeWindow w;
    w.setRows(exampleRows);
    // The folder does not exist, so the dialog is answered but the write itself fails.
    w.saveAnswers.push_back(path(u"no/such/folder/a.m&m"_s));
    saveCommand(w);
    QCOMPARE(w.messages.size(), 1);
    QVERIFY(w.usedFiles.isEmpty());
}

void TestDesktopCommands::exportRefusesEmptyLedger()
{
    FakeWindow w;
    // An empty ledger is refused before a name is asked for, so no dialog start is recorded.
    csvExportCommand(w);
    QVERIFY(w.csvDialogStarts.isEmpty());
    QCOMPARE(w.messages.size(), 1);
    QCOMPARE(w.messages.at(0).text, msg::NothingToSave);
    QCOMPARE(w.messages.at(0).title, msg::ErrorTitle);
}

void TestDesktopCommands::exportSuggestsNameBesideTheFile_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("suggested");
    QTest::newRow("no file yet") << QString() << QString();
    QTest::newRow("a ledger file") << u"/home/a/家計簿.m&m"_s << u"/home/a/家計簿.csv"_s;
    // Only the last extension is replaced: 2004.04.m&m becomes 2004.04.csv. A name without one, as
    // in the next row, has .csv added.
    QTest::newRow("dots in the name") << u"/home/a/2004.04.m&m"_s << u"/home/a/2004.04.csv"_s;
    QTest::newRow("no extension") << u"/home/a/ledger"_s << u"/home/a/ledger.csv"_s;
}

void TestDesktopCommands::exportSuggestsNameBesideTheFile()
{
    QFETCH(QString, file);
    QFETCH(QString, suggested);
    FakeWindow w;
    w.setRows(exampleRows);
    if (!file.isEmpty())
        w.document().setCurrentFile(file);
    // No answer is queued, so the command ends at the dialog without a message, and the name the
    // dialog was opened with is what gets compared.
    csvExportCommand(w);
    QCOMPARE(w.csvDialogStarts, QStringList{suggested});
    QVERIFY(w.messages.isEmpty());
}

void TestDesktopCommands::exportWritesAndChangesNothingElse_data()
{
    QTest::addColumn<CsvEncoding>("encoding");
    QTest::newRow("UTF-8") << CsvEncoding::Utf8WithBom;
    QTest::newRow("CP932") << CsvEncoding::Cp932;
}

void TestDesktopCommands::exportWritesAndChangesNothingElse()
{
    QFETCH(CsvEncoding, encoding);
    const QString ledger = path(u"家計簿.m&m"_s);
    const QString target = path(u"家計簿.csv"_s);
    // Something is already at the target, so the comparison below also shows that the old content
    // is replaced whole.
    QVERIFY(samples::writeFile(target, "old"));
    FakeWindow w;
    w.setRows(exampleRows);
    w.document().setCurrentFile(ledger);
    w.SetFileName(ledger);
    w.table().setSelection(2, 1, 3, 4);
    w.csvAnswers.push_back(CsvExportChoice{target, encoding});
    csvExportCommand(w);

    QByteArray expected;
    // The expected bytes come from the encoder itself: this tests that the command passes on the
    // right table, encoding and path, not the encoding as such.
    QVERIFY(encodeLedgerCsv(w.table(), encoding, expected).ok());
    QCOMPARE(samples::readAll(target), expected);
    // Said as the PDF says it, with the path and the number of entries.
    QCOMPARE(w.messages.size(), 1);
    // The path is added after arg() has run, so a percent sign with a digit in it could not be
    // taken for a placeholder.
    QCOMPARE(w.messages.at(0).text,
             u"CSVファイルを書き出しました（%1行）。\n"_s.arg(exampleRows.size()) + target);
    QCOMPARE(w.messages.at(0).title, u"CSVに書き出す"_s);
    QCOMPARE(w.messages.at(0).icon, MessageIcon::Information);
    QCOMPARE(w.rows(), exampleRows);
    QCOMPARE(w.caption(), ledger);
    QCOMPARE(w.FileName(), ledger);
    QCOMPARE(w.table().Row(), 2);
    QCOMPARE(w.table().ColSel(), 4);
    QVERIFY(w.usedFiles.isEmpty()); // a CSV file is no ledger to open again
    // The name was set on the window but no such file was written, so finding one would mean that
    // the export had saved the ledger too.
    QVERIFY(!QFile::exists(ledger));
}

void TestDesktopCommands::exportCancelledWritesNothing()
{
    FakeWindow w;
    w.setRows(exampleRows);
    w.csvAnswers.push_back({});
    csvExportCommand(w);
    QCOMPARE(w.csvDialogStarts.size(), 1);
    QVERIFY(w.messages.isEmpty());
    QCOMPARE(w.rows(), exampleRows);
}

void TestDesktopCommands::exportFailureIsReportedLikeASave()
{
    const QString target = path(u"no/such/folder/out.csv"_s);
    FakeWindow w;
    w.setRows(exampleRows);
    w.csvAnswers.push_back(CsvExportChoice{target, CsvEncoding::Utf8WithBom});
    csvExportCommand(w);
    QCOMPARE(w.messages.size(), 1);
    // Repeats the same failing write to get its result, from which the reason in the expected
    // message is built. The literal check further down pins the wording, which a comparison with
    // msg::SaveFailed alone would let change.
    const WriteResult direct = writeLedgerCsv(w.table(), target, CsvEncoding::Utf8WithBom);
    QCOMPARE(w.messages.at(0).text,
             msg::SaveFailed.arg(target, writeFailureReason(w.table(), direct)));
    QVERIFY(
        w.messages.at(0).text.startsWith(u"ファイル「%1」に保存できませんでした。"_s.arg(target)));
    QCOMPARE(w.messages.at(0).title, msg::ErrorTitle);
    QCOMPARE(w.messages.at(0).icon, MessageIcon::Warning);
}

void TestDesktopCommands::exportUnencodableNamesTheEntry()
{
    const QString target = path(u"out.csv"_s);
    FakeWindow w;
    w.setRows(exampleRows);
    // The rice ball has no CP932 code. The message must point to the entry by row, date and
    // description, and name the character as U+1F359: one code point, though QString holds it as
    // two units.
    w.table().SetTextMatrix(2, ColDetail, u"おにぎり🍙"_s);
    w.csvAnswers.push_back(CsvExportChoice{target, CsvEncoding::Cp932});
    csvExportCommand(w);
    QCOMPARE(w.messages.size(), 1);
    const QString text = w.messages.at(0).text;
    QVERIFY2(text.contains(u"2行目（日付 2004/04/03、内訳「おにぎり🍙」）"_s), qPrintable(text));
    QVERIFY2(text.contains(u"U+1F359"_s), qPrintable(text));
    QVERIFY(!QFile::exists(target));

    // The same ledger in UTF-8 holds it.
    w.messages.clear();
    w.csvAnswers.push_back(CsvExportChoice{target, CsvEncoding::Utf8WithBom});
    csvExportCommand(w);
    QCOMPARE(w.messages.size(), 1);
    QCOMPARE(w.messages.at(0).icon, MessageIcon::Information);
    QVERIFY(QString::fromUtf8(samples::readAll(target)).contains(u"おにぎり🍙"_s));
}

QTEST_GUILESS_MAIN(TestDesktopCommands)
#include "tst_desktop_commands.moc"
