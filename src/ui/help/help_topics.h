#pragma once

#include <QString>

class QWidget;

namespace pokori {

inline const QString AddHelpFile = QStringLiteral("ADD.HLP");
inline const QString DeleteHelpFile = QStringLiteral("DEL.HLP");
inline const QString CorrectHelpFile = QStringLiteral("REED.HLP");
// Everything beyond adding, deleting and correcting.
inline const QString MoreHelpFile = QStringLiteral("MORE.HLP");

// The full path of a help file in the program's folder: one "/" between the
// two, none added when the folder already ends in one (the root folder).
QString helpFilePath(const QString &programFolder, const QString &helpFileName);

// Opens the help file of that name from the program's folder in the help
// viewer, at its top. A missing file is reported to the user (parent owns the
// message box); nothing else is kept of the viewer.
void showHelpTopic(QWidget *parent, const QString &helpFileName);
// The same for a help file given by its full path.
void showHelpFile(QWidget *parent, const QString &path);

} // namespace pokori
