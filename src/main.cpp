#include "commands/mdl_edit.h"
#include "commands/recovery_commands.h"
#include "files/recovery_copies.h"
#include "ui/desktop/application_setup.h"
#include "ui/desktop/command_line.h"
#include "ui/desktop/start_up.h"
#include "ui/ledger/ledger_window.h"

#include <QApplication>
#include <QByteArray>

#include <cstdio>
#include <vector>

namespace {

int print(std::FILE *stream, const QString &text, int status)
{
    std::fputs(text.toLocal8Bit().constData(), stream);
    return status;
}

} // namespace

int main(int argc, char *argv[])
{
    // The command line is read before the window system is reached, so that
    // --help, --version and a mistyped option work without a display.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    const pokori::CommandLine commandLine = pokori::parseCommandLine(arguments);
    switch (commandLine.action) {
    case pokori::CommandLine::Action::ShowHelp:
        return print(stdout, pokori::helpText(), 0);
    case pokori::CommandLine::Action::ShowVersion:
        return print(stdout, pokori::versionText(), 0);
    case pokori::CommandLine::Action::Error:
        return print(stderr, commandLine.message, pokori::UsageErrorStatus);
    case pokori::CommandLine::Action::Run:
        break;
    }

    // QApplication gets Qt's own options and nothing else: a FILE called
    // "-reverse" after "--" stays a file. Its argv has to outlive it.
    std::vector<QByteArray> qtArguments{QByteArray(argv[0])};
    for (const QString &argument : commandLine.qtArguments)
        qtArguments.push_back(argument.toLocal8Bit());
    std::vector<char *> qtArgv;
    for (QByteArray &argument : qtArguments)
        qtArgv.push_back(argument.data());
    qtArgv.push_back(nullptr);
    int qtArgc = int(qtArguments.size());
    QApplication app(qtArgc, qtArgv.data());
    pokori::prepareApplication(app);
    pokori::LedgerWindow window;
    const QString recoveryFolder = pokori::defaultRecoveryFolder();
    const QString file = pokori::fileToOpenAtStart(commandLine.file);
    if (!file.isEmpty() && !pokori::recoveryFolderHoldsCopies(recoveryFolder)) {
        // No entries of an earlier run to offer: the file is read before the
        // window is first painted, so that its first frame shows the rows
        // (a message or a long read shows it earlier).
        window.showWhenNeeded();
        pokori::mdlEdit::openFileCommand(window, file);
        window.showCentred();
        window.afterFirstPaint([&window, recoveryFolder] {
            window.enableRecovery(recoveryFolder);
            // Nothing to offer now; what a killed save left is cleared.
            pokori::mdlEdit::offerRecovery(window);
        });
    } else {
        // The recovery folder and this program's mark in it once the window
        // is on screen; then recovered entries first, then FILE (or the last
        // file, when asked for), over the window as after Open: the same
        // messages if it cannot be read.
        window.showCentred();
        window.afterFirstPaint([&window, recoveryFolder, commandLineFile = commandLine.file] {
            window.enableRecovery(recoveryFolder);
            pokori::openAtStart(window, commandLineFile);
        });
    }
    return app.exec();
}
