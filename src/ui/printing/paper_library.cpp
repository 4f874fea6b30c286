// libpokori_paper.so: the printer, its dialog and the preview (Qt
// PrintSupport), loaded by the program on the first print or preview. Only
// Qt and ui/printing/paper_printing.h: the pages are painted by the program.
#include "ui/printing/paper_printing.h"

#include <QPageLayout>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>

namespace pokori {

namespace {

// Holds no state: each call makes a printer of its own, so one print's choices do not carry over
// to the next.
class QtPaperPrinting : public PaperPrinting {
public:
    Printed print(QWidget *parent, const QString &documentName, const QPageLayout &layout,
                  PaperJob &job) override
    {
        QPrinter printer(QPrinter::HighResolution);
        printer.setPageLayout(layout);
        printer.setDocName(documentName);
        QPrintDialog dialog(&printer, parent);
        job.prepare(dialog);
        Printed printed;
        // On a refusal the outcome still reads Failed, its default, so accepted must be looked at
        // first.
        if (dialog.exec() != QDialog::Accepted)
            return printed;
        printed.accepted = true;
        // Without a chosen range both page numbers are 0, which PaperJob reads as first to last.
        printed.outcome =
            job.paint(printer, parent, printer.fromPage(), printer.toPage(), &printed.pages);
        if (printed.outcome == PaperJob::Cancelled)
            printer.abort();
        else if (printed.outcome == PaperJob::Done && printer.outputFormat() == QPrinter::PdfFormat)
            printed.pdfFile = printer.outputFileName();
        return printed;
    }

    void preview(QWidget *parent, const QString &documentName, const QPageLayout &layout,
                 PaperJob &job) override
    {
        QPrinter printer(QPrinter::HighResolution);
        printer.setPageLayout(layout);
        printer.setDocName(documentName);
        QPrintPreviewDialog preview(&printer, parent);
        // The preview asks for its pages again when its settings change, so paint() may run
        // several times. The references captured stay valid because exec() returns before the
        // locals go.
        QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview,
                         [&](QPrinter *target) { job.paint(*target, &preview, 0, 0, nullptr); });
        job.prepare(preview);
        preview.exec();
    }
};

} // namespace

} // namespace pokori

extern "C" Q_DECL_EXPORT pokori::PaperPrinting *pokori_paper_printing()
{
    // Owned by the library; the caller must not delete it.
    static pokori::QtPaperPrinting printing;
    return &printing;
}
