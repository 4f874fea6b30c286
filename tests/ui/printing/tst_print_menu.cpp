/*
 * Drives the ledger window's print, preview and PDF export items from the menu or keyboard and
 * checks which dialogs, messages and files come of it. Answers are queued before an item is
 * triggered, because the dialogs run inside that call and the test gets control back only when
 * they are done. Message and file dialogs go through the two seams, which record what was shown;
 * the other modals are met by a ModalChain. The window and the seam records start afresh for each
 * test, while the temporary folder and the settings last for the whole run.
 */
#include "commands/messages.h"
#include "ledger/ledger_table.h"
#include "ledger/posting.h"
#include "ui/common/file_dialog.h"
#include "ui/common/message_box.h"
#include "ui/common/settings.h"
#include "ui/ledger/ledger_window.h"
#include "ui/printing/paper_printing.h"

#include "ledger/ledger_window_fixture.h"
#include "modal_answer.h"

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QProcess>
#include <QProgressDialog>
#include <QTemporaryDir>
#include <QtTest>

#include <array>
#include <memory>
#include <optional>

using namespace pokori;
using namespace Qt::StringLiterals;

namespace {

// Holds the answers to two modals in a row. The handlers write into it by reference, so it has to
// stay alive and in place until the triggered action returns. firstModal stays empty if no modal
// came up.
struct ModalChain {
    std::optional<ModalAnswer> options, next;
    QString firstModal;
};

// Presses OK in the print options dialog, then hands the next modal to `then`.
void acceptOptionsThen(ModalChain &chain, std::function<void(QWidget *)> then)
{
    // The second answer is armed before OK is clicked, so it is already waiting whenever the
    // following modal opens. A first modal without a button box is closed, and the test then sees
    // its name in firstModal.
    chain.options.emplace(answerNextModal([&chain, then](QWidget *modal) {
        chain.firstModal = modal->objectName();
        chain.next.emplace(answerNextModal(then, modal));
        if (auto *buttons = modal->findChild<QDialogButtonBox *>())
            buttons->button(QDialogButtonBox::Ok)->click();
        else
            modal->close();
    }));
}

} // namespace

// QObject has to be the first base for moc. The fixture brings the window, showWindow() and
// action(). QtTest runs the private slots in the order they are declared, and a slot ending in
// _data supplies the rows for the one of the same name.
class TestPrintMenu : public QObject, LedgerWindowFixture {
    Q_OBJECT

    QTemporaryDir dir;

    // Posts April with 5000 in and 120 out, then May with 5000 in, so April carries 4880 and May
    // ends at 9880. A failed QCOMPARE leaves only this helper, not the test that called it.
    void addTwoMonths()
    {
        const QList<EntryValues> entries{{QDate(2026, 4, 1), true, u"5000"_s, u"おこづかい"_s},
                                         {QDate(2026, 4, 3), false, u"120"_s, u"ジュース"_s},
                                         {QDate(2026, 5, 1), true, u"5000"_s, u"おこづかい"_s}};
        for (const EntryValues &e : entries)
            QCOMPARE(PostEntry(window->table(), e), EditResult::Done);
    }

private Q_SLOTS:
    void init() { showWindow(); }
    // Runs after every data row too, even a failed one. The seams are static, so without the
    // resets the counts and the [0] lookups of the next test would include this one's boxes.
    void cleanup()
    {
        MessageBoxSeam::reset();
        FileDialogSeam::reset();
        window.reset();
    }

    void ctrlPPrints();
    void emptyLedgerRefused_data();
    void emptyLedgerRefused();
    void sumsOutOfRangeRefused();
    void pdfThroughTheMenu();
    void cancelledPdfLeavesNoFile();
    void pdfWithoutFileStartsWhereTheLastWent();
    void printToFileStartsBesideTheLedger();
    void previewThroughTheMenu();
    void printOffersThePrinterDialog();
    void withoutThePaperLibrary_data();
    void withoutThePaperLibrary();
};

