#pragma once

#include <QString>

class QFileDialog;

namespace pokori {

// Prepares one of Qt's own file dialogs for a Japanese user: it starts at
// `startFile` when there is one, else in `startFolder` when that still
// exists, else in the user's home folder; folders and ledger files are named
// in Japanese in its type column, and the size, type and date columns are
// wide enough for what they show.
void prepareFileDialog(QFileDialog &dialog, const QString &startFile, const QString &startFolder);

} // namespace pokori
