#pragma once

#include <QString>

namespace pokori {

// The reason for a failed file operation in the user's words, from the errno
// the files layer reports; systemText (the system's own text) for the rare
// errors that have no words of ours.
QString systemErrorText(int error, const QString &systemText);

} // namespace pokori