// Ctrl+P is the print item's alone, and works from the grid.
void TestPrintMenu::ctrlPPrints()
{
    // Two actions with the same shortcut make it ambiguous, and Qt then triggers neither in the
    // normal way; the failing action's name is printed.
    for (const QAction *a : window->findChildren<QAction *>())
        if (a->objectName() != u"mnuPrint")
            QVERIFY2(a->shortcut() != QKeySequence(u"Ctrl+P"_s), qPrintable(a->objectName()));
    MessageBoxSeam::setNextAnswer(MessageAnswer::Ok);
    QWidget *grid = window->findChild<QWidget *>(u"MSFlexGrid1"_s);
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_P, Qt::ControlModifier);
    QCOMPARE(MessageBoxSeam::shown().size(), 1);
    // The ledger is empty, so the refusal message is the proof that the key reached the print
    // item, with no dialog to answer.
    QCOMPARE(MessageBoxSeam::shown()[0].text, msg::NothingToSave);
}

void TestPrintMenu::emptyLedgerRefused_data()
{
    QTest::addColumn<QString>("item");
    QTest::newRow("print") << u"mnuPrint"_s;
    QTest::newRow("preview") << u"mnuPrintPreview"_s;
    QTest::newRow("pdf") << u"mnuExportPdf"_s;
}

void TestPrintMenu::emptyLedgerRefused()
{
    QFETCH(QString, item);
    MessageBoxSeam::setNextAnswer(MessageAnswer::Ok);
    // A second answer is queued so that an extra box would be answered as well and then show up in
    // the count below.
    MessageBoxSeam::setNextAnswer(MessageAnswer::Ok);
    action(item)->trigger();
    const auto shown = MessageBoxSeam::shown();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown[0].text, msg::NothingToSave);
    QCOMPARE(shown[0].title, u"エラー"_s);
    QCOMPARE(shown[0].icon, MessageIcon::Warning);
}

// Only a data file brings sums the balance cannot hold; nothing is printed
// then, and no options are asked.
void TestPrintMenu::sumsOutOfRangeRefused()
{
    // Rows go straight into the table instead of through PostEntry. The first amount is the
    // largest 32-bit signed value, so adding 1 gives 2147483648, one too many.
    window->table().appendRows({{u"2026/04/01"_s, QString(), u"2147483647"_s, u"a"_s, QString()},
                                {u"2026/04/02"_s, QString(), u"1"_s, u"b"_s, QString()}});
    MessageBoxSeam::setNextAnswer(MessageAnswer::Ok);
    action(u"mnuExportPdf"_s)->trigger();
    QCOMPARE(MessageBoxSeam::shown().size(), 1);
    QCOMPARE(MessageBoxSeam::shown()[0].text,
             u"金額の合計が扱える範囲を超えているため、印刷できません。"_s);
    QCOMPARE(MessageBoxSeam::shown()[0].textFormat, int(Qt::PlainText));
}

