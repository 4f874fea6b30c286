#pragma once

#include "commands/window_dialogs.h"

#include <QString>

#include <optional>

class QWidget;

namespace pokori {

// The save dialog of ﾌｧｲﾙ > CSVに書き出す. The file type list chooses the
// encoding, as spreadsheet programs offer it; the last choice is remembered.
// Starts at suggestedPath (when not empty), else in the folder of the last
// export, adds ".csv" to a name typed without an extension and asks before
// replacing a file. A check box under the file type asks for a 費目 column;
// off at first, it too is remembered.
std::optional<CsvExportChoice> runCsvExportDialog(QWidget *parent, const QString &suggestedPath);

} // namespace pokori
