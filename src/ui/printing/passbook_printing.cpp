/*
 * Brings a ledger to a printer, a preview or a PDF file. All three ways start in askForPassbook,
 * which checks the ledger, asks for the options and has passbookSource turn them into the data to
 * paint. Print and preview wrap that source in a PassbookPaperJob for the paper library, while the
 * export asks for a path and goes through writePassbookPdf; both routes end in paintPassbook. The
 * source points at the ledger's table and the job refers to the source, so each must outlive its
 * user. A cancelled run ends without a message.
 */
#include "ui/printing/passbook_printing.h"

#include "commands/ledger_document.h"
#include "commands/messages.h"
#include "commands/program_title.h"
#include "files/atomic_write.h"
#include "ledger/ledger_table.h"
#include "ui/common/file_dialog.h"
#include "ui/common/message_box.h"
#include "ui/common/plain_text.h"
#include "ui/common/settings.h"
#include "ui/printing/paper_printing.h"
#include "ui/printing/print_options_dialog.h"

#include <QAbstractButton>
#include <QBuffer>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QProgressDialog>
#include <QScreen>

#include <algorithm>

namespace pokori {

namespace {

// The texts of printing, in one place.
const QString AllMonths = QStringLiteral("すべての月");
// U+301C: the dash the PDF text gives back when copied.
const QString RangeDash = QStringLiteral("〜");
const QString PrintTitle = QStringLiteral("印刷");
const QString PreviewTitle = QStringLiteral("印刷プレビュー");
const QString PdfTitle = QStringLiteral("PDFに書き出す");
const QString PdfFilter = QStringLiteral("PDFファイル (*.pdf)");
const QString PrintToFileTitle = QStringLiteral("ファイルに印刷");
const QString LayingOut = QStringLiteral("ページを組んでいます...");
const QString Painting = QStringLiteral("ページを描いています... (%1 / %2)");
const QString Cancel = QStringLiteral("キャンセル");
const QString SumsOutOfRange =
    QStringLiteral("金額の合計が扱える範囲を超えているため、印刷できません。");
const QString NothingInRange = QStringLiteral("選んだ期間には項目がありません。");
const QString PrintFailed = QStringLiteral("印刷できませんでした。");
const QString PdfFailed = QStringLiteral("PDFファイルを書き出せませんでした。\n%1");
// %1: the full path, %2: the number of pages.
const QString PdfWritten = QStringLiteral("PDFファイルを書き出しました（%2ページ）。\n%1");

// A4 portrait unless the printer dialog chooses otherwise.
QPageLayout defaultPageLayout()
{
    // 15 mm at the left and right, 12 mm at the top and bottom. The PDF writer and the paper
    // library both start from this layout.
    return QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF(15, 12, 15, 12),
                       QPageLayout::Millimeter);
}

// A PDF of the ledger starts beside it, named after it; a ledger with no file
// names it after its title, in the folder the last PDF went to.
QString suggestedPdfPath(const QString &ledgerPath, const QString &title)
{
    // completeBaseName drops only the last suffix, so a ledger "2024.05.m&m" gives "2024.05.pdf".
    const QString name = (ledgerPath.isEmpty() ? title : QFileInfo(ledgerPath).completeBaseName()) +
                         QStringLiteral(".pdf");
    if (!ledgerPath.isEmpty())
        return QFileInfo(ledgerPath).dir().filePath(name);
    // The remembered folder may have been removed since, or never set; the home folder stands in
    // for it then.
    const QString folder = Settings::instance().pdfFolder();
    return QDir(!folder.isEmpty() && QFileInfo(folder).isDir() ? folder : QDir::homePath())
        .filePath(name);
}

// The ledger's months in calendar order, each once; rows without a readable
// date have none.
QList<YearMonth> calendarMonths(const QList<MonthSum> &months)
{
    QList<YearMonth> out;
    for (const MonthSum &m : months)
        if (m.year != 0)
            out.append({m.year, m.month});
    // unique drops only equal neighbours, so the sort has to come first: 2024/3, 2024/1, 2024/3
    // becomes 2024/1, 2024/3.
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

QString rangeText(YearMonth from, YearMonth to, DateStyle style)
{
    // A range of one month is named once, without the dash.
    const QString first = formatYearMonth(from.year, from.month, style);
    return from == to ? first : first + RangeDash + formatYearMonth(to.year, to.month, style);
}

// One progress dialog for both steps of the work. It appears only when the
// work takes a while, and being modal it keeps the window painted meanwhile.
class WorkProgress {
public:
    // The step functions handed out below capture this object, so it must live until the painting
    // has returned.
    WorkProgress(QWidget *parent, const QString &title) : m_dialog(parent)
    {
        m_dialog.setWindowTitle(title);
        m_dialog.setWindowModality(Qt::WindowModal);
        m_dialog.setCancelButtonText(Cancel);
        m_dialog.setMinimumDuration(700);
        // The layout step ends at its maximum, where the dialog would otherwise reset and close
        // itself before the page step has begun.
        m_dialog.setAutoReset(false);
        m_dialog.setAutoClose(false);
        m_dialog.setLabelText(LayingOut);
    }

    // The painter's callback while rows are laid out; returning false once the user has pressed
    // cancel is what stops the work.
    PassbookProgress layoutStep()
    {
        return [this](int done, int total) {
            m_dialog.setMaximum(total);
            m_dialog.setValue(done);
            return !m_dialog.wasCanceled();
        };
    }

    PassbookProgress pageStep()
    {
        return [this](int done, int total) {
            // The first page report usually brings a new total, pages instead of rows, so the bar
            // starts again from zero. Later reports with the same total leave it alone.
            if (m_dialog.maximum() != total) {
                m_dialog.setMaximum(total);
                m_dialog.setValue(0);
            }
            m_dialog.setLabelText(Painting.arg(done).arg(total));
            m_dialog.setValue(done);
            return !m_dialog.wasCanceled();
        };
    }

private:
    QProgressDialog m_dialog;
};

void showError(QWidget *parent, const QString &text)
{
    showMessageBox(parent, text, msg::ErrorTitle, MessageIcon::Warning);
}

// Serves both the export and a print to a PDF file. Either way the file's folder is remembered,
// which suggestedPdfPath offers for a ledger that has no file yet.
void tellPdfWritten(QWidget *parent, const QString &path, int pages)
{
    Settings::instance().setPdfFolder(QFileInfo(path).absolutePath());
    showMessageBox(parent, PdfWritten.arg(QDir::toNativeSeparators(path)).arg(pages), PdfTitle,
                   MessageIcon::Information);
}

// Qt's own print dialog proposes its print-to-file name in the working or the
// home folder and browses for another under an English title: here the name
// starts beside the ledger, as the PDF's does, and the browse button opens the
// program's file dialog.
void preparePrintToFile(QDialog &dialog, const QString &path)
{
    // The children are looked up by the object names inside Qt's dialog. Where one is not found,
    // that part of the dialog stays as Qt made it.
    auto *name = dialog.findChild<QLineEdit *>(QStringLiteral("filename"));
    if (!name)
        return;
    name->setText(QDir::toNativeSeparators(path));
    auto *browse = dialog.findChild<QAbstractButton *>(QStringLiteral("fileBrowser"));
    if (!browse)
        return;
    // Cuts every connection of the button's click, Qt's own included; otherwise one click would
    // open Qt's file dialog as well as ours.
    QObject::disconnect(browse, &QAbstractButton::clicked, nullptr, nullptr);
    // With the dialog as the connection's context, the lambda goes when the dialog does, so the
    // captured reference and line edit are not used after it.
    QObject::connect(browse, &QAbstractButton::clicked, &dialog, [&dialog, name] {
        FileDialogRequest request;
        request.title = PrintToFileTitle;
        request.objectName = QStringLiteral("PrintToFileDialog");
        request.acceptMode = QFileDialog::AcceptSave;
        request.fileMode = QFileDialog::AnyFile;
        request.nameFilters = {PdfFilter};
        request.defaultSuffix = QStringLiteral("pdf");
        // The print dialog asks before it replaces a file.
        request.confirmOverwrite = false;
        // The line edit shows native separators, so they are turned back for the request and
        // turned again for the answer.
        request.startFile = QDir::fromNativeSeparators(name->text());
        const auto answer = runFileDialog(&dialog, request);
        if (!answer)
            return;
        name->setText(QDir::toNativeSeparators(answer->path));
        // The file "printer" is the last of the list.
        if (auto *printers = dialog.findChild<QComboBox *>(QStringLiteral("printers")))
            printers->setCurrentIndex(printers->count() - 1);
    });
}

// The checks and the options dialog every way out starts with.
std::optional<PassbookSource> askForPassbook(QWidget *parent, LedgerDocument &ledger)
{
    const LedgerTable &table = ledger.table();
    // A table of a single row counts as a ledger without entries.
    if (table.Rows() == 1) {
        showError(parent, msg::NothingToSave);
        return std::nullopt;
    }
    // Computed here for the months the options dialog offers; passbookSource computes the sums
    // again for the source itself.
    const auto sums = computeMonthSums(table);
    if (!sums) {
        showError(parent, SumsOutOfRange);
        return std::nullopt;
    }
    const auto options = runPrintOptionsDialog(parent, calendarMonths(sums->months), &ledger);
    if (!options)
        return std::nullopt;
    // The same table's sums were in range just above, so an empty result here is reported as a
    // range without entries.
    auto source = passbookSource(table, ledger.currentFile().value_or(QString()), *options);
    if (!source)
        showError(parent, NothingInRange);
    return source;
}

} // namespace

std::optional<PassbookSource> passbookSource(const LedgerTable &table, const QString &ledgerPath,
                                             const PrintOptions &options)
{
    auto sums = computeMonthSums(table);
    if (!sums)
        return std::nullopt;
    PassbookSource source;
    // Only the address is kept: the table must stay alive, and unchanged, until the pages are
    // painted.
    source.table = &table;
    source.title = options.title.isEmpty() ? defaultPageTitle(ledgerPath) : options.title;
    source.fileName = ledgerPath.isEmpty() ? QString() : QFileInfo(ledgerPath).fileName();
    source.dateStyle = options.dateStyle;
    source.categoryTotals = options.categoryTotals;
    // Used for naming the range only. The months to print come from the sums, which may hold a
    // month more than once or one without a date.
    const QList<YearMonth> all = calendarMonths(sums->months);
    if (options.wholeLedger) {
        // The whole ledger keeps the order of the sums and includes rows without a readable date.
        // The header then reads すべての月 with the first and last dated month in brackets, or without
        // brackets when no month has a date.
        source.months = sums->months;
        source.rangeText =
            all.isEmpty()
                ? AllMonths
                : AllMonths + u'（' + rangeText(all.first(), all.last(), options.dateStyle) + u'）';
    } else {
        source.months = monthsBetween(sums->months, options.from, options.to);
        source.rangeText = rangeText(options.from, options.to, options.dateStyle);
    }
    // Moved last, since the months above are still read from these sums.
    source.sums = std::move(*sums);
    if (source.months.isEmpty())
        return std::nullopt;
    return source;
}

PaintOutcome writePassbookPdf(const QString &path, const PassbookSource &source,
                              const PassbookProgress &layoutProgress,
                              const PassbookProgress &pageProgress, int *pages)
{
    // Built in memory and written as a ledger is: synced and checked before it
    // replaces an older file (QSaveFile's commit checks neither).
    QBuffer file;
    file.open(QIODevice::WriteOnly);
    PaintOutcome outcome;
    {
        // The writer lives in a block of its own so that it is gone, and done with the buffer,
        // before the bytes are read below.
        QPdfWriter writer(&file);
        writer.setPageLayout(defaultPageLayout());
        writer.setResolution(600);
        writer.setTitle(source.title);
        writer.setCreator(programTitle());
        // The empty range stands for from 0 to 0, which means every page.
        outcome = paintPassbook(writer, source, layoutProgress, pageProgress, {}, pages);
    }
    // Only a finished document reaches the disk: after a cancel or a failure the write is skipped
    // and the outcome passes through. A write that fails turns Done into Failed.
    if (outcome == PaintOutcome::Done && !writeFileAtomically(path, file.data()).ok())
        outcome = PaintOutcome::Failed;
    return outcome;
}

namespace {

// A print or a preview of the pages of `source`, as the paper library asks.
class PassbookPaperJob : public PaperJob {
public:
    // The source is held by reference, so the caller keeps it alive as long as the job; the title
    // and the function are the job's own.
    PassbookPaperJob(const PassbookSource &source, QString title,
                     std::function<void(QDialog &)> prepare)
        : m_source(source), m_title(std::move(title)), m_prepare(std::move(prepare))
    {
    }