void TestPrintMenu::pdfThroughTheMenu()
{
    addTwoMonths();
    // Only the name matters here: the export is expected to offer the same folder and base name
    // with the ending pdf.
    window->document().setCurrentFile(dir.filePath(u"こづかい.m&m"_s));
    const QString pdf = dir.filePath(u"こづかい.pdf"_s);
    ModalChain fileDialog;
    QString otherModal;
    // Three entries should bring up no modal after the options, so this handler only notes the
    // name of one that does, and closes it so the test cannot hang.
    acceptOptionsThen(fileDialog, [&otherModal](QWidget *modal) {
        otherModal = modal->objectName();
        modal->close();
    });
    FileDialogSeam::setNextAcceptOffered(); // the name it offers
    MessageBoxSeam::setNextAnswer(MessageAnswer::Ok);
    action(u"mnuExportPdf"_s)->trigger();
    QCOMPARE(fileDialog.firstModal, u"PrintOptionsDialog"_s);
    QCOMPARE(FileDialogSeam::shown().size(), 1);
    const FileDialogSeam::Shown offered = FileDialogSeam::shown().at(0);
    QCOMPARE(offered.title, u"PDFに書き出す"_s);
    QCOMPARE(offered.file, pdf);
    QCOMPARE(offered.acceptMode, QFileDialog::AcceptSave);
    QCOMPARE(offered.defaultSuffix, u"pdf"_s);
    QVERIFY(offered.confirmsOverwrite);
    QVERIFY(otherModal.isEmpty());
    QVERIFY(QFile::exists(pdf));
    // Said where the user looks: the file and its pages.
    QCOMPARE(MessageBoxSeam::shown().size(), 1);
    QCOMPARE(MessageBoxSeam::shown()[0].title, u"PDFに書き出す"_s);
    QCOMPARE(MessageBoxSeam::shown()[0].icon, MessageIcon::Information);
    QCOMPARE(MessageBoxSeam::shown()[0].text,
             u"PDFファイルを書き出しました（1ページ）。\n"_s + QDir::toNativeSeparators(pdf));
    QProcess text;
    // The final "-" sends the text to standard output. Its column spacing varies, so simplified()
    // reduces each run of blanks to one space before the search.
    text.start(u"pdftotext"_s, {u"-layout"_s, pdf, u"-"_s});
    QVERIFY(text.waitForFinished());
    const QString out = QString::fromUtf8(text.readAllStandardOutput()).simplified();
    // The first text is April's total, 120 out and 5,000 in; the second is the final carry, 4,880
    // + 5,000 = 9,880.
    QVERIFY2(out.contains(u"月計 120 5,000"_s) && out.contains(u"次月繰越 9,880"_s),
             qPrintable(out));
}

// At the ledger's limit the work shows its progress, and cancelling it leaves
// no file behind.
void TestPrintMenu::cancelledPdfLeavesNoFile()
{
    QList<std::array<QString, LedgerTable::ColumnCount>> rows;
    // Puts 3000 rows in a month: i = 2999 still gives 2026/01/01 and i = 3000 gives 2026/02/01.
    // Twelve months have room for 36000 rows.
    for (int i = 0; i < MaxDataRows; ++i)
        rows.append({u"2026/%1/01"_s.arg(1 + i / 3000, 2, 10, QLatin1Char('0')), u"1"_s, QString(),
                     u"おかし"_s, QString()});
    window->table().appendRows(std::move(rows));
    const QString pdf = dir.filePath(u"cancelled.pdf"_s);
    ModalChain chain;
    QString progressTitle;
    acceptOptionsThen(chain, [&progressTitle](QWidget *modal) {
        auto *bar = qobject_cast<QProgressDialog *>(modal);
        if (!bar) { // a failure shows in what the test finds afterwards
            modal->close();
            return;
        }
        progressTitle = bar->windowTitle();
        bar->cancel();
    });
    FileDialogSeam::setNextAnswer(pdf);
    action(u"mnuExportPdf"_s)->trigger();
    QCOMPARE(FileDialogSeam::shown().size(), 1);
    QCOMPARE(progressTitle, u"PDFに書き出す"_s);
    QVERIFY(!QFile::exists(pdf));
    // The pattern also catches a partly written file that has the PDF's name with something added
    // to it.
    QCOMPARE(QDir(dir.path()).entryList({u"cancelled*"_s}, QDir::Files | QDir::Hidden).size(), 0);
}

