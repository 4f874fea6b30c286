/*
 * Settles which ledger a starting window gets: one function only answers with a path, the other
 * offers recovery and then opens. Both repeat the same choice, so a change to one belongs in the
 * other.
 */
#include "ui/desktop/start_up.h"

#include "commands/mdl_edit.h"
#include "commands/recovery_commands.h"
#include "ui/common/settings.h"

namespace pokori {

QString fileToOpenAtStart(const QString &commandLineFile)
{
    if (!commandLineFile.isEmpty())
        return commandLineFile;
    const Settings &settings = Settings::instance();
    if (!settings.openLastFileAtStart())
        return QString();
    const QStringList recent = settings.recentFiles();
    // constFirst() must not be called on an empty list.
    return recent.isEmpty() ? QString() : recent.constFirst();
}

void openAtStart(LedgerWindowPort &window, const QString &commandLineFile)
{
    // Open then asks before restored entries would go.
    const bool restored = mdlEdit::offerRecovery(window);
    if (!commandLineFile.isEmpty()) {
        mdlEdit::openFileCommand(window, commandLineFile);
        return;
    }
    const Settings &settings = Settings::instance();
    // Restored entries hold back only the remembered file; one named on the command line was
    // opened above regardless.
    if (restored || !settings.openLastFileAtStart())
        return;
    const QStringList recent = settings.recentFiles();
    if (!recent.isEmpty())
        mdlEdit::openFileCommand(window, recent.constFirst());
}

} // namespace pokori