    void prepare(QDialog &dialog) override { m_prepare(dialog); }

    Outcome paint(QPagedPaintDevice &printer, QWidget *progressParent, int from, int to,
                  int *pages) override
    {
        // A fresh dialog for each call, so a cancel in one painting does not carry over to the
        // next.
        WorkProgress progress(progressParent, m_title);
        switch (paintPassbook(printer, m_source, progress.layoutStep(), progress.pageStep(),
                              {from, to}, pages)) {
        case PaintOutcome::Done:
            return Done;
        case PaintOutcome::Cancelled:
            return Cancelled;
        case PaintOutcome::Failed:
            break;
        }
        return Failed;
    }

private:
    const PassbookSource &m_source;
    QString m_title;
    std::function<void(QDialog &)> m_prepare;
};

// The paper library, or the message that it cannot be loaded.
PaperPrinting *paperPrintingOrSay(QWidget *parent)
{
    QString failure;
    PaperPrinting *printing = paperPrinting(&failure);
    if (!printing)
        showError(parent, msg::PaperLibraryMissing.arg(failure));
    return printing;
}

} // namespace

void printPassbook(QWidget *parent, LedgerDocument &ledger)
{
    // Empty for a ledger that has not been given a file; suggestedPdfPath then goes by the title.
    const QString ledgerPath = ledger.currentFile().value_or(QString());
    const auto source = askForPassbook(parent, ledger);
    if (!source)
        return;
    PaperPrinting *printing = paperPrintingOrSay(parent);
    if (!printing)
        return;
    const QString pdfPath = suggestedPdfPath(ledgerPath, source->title);
    // The job and the path it captures are locals here, so they serve only while print runs.
    PassbookPaperJob job(*source, PrintTitle, [&pdfPath](QDialog &dialog) {
        dialog.setWindowTitle(PrintTitle);
        preparePrintToFile(dialog, pdfPath);
    });
    const PaperPrinting::Printed printed =
        printing->print(parent, source->title, defaultPageLayout(), job);
    if (!printed.accepted)
        return;
    // Success is announced only when the print went to a PDF file. A job sent to a printer, like a
    // cancelled one, ends without a message.
    if (printed.outcome == PaperJob::Failed)
        showError(parent, PrintFailed);
    else if (printed.outcome == PaperJob::Done && !printed.pdfFile.isEmpty())
        tellPdfWritten(parent, printed.pdfFile, printed.pages);
}

void previewPassbook(QWidget *parent, LedgerDocument &ledger)
{
    const auto source = askForPassbook(parent, ledger);
    if (!source)
        return;
    PaperPrinting *printing = paperPrintingOrSay(parent);
    if (!printing)
        return;
    PassbookPaperJob job(*source, PreviewTitle, [parent, &source](QDialog &preview) {
        preview.setObjectName(QStringLiteral("PrintPreview"));
        setPlainWindowTitle(&preview, PreviewTitle + QStringLiteral(" - ") + source->title);
        if (const QScreen *screen = parent ? parent->screen() : QGuiApplication::primaryScreen()) {
            const QRect area = screen->availableGeometry();
            // Nine tenths of the free screen area, but at most 900 wide: 1920 x 1040 gives 900 x
            // 936, and 960 x 700 gives 864 x 630.
            preview.resize(std::min(900, area.width() * 9 / 10), area.height() * 9 / 10);
        }
    });
    printing->preview(parent, source->title, defaultPageLayout(), job);
}

void exportPassbookPdf(QWidget *parent, LedgerDocument &ledger)
{
    const QString ledgerPath = ledger.currentFile().value_or(QString());
    const auto source = askForPassbook(parent, ledger);
    if (!source)
        return;
    FileDialogRequest request;
    request.title = PdfTitle;
    request.objectName = QStringLiteral("PdfExportDialog");
    request.acceptMode = QFileDialog::AcceptSave;
    request.fileMode = QFileDialog::AnyFile;
    request.nameFilters = {PdfFilter};
    request.defaultSuffix = QStringLiteral("pdf");
    request.startFile = suggestedPdfPath(ledgerPath, source->title);
    const auto answer = runFileDialog(parent, request);
    if (!answer)
        return;
    const QString path = answer->path;
    int pages = 0;
    // Declared outside the block so that the progress dialog is gone before a message box opens.
    PaintOutcome outcome = PaintOutcome::Failed;
    {
        WorkProgress progress(parent, PdfTitle);
        outcome =
            writePassbookPdf(path, *source, progress.layoutStep(), progress.pageStep(), &pages);
    }
    if (outcome == PaintOutcome::Failed) {
        showError(parent, PdfFailed.arg(QDir::toNativeSeparators(path)));
        return;
    }
    // What is left here is a cancel, which the user chose and needs no message.
    if (outcome != PaintOutcome::Done)
        return;
    tellPdfWritten(parent, path, pages);
}

} // namespace pokori