// A ledger with no file: the first PDF is offered in the home folder under the
// page's title, the next in the folder the last one went to. The dialog names
// folders in Japanese.
void TestPrintMenu::pdfWithoutFileStartsWhereTheLastWent()
{
    // The settings outlive each window, so a folder remembered from an earlier test's export would
    // otherwise decide the first offer.
    Settings::instance().setPdfFolder({}); // no PDF written yet
    addTwoMonths();
    const QString folder = dir.filePath(u"書き出し"_s);
    QVERIFY(QDir().mkpath(folder));
    // The underscore is needed because export is a C++ keyword. Each call has its own chain, and a
    // message answer is queued only when a file is written, as a cancelled export has nothing to
    // report.
    const auto export_ = [&](bool write) {
        ModalChain chain;
        acceptOptionsThen(chain, [](QWidget *modal) { modal->close(); });
        if (write) {
            FileDialogSeam::setNextAnswer(folder + u"/first.pdf"_s);
            MessageBoxSeam::setNextAnswer(MessageAnswer::Ok);
        } else {
            FileDialogSeam::setNextCancel();
        }
        action(u"mnuExportPdf"_s)->trigger();
    };
    export_(true);
    QVERIFY(QFile::exists(folder + u"/first.pdf"_s));
    export_(false);
    QCOMPARE(FileDialogSeam::shown().size(), 2);
    QCOMPARE(FileDialogSeam::shown()[0].file, QDir::home().filePath(u"おこづかい帳.pdf"_s));
    // Only the folder is carried over: the name is again the page's title, not first.pdf.
    QCOMPARE(FileDialogSeam::shown()[1].file, folder + u"/おこづかい帳.pdf"_s);
    QCOMPARE(FileDialogSeam::shown()[1].title, u"PDFに書き出す"_s);
}

// The printer dialog's print-to-file name starts beside the ledger; its browse
// button opens the program's file dialog there; a PDF printed to a file is
// reported like an exported one.
void TestPrintMenu::printToFileStartsBesideTheLedger()
{
    addTwoMonths();
    window->document().setCurrentFile(dir.filePath(u"四月と五月.m&m"_s));
    const QString besideLedger = dir.filePath(u"四月と五月.pdf"_s);
    const QString pdf = dir.filePath(u"印刷.pdf"_s);
    ModalChain chain;
    QString proposed;
    QString browsed;
    acceptOptionsThen(chain, [&](QWidget *modal) {
        auto *dialog = qobject_cast<QPrintDialog *>(modal);
        // The field and the button belong to Qt's own print dialog and can be reached only by
        // their object names. If either is not found, the strings stay empty and the comparisons
        // below fail.
        auto *name = modal->findChild<QLineEdit *>(u"filename"_s);
        auto *browse = modal->findChild<QAbstractButton *>(u"fileBrowser"_s);
        if (!dialog || !name || !browse) {
            modal->close();
            return;
        }
        // Read before the browse click, which replaces the text. Native separators are turned back
        // so that it compares with the paths from QDir.
        proposed = QDir::fromNativeSeparators(name->text());
        FileDialogSeam::setNextAnswer(pdf);
        browse->click();
        browsed = QDir::fromNativeSeparators(name->text());
        dialog->accept();
    });
    MessageBoxSeam::setNextAnswer(MessageAnswer::Ok);
    action(u"mnuPrint"_s)->trigger();
    QCOMPARE(proposed, besideLedger);
    QCOMPARE(FileDialogSeam::shown().size(), 1);
    QCOMPARE(FileDialogSeam::shown()[0].title, u"ファイルに印刷"_s);
    QCOMPARE(FileDialogSeam::shown()[0].file, besideLedger);
    QVERIFY(!FileDialogSeam::shown()[0].confirmsOverwrite); // the print dialog asks
    QCOMPARE(browsed, pdf);
    QVERIFY(QFile::exists(pdf));
    QCOMPARE(MessageBoxSeam::shown().size(), 1);
    QCOMPARE(MessageBoxSeam::shown()[0].text,
             u"PDFファイルを書き出しました（1ページ）。\n"_s + QDir::toNativeSeparators(pdf));
}

void TestPrintMenu::previewThroughTheMenu()
{
    addTwoMonths();
    ModalChain preview;
    // Stays at -1 unless a preview with its widget really opened, so a missing dialog cannot pass
    // for an empty one.
    int pages = -1;
    acceptOptionsThen(preview, [&pages](QWidget *modal) {
        auto *dialog = qobject_cast<QPrintPreviewDialog *>(modal);
        if (!dialog) {
            modal->close();
            return;
        }
        if (auto *widget = dialog->findChild<QPrintPreviewWidget *>())
            pages = widget->pageCount();
        dialog->reject();
    });
    action(u"mnuPrintPreview"_s)->trigger();
    QCOMPARE(preview.firstModal, u"PrintOptionsDialog"_s);
    QCOMPARE(pages, 1);
}

