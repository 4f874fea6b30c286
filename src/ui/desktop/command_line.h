#pragma once

#include <QString>
#include <QStringList>

namespace pokori {

// What the command line `pokori [Qt's options] [FILE]` asks for.
struct CommandLine {
    enum class Action {
        Run,         // start the program, opening `file` when there is one
        ShowHelp,    // print helpText() and exit 0
        ShowVersion, // print versionText() and exit 0
        Error,       // print `message` on the error output and exit UsageErrorStatus
    };
    Action action = Action::Run;
    QString file;    // Run: the file's full path, or empty for none
    QString message; // Error: a short Japanese message, ending in a line end
    // Run: Qt's own options (-style, -platform, -session, ...) in the order
    // given, each as QApplication takes it ("-style", "Fusion"), for its argv.
    QStringList qtArguments;
};

// The exit status of a command line the program does not understand.
inline constexpr int UsageErrorStatus = 2;

// Reads the arguments (the first is the program's own name). FILE may also
// be a file: URL; a relative path is taken from the current folder. Qt's
// standard options of QGuiApplication and QApplication are accepted with one
// dash or two and handed on in qtArguments; anything after "--" is FILE.
CommandLine parseCommandLine(const QStringList &arguments);

QString helpText();
QString versionText();

} // namespace pokori
