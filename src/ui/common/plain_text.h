#pragma once

#include <QString>

class QWidget;

namespace pokori {

// Text from a file, a path or the user's typing, shown exactly as written.

// A window title that shows text as it is: Qt takes "[*]" in a title for the
// place of the modified mark and drops it; doubled, it shows once.
QString windowTitleText(const QString &text);

// Sets widget's window title to text as written.
void setPlainWindowTitle(QWidget *widget, const QString &text);

// A tooltip that shows text as written: Qt reads a tooltip that looks like
// markup as rich text (and would load an <img> it names). A text longer than
// MaxToolTipCharacters shows its start and a "…".
inline constexpr qsizetype MaxToolTipCharacters = 4096;
QString plainToolTip(const QString &text);

// Whether c steers the direction of the text around it (marks, embeddings,
// overrides, isolates): from a file or a file's name it would turn the text
// around (a right-to-left override shows "gpj.exe" for "exe.jpg").
bool isDirectionControl(QChar c);
// text without its direction controls, its characters in their order.
QString withoutDirectionControls(const QString &text);

} // namespace pokori