void TestPrintMenu::printOffersThePrinterDialog()
{
    addTwoMonths();
    ModalChain printer;
    bool offered = false;
    acceptOptionsThen(printer, [&offered](QWidget *modal) {
        offered = qobject_cast<QPrintDialog *>(modal) != nullptr;
        // Closing the dialog without accepting it means that no printer is needed.
        modal->close();
    });
    action(u"mnuPrint"_s)->trigger();
    QCOMPARE(printer.firstModal, u"PrintOptionsDialog"_s);
    QVERIFY(offered);
}

int main(int argc, char **argv)
{
    // The options the dialog remembers go to a folder of the test's own.
    QTemporaryDir config;
    // Has to be set before anything reads the settings, since the configuration path is taken from
    // the environment. The folder is declared first and so is removed last, after the test and the
    // application are gone.
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    QApplication app(argc, argv);
    TestPrintMenu test;
    return QTest::qExec(&test, argc, argv);
}

// Where the printing library cannot be loaded, print and preview say so
// after the print options, and nothing else happens; the PDF export needs
// no library. The library found again, printing offers its dialog.
void TestPrintMenu::withoutThePaperLibrary_data()
{
    QTest::addColumn<QString>("item");
    // False leaves the path empty of any file; true puts a text file there, which exists but
    // cannot be loaded. Both must end in the same message.
    QTest::addColumn<bool>("libraryFileExists");
    QTest::newRow("print, no library file") << u"mnuPrint"_s << false;
    QTest::newRow("print, not a library") << u"mnuPrint"_s << true;
    QTest::newRow("preview, no library file") << u"mnuPrintPreview"_s << false;
    QTest::newRow("preview, not a library") << u"mnuPrintPreview"_s << true;
}

void TestPrintMenu::withoutThePaperLibrary()
{
    QFETCH(QString, item);
    QFETCH(bool, libraryFileExists);
    addTwoMonths();
    const QString library = dir.filePath(u"libpokori_paper.so"_s);
    // The folder is shared by all rows: the file written for "print, not a library" would still be
    // there for "preview, no library file".
    QFile::remove(library);
    if (libraryFileExists) {
        QFile file(library);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("not a library\n");
    }
    // The path stays set beyond this call, so it is put back with an empty one before the final
    // check. Each row sets it anew.
    setPaperLibraryForTests(library);
    {
        ModalChain chain;
        QString otherModal;
        acceptOptionsThen(chain, [&otherModal](QWidget *modal) {
            otherModal = modal->objectName();
            modal->close();
        });
        MessageBoxSeam::setNextAnswer(MessageAnswer::Ok);
        action(item)->trigger();
        QCOMPARE(chain.firstModal, u"PrintOptionsDialog"_s);
        QCOMPARE(otherModal, QString());
    }
    QCOMPARE(MessageBoxSeam::shown().size(), 1);
    const QString text = MessageBoxSeam::shown()[0].text;
    // Only the first line of the constant is compared; the path that was tried is looked for
    // separately.
    QVERIFY2(text.startsWith(msg::PaperLibraryMissing.section(u'\n', 0, 0)), qPrintable(text));
    QVERIFY2(text.contains(QDir::toNativeSeparators(library)), qPrintable(text));
    QCOMPARE(MessageBoxSeam::shown()[0].title, msg::ErrorTitle);

    // Found where the program looks, the library is loaded and offers its dialog.
    setPaperLibraryForTests({});
    MessageBoxSeam::reset();
    QString error;
    QVERIFY2(paperPrinting(&error), qPrintable(error));
}

#include "tst_print_menu.moc"
