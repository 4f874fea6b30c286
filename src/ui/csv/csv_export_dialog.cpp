/*
 * Asks for the target of a CSV export in the shared file dialog and turns the answer into a path,
 * an encoding and the category column choice. The settings supply the dialog's starting state and
 * take the new choices back once it is accepted; a cancelled dialog leaves them as they were.
 */
#include "ui/csv/csv_export_dialog.h"

#include "ui/common/file_dialog.h"
#include "ui/common/settings.h"

#include <QFileInfo>

namespace pokori {

namespace {

const QString Title = QStringLiteral("CSVに書き出す");
const QString Utf8Filter = QStringLiteral("CSV UTF-8 BOM付き（LibreOffice、Excel）(*.csv)");
const QString Cp932Filter = QStringLiteral("CSV Shift_JIS（CP932）(*.csv)");
const QString CategoryColumnText = QStringLiteral("費目の列を付ける(&K)");

} // namespace

std::optional<CsvExportChoice> runCsvExportDialog(QWidget *parent, const QString &suggestedPath)
{
    FileDialogRequest request;
    request.title = Title;
    request.objectName = QStringLiteral("CsvExportDialog");
    request.acceptMode = QFileDialog::AcceptSave;
    request.fileMode = QFileDialog::AnyFile;
    request.nameFilters = {Utf8Filter, Cp932Filter};
    request.defaultSuffix = QStringLiteral("csv");
    Settings &settings = Settings::instance();
    request.selectedNameFilter =
        settings.csvEncoding() == CsvEncoding::Cp932 ? Cp932Filter : Utf8Filter;
    // Beside the ledger, else where the last export went, else the home folder.
    request.startFile = suggestedPath;
    request.startFolder = settings.csvFolder();
    request.optionText = CategoryColumnText;
    request.optionObjectName = QStringLiteral("categoryColumn");
    request.optionChecked = settings.csvCategoryColumn();
    const auto answer = runFileDialog(parent, request);
    if (!answer)
        return std::nullopt;

    CsvExportChoice choice;
    choice.path = answer->path;
    // The encoding is told only by the filter's text, so the same constant must be offered and
    // compared. Any answer other than the CP932 filter counts as UTF-8 with a BOM.
    choice.encoding =
        answer->nameFilter == Cp932Filter ? CsvEncoding::Cp932 : CsvEncoding::Utf8WithBom;
    choice.categoryColumn = answer->optionChecked;
    settings.setCsvEncoding(choice.encoding);
    settings.setCsvCategoryColumn(choice.categoryColumn);
    // The folder is kept, not the file.
    settings.setCsvFolder(QFileInfo(choice.path).absolutePath());
    return choice;
}

} // namespace pokori
