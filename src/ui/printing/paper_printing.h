#pragma once

#include <QString>

class QDialog;
class QPageLayout;
class QPagedPaintDevice;
class QWidget;

namespace pokori {

// Printing on paper needs Qt PrintSupport (the printer, its dialog, the
// preview), which takes a while to load and which most starts never use. It
// lives in a library of its own, modules/libpokori_paper.so beside the
// program, loaded on the first print or preview; the PDF export needs none of
// it. The library and the program meet only through these two classes.

// What the library asks of the program for one print or preview.
class PaperJob {
public:
    // How a painting ended (PaintOutcome's values).
    enum Outcome { Done = 0, Cancelled = 1, Failed = 2 };

    virtual ~PaperJob() = default;
    // The print dialog or the preview, made and not yet shown: its title,
    // its size, the print-to-file name.
    virtual void prepare(QDialog &dialog) = 0;
    // Paints pages `from` to `to` (counted from 1; 0 for the first and for
    // the last) onto `printer`, showing progress over `progressParent`.
    virtual Outcome paint(QPagedPaintDevice &printer, QWidget *progressParent, int from, int to,
                          int *pages) = 0;
};

// What the library does.
class PaperPrinting {
public:
    struct Printed {
        bool accepted = false;
        PaperJob::Outcome outcome = PaperJob::Failed;
        // The file, when the user printed to a PDF file.
        QString pdfFile;
        int pages = 0;
    };

    virtual ~PaperPrinting() = default;
    // The print dialog for a printer set to `layout` and `documentName`, then
    // the pages on the printer chosen.
    virtual Printed print(QWidget *parent, const QString &documentName, const QPageLayout &layout,
                          PaperJob &job) = 0;
    // The preview of the pages until the user closes it.
    virtual void preview(QWidget *parent, const QString &documentName, const QPageLayout &layout,
                         PaperJob &job) = 0;
};

// The library's one entry point, resolved by name.
using PaperPrintingEntry = PaperPrinting *(*)();
inline constexpr char PaperPrintingEntryName[] = "pokori_paper_printing";

// Loads the library on first use (beside the program; in the build tree, in
// bin/ beside the tests' folder). nullptr when it cannot be loaded, with why
// in `failure`; a later call tries again.
PaperPrinting *paperPrinting(QString *failure);

// Tests: where the library is looked for instead (empty: where the program
// looks), loaded afresh at the next use.
void setPaperLibraryForTests(const QString &path);

} // namespace pokori
