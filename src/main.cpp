#include "commands/mdl_edit.h"
#include "commands/recovery_commands.h"
#include "files/recovery_copies.h"
#include "ui/desktop/application_setup.h"
#include "ui/desktop/command_line.h"
#include "ui/ledger/ledger_window.h"

#include <QApplication>

#include <cstdio>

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

    // Qt's own options are not part of the program's command line.
    int qtArgc = 1;
    QApplication app(qtArgc, argv);
    pokori::prepareApplication(app);
    pokori::LedgerWindow window;
    window.enableRecovery(pokori::defaultRecoveryFolder());
    window.showCentred();
    // Unsaved entries of a program that ended unexpectedly first: they exist
    // nowhere else, while a file given to open is safe on the disk. Open then
    // asks before restored entries would go.
    pokori::mdlEdit::offerRecovery(window);
    // Over the window, as after Open: the same messages if it cannot be read.
    if (!commandLine.file.isEmpty())
        pokori::mdlEdit::openFileCommand(window, commandLine.file);
    return app.exec();
}
