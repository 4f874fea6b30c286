#include "commands/recovery_commands.h"

#include "commands/ledger_window_port.h"
#include "commands/mdl_edit.h"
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

// Planted things named in the message, at most; the rest counted.
constexpr qsizetype MaxNamed = 10;

// more: how many further copies wait after this one.
QString offerText(const OrphanedCopy &copy, qsizetype more)
{
    const RecoveryInfo &info = copy.info();
    const QString file = info.file.isEmpty()
                             ? msg::RecoveryOfNoFile
                             : msg::RecoveryOfFile.arg(QDir::toNativeSeparators(info.file));
    QString text = msg::OfferRecovery + QStringLiteral("\n\n") +
                   msg::OfferRecoveryDetails.arg(
                       file, info.written.toString(QStringLiteral("yyyy/MM/dd HH:mm")),
                       QString::number(info.rows));
    if (more > 0)
        text += QStringLiteral("\n\n") + msg::RecoveryMore.arg(more);
    return text;
}

// What the scan left alone in the recovery folder, named once.
void tellWhatWasSkipped(LedgerWindowPort &window, const QString &folder, const RecoveryScan &scan)
{
    const QString shownFolder = QDir::toNativeSeparators(folder);
    if (scan.unsafeFolder) {
        window.showMessage(msg::RecoveryFolderUnsafe.arg(shownFolder), msg::ErrorTitle,
                           MessageIcon::Warning);
        return;
    }
    if (scan.skipped.isEmpty())
        return;
    QStringList named;
    for (qsizetype i = 0; i < scan.skipped.size() && i < MaxNamed; ++i)
        named.append(QDir::toNativeSeparators(scan.skipped.at(i)));
    if (scan.skipped.size() > MaxNamed)
        named.append(msg::RecoverySkippedMore.arg(scan.skipped.size() - MaxNamed));
    window.showMessage(msg::RecoverySkipped.arg(shownFolder, named.join(u'\n')), msg::ErrorTitle,
                       MessageIcon::Warning);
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
        // program has changed it since, and always when the copy recorded
        // no stamp of it. Marked open here unless another program has it
        // open now.
        const FileStamp &stamp = copy.info().stamp;
        document.attachFile(file,
                            stamp.isKnown() && stamp.path == file ? stamp : unmatchedStamp(file));
        sayOnceWhenUnlocked(window);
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
    tellWhatWasSkipped(window, own->folder(), scan);
    for (qsizetype i = 0; i < scan.ids.size(); ++i) {
        // One claimed at a time: a copy is held only while it is offered.
        const std::unique_ptr<OrphanedCopy> copy =
            OrphanedCopy::claim(own->folder(), scan.ids.at(i));
        if (!copy)
            continue; // claimed by another program meanwhile
        if (window.showMessage(offerText(*copy, scan.ids.size() - i - 1), msg::ConfirmTitle,
                               MessageIcon::Question,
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
