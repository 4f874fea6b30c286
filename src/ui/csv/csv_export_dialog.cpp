/*
 * Fills in a request for the shared file dialog, runs it and turns the answer into a path and an
 * encoding. The name filter carries the encoding both ways: the stored value picks the filter
 * selected at first, and the filter that comes back picks the encoding. Settings are written only
 * after an accepted answer, so a cancelled dialog leaves the last choice and folder as they were.
 */
#include "ui/csv/csv_export_dialog.h"

#include "ui/common/file_dialog.h"

#include <QFileInfo>
#include <QSettings>

namespace pokori {

namespace {

const QString Title = QStringLiteral("CSVに書き出す");
const QString Utf8Filter = QStringLiteral("CSV UTF-8 BOM付き（LibreOffice、Excel）(*.csv)");
const QString Cp932Filter = QStringLiteral("CSV Shift_JIS（CP932）(*.csv)");
const QString EncodingKey = QStringLiteral("csvEncoding");
// The import dialog falls back to the folder under this same key, so the spelling must match
// there.
const QString FolderKey = QStringLiteral("csvFolder");
const QString Cp932Value = QStringLiteral("cp932");
const QString Utf8Value = QStringLiteral("utf-8");

QSettings settings()
{
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("pokori"),
                     QStringLiteral("pokori"));
}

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
    // A missing or unknown stored value compares unequal and so selects UTF-8.
    const bool cp932 = settings().value(EncodingKey).toString() == Cp932Value;
    request.selectedNameFilter = cp932 ? Cp932Filter : Utf8Filter;
    // Beside the ledger, else where the last export went, else the home folder.
    request.startFile = suggestedPath;
    request.startFolder = settings().value(FolderKey).toString();
    const auto answer = runFileDialog(parent, request);
    if (!answer)
        return std::nullopt;

    CsvExportChoice choice;
    choice.path = answer->path;
    choice.encoding =
        answer->nameFilter == Cp932Filter ? CsvEncoding::Cp932 : CsvEncoding::Utf8WithBom;
    settings().setValue(EncodingKey,
                        choice.encoding == CsvEncoding::Cp932 ? Cp932Value : Utf8Value);
    settings().setValue(FolderKey, QFileInfo(choice.path).absolutePath());
    return choice;
}

} // namespace pokori
