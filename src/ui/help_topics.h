#pragma once

#include <QString>

class QWidget;

namespace pokori {

inline const QString AddHelpFile = QStringLiteral("ADD.HLP");
inline const QString DeleteHelpFile = QStringLiteral("DEL.HLP");
inline const QString CorrectHelpFile = QStringLiteral("REED.HLP");

// Opens the help file of that name from the program's folder in the help viewer.
void ShowHelpTopic(QWidget *parent, const QString &helpFileName);

} // namespace pokori
