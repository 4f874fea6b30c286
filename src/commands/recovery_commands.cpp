#include "commands/recovery_commands.h"

#include "commands/ledger_window_port.h"
#include "commands/messages.h"
#include "commands/system_error_text.h"
#include "files/atomic_write.h"
#include "files/ledger_file.h"
#include "files/recovery_copies.h"
#include "ledger/ledger_table.h"

#include <QDir>
#include <QFileInfo>

namespace pokori::mdlEdit {

namespace {

QString offerText(const OrphanedCopy &copy)
{
    const RecoveryInfo &info = copy.info();
    const QString file = info.file.isEmpty()
                             ? msg::RecoveryOfNoFile
                             : msg::RecoveryOfFile.arg(QDir::toNativeSeparators(info.file));
    return msg::OfferRecovery + QStringLiteral("\n\n") +
           msg::OfferRecoveryDetails.arg(file,
                                         info.written.toString(QStringLiteral("yyyy/MM/dd HH:mm")),
                                         QString::number(info.rows));
}

// The copy's entries into the empty table, unsaved, with the file they belong
// to as the current file: Save writes them there, and until then that file
// stays as it is.
void restore(LedgerWindowPort &window, OrphanedCopy &copy)
{
    LedgerDocument &document = window.document();
    LedgerTable &table = document.table();
    const ReadResult result = ReadLedgerRecords(copy.dataPath(), table);
    QUndoStack &history = document.undoStack();
    history.clear();
    // Nothing to undo, but nothing saved either.
    history.resetClean();
    const QString file = copy.info().file;
    if (result.complete() && !file.isEmpty()) {
        window.SetFileName(file);
        // The file as the ended program knew it: Save asks when another
        // program has changed it since. Marked open here unless another
        // program has it open now.
        document.attachFile(file, copy.info().stamp);
    } else {
        // A damaged copy never replaces its file by surprise: Save asks where.
        window.SetFileName(QString());
        document.setCurrentFile(std::nullopt);
    }
    table.setSelection(0, 0, 0, 0);
    if (!result.complete())
        window.showMessage(msg::RecoveryIncomplete.arg(QDir::toNativeSeparators(copy.dataPath()))
                                   .arg(result.rowsRead) +
                               QStringLiteral("\n\n") + msg::OpenIncompleteTail,
                           msg::ErrorTitle, MessageIcon::Warning);

    // The entries go into this program's own copy before the old one goes.
    RecoveryCopy *own = document.recoveryCopy();
    document.updateRecoveryCopy();
    own->waitForWrites();
    if (result.complete() && QFileInfo(own->dataPath()).isFile())
        copy.discard();
    else
        copy.keepAsBackup(document.backupFolder());
}

} // namespace

void recoveryCopyWritten(LedgerWindowPort &window, const FileWriteResult &result)
{
    LedgerDocument &document = window.document();
    if (result.ok()) {
        document.recoveryFailureShown = false;
        return;
    }
    if (document.recoveryFailureShown || !document.recoveryCopy())
        return;
    document.recoveryFailureShown = true;
    window.showMessage(
        msg::RecoveryWriteFailed.arg(QDir::toNativeSeparators(document.recoveryCopy()->folder()),
                                     systemErrorText(result.systemError, result.errorString)),
        msg::ErrorTitle, MessageIcon::Warning);
}

bool offerRecovery(LedgerWindowPort &window)
{
    // Backups a killed save left pending, which no running program holds.
    removeAbandonedTemporaries(window.document().backupFolder());
    RecoveryCopy *own = window.document().recoveryCopy();
    if (!own || window.table().Rows() != 1)
        return false;
    const RecoveryScan scan = scanOrphanedCopies(own->folder(), own->id());
    for (const QString &id : scan.ids) {
        // One claimed at a time: a copy is held only while it is offered.
        const std::unique_ptr<OrphanedCopy> copy = OrphanedCopy::claim(own->folder(), id);
        if (!copy)
            continue; // claimed by another program meanwhile
        if (window.showMessage(offerText(*copy), msg::ConfirmTitle, MessageIcon::Question,
                               MessageButtons::YesNo) == MessageAnswer::Yes) {
            restore(window, *copy);
            return true; // the others are let go, to be offered at the next start
        }
        // Kept among the backups rather than deleted: いいえ may have been a slip.
        const QString folder = window.document().backupFolder();
        if (copy->keepAsBackup(folder).isEmpty())
            window.showMessage(
                msg::RecoveryNotMoved.arg(QDir::toNativeSeparators(folder),
                                          QDir::toNativeSeparators(copy->dataPath())),
                msg::ErrorTitle, MessageIcon::Warning);
    }
    return false;
}

} // namespace pokori::mdlEdit
