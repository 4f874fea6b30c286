#include "commands/csv_export.h"

#include "commands/ledger_window_port.h"
#include "commands/mdl_edit.h"
#include "commands/messages.h"
#include "files/ledger_csv.h"

#include <QDir>
#include <QFileInfo>

namespace pokori {

namespace {

// Beside the current file, named after it; no suggestion without one.
QString suggestedPath(const LedgerWindowPort &window)
{
    const std::optional<QString> &current = window.document().currentFile();
    if (!current)
        return QString();
    const QFileInfo file(*current);
    return file.dir().filePath(file.completeBaseName() + QStringLiteral(".csv"));
}

} // namespace

void csvExportCommand(LedgerWindowPort &window)
{
    if (window.table().Rows() == 1) {
        window.showMessage(msg::NothingToSave, msg::ErrorTitle, MessageIcon::Warning);
        return;
    }
    const std::optional<CsvExportChoice> choice = window.showCsvExportDialog(suggestedPath(window));
    if (!choice)
        return;
    const WriteResult result =
        writeLedgerCsv(window.table(), choice->path, choice->encoding, choice->categoryColumn);
    if (!result.ok()) {
        window.showMessage(
            msg::SaveFailed.arg(choice->path, mdlEdit::writeFailureReason(window.table(), result)),
            msg::ErrorTitle, MessageIcon::Warning);
        return;
    }
    // Said as the PDF says it: the file is written where the user can't see it.
    window.showMessage(
        msg::CsvWritten.arg(QDir::toNativeSeparators(choice->path)).arg(window.table().Rows() - 1),
        msg::CsvExportTitle, MessageIcon::Information);
}

} // namespace pokori
