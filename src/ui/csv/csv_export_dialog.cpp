#include "ui/csv/csv_export_dialog.h"

#include "ui/common/file_dialog_setup.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QSettings>

namespace pokori {

namespace {

const QString Title = QStringLiteral("CSVに書き出す");
const QString Utf8Filter = QStringLiteral("CSV UTF-8 BOM付き（LibreOffice、Excel）(*.csv)");
const QString Cp932Filter = QStringLiteral("CSV Shift_JIS（CP932）(*.csv)");
const QString EncodingKey = QStringLiteral("csvEncoding");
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
    QFileDialog dialog(parent, Title);
    dialog.setObjectName(QStringLiteral("CsvExportDialog"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters({Utf8Filter, Cp932Filter});
    dialog.setDefaultSuffix(QStringLiteral("csv"));
    const bool cp932 = settings().value(EncodingKey).toString() == Cp932Value;
    dialog.selectNameFilter(cp932 ? Cp932Filter : Utf8Filter);
    // Beside the ledger, else where the last export went, else the home folder.
    prepareFileDialog(dialog, suggestedPath, settings().value(FolderKey).toString());
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;

    CsvExportChoice choice;
    choice.path = QFileInfo(dialog.selectedFiles().constFirst()).absoluteFilePath();
    choice.encoding =
        dialog.selectedNameFilter() == Cp932Filter ? CsvEncoding::Cp932 : CsvEncoding::Utf8WithBom;
    settings().setValue(EncodingKey,
                        choice.encoding == CsvEncoding::Cp932 ? Cp932Value : Utf8Value);
    settings().setValue(FolderKey, QFileInfo(choice.path).absolutePath());
    return choice;
}

} // namespace pokori
