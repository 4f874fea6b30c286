#pragma once

#include <QString>

namespace pokori {

class LedgerWindowPort;

// What the program opens into its shown, empty window at start, in this order:
// - the unsaved entries of a program that ended unexpectedly, offered first,
//   since they exist nowhere else;
// - the FILE of the command line (`commandLineFile`, empty for none), opened
//   as Open opens it, with the same messages;
// - else, when 起動時に前回のファイルを開く is on and nothing was restored, the
//   newest of the recent files, opened the same way (one that has gone since
//   says so, and the window stays empty).
void openAtStart(LedgerWindowPort &window, const QString &commandLineFile);

// The file openAtStart opens when nothing is restored: the command line's,
// else the newest recent file when 起動時に前回のファイルを開く is on; empty
// for none.
QString fileToOpenAtStart(const QString &commandLineFile);

} // namespace pokori
