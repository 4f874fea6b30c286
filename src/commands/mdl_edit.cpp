#include "commands/mdl_edit.h"

#include "commands/ledger_window_port.h"
#include "commands/messages.h"
#include "commands/system_error_text.h"
#include "files/ledger_backups.h"
#include "files/ledger_file.h"
#include "files/regular_file.h"
#include "ledger/ledger_table.h"
#include "ledger/posting.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <optional>

namespace pokori::mdlEdit {

namespace {

// The cursor as the save procedures remember it, 16 bits wide.
struct Cursor {
    std::int16_t row;
    std::int16_t col;
};

Cursor rememberCursor(const LedgerTable &table)
{
    return {static_cast<std::int16_t>(table.Row()), static_cast<std::int16_t>(table.Col())};
}

// The cursor to that cell, the selection shrunk onto it.
void placeCursor(LedgerTable &table, Cursor c)
{
    table.SetRow(c.row);
    table.SetCol(c.col);
    table.SetRowSel(c.row);
    table.SetColSel(c.col);
}

QString codePointText(char32_t ch)
{
    return QStringLiteral("U+%1").arg(QString::number(static_cast<uint>(ch), 16).toUpper(), 4,
                                      QLatin1Char('0'));
}

QString systemReason(int systemError, const QString &errorString)
{
    return systemError != 0 ? systemErrorText(systemError, errorString) : errorString;
}

QString megabytes(qint64 bytes)
{
    constexpr qint64 MB = 1024 * 1024;
    return QString::number((bytes + MB - 1) / MB);
}

QString backupFailureReason(const BackupResult &r)
{
    switch (r.status) {
    case BackupResult::Status::Kept:
    case BackupResult::Status::NotNeeded:
        break;
    case BackupResult::Status::CannotRead:
        return msg::BackupCannotRead.arg(r.errorString);
    case BackupResult::Status::CannotCreateFolder:
        return msg::BackupCannotCreateFolder;
    case BackupResult::Status::CannotWrite:
        return msg::BackupCannotWrite.arg(systemReason(r.systemError, r.errorString));
    case BackupResult::Status::UnsafeFolder:
        return msg::BackupUnsafeFolder;
    }
    return QString();
}

// Writes the table to path and tells the user when that failed. The version
// a save replaces is kept among the backups; when it cannot be, the user
// decides whether to save without it.
SaveOutcome writeTable(LedgerWindowPort &window, const QString &path)
{
    LedgerDocument &document = window.document();
    const QString folder = QDir::toNativeSeparators(document.backupFolder());
    const auto saveWithoutBackup = [&](const BackupResult &why) {
        return window.showMessage(msg::BackupFailed.arg(path, folder, backupFailureReason(why)),
                                  msg::ConfirmTitle, MessageIcon::Warning, MessageButtons::YesNo,
                                  DefaultButton::No) == MessageAnswer::Yes;
    };
    const LedgerDocument::SaveResult result = document.save(path, saveWithoutBackup);
    switch (result.status) {
    case LedgerDocument::SaveResult::Status::NoBackup:
        return SaveOutcome::Failed;
    case LedgerDocument::SaveResult::Status::NotSaved:
        window.showMessage(
            msg::SaveFailed.arg(path, writeFailureReason(window.table(), result.write)),
            msg::ErrorTitle, MessageIcon::Warning);
        return SaveOutcome::Failed;
    case LedgerDocument::SaveResult::Status::Saved:
        break;
    }
    window.fileOpenedOrSaved(path);
    window.fileSaved(path);
    sayOnceWhenUnlocked(window);
    if (result.backupKept.failed())
        window.showMessage(
            msg::BackupNotKept.arg(path, folder, backupFailureReason(result.backupKept)),
            msg::ErrorTitle, MessageIcon::Warning);
    return SaveOutcome::Saved;
}

// Before Save replaces the current file: when another program has changed it
// since this one read or wrote it, replacing it would lose what that program
// saved, so the user is asked first.
bool mayReplaceCurrentFile(LedgerWindowPort &window, const QString &path)
{
    if (!window.document().changedOnDisk())
        return true;
    return window.showMessage(msg::ChangedOnDisk.arg(path), msg::ConfirmTitle, MessageIcon::Warning,
                              MessageButtons::YesNo, DefaultButton::No) == MessageAnswer::Yes;
}

// A ledger that another running program has open is opened only when the
// user agrees: two programs saving one file each replace the other's entries.
// Its mark is taken here, before anything else: taking it is the test, so two
// programs opening the file at the same moment never both go on unasked.
bool mayOpenDespiteLock(LedgerWindowPort &window, const QString &path)
{
    if (window.document().lockAhead(path).status != LockAttempt::Status::HeldByOther)
        return true;
    return window.showMessage(msg::OpenElsewhere.arg(path), msg::ConfirmTitle, MessageIcon::Warning,
                              MessageButtons::YesNo, DefaultButton::No) == MessageAnswer::Yes;
}

QString readFailureReason(const ReadResult &r)
{
    switch (r.status) {
    case ReadResult::Status::Complete:
    case ReadResult::Status::CannotOpen:
    case ReadResult::Status::NotRegularFile:
    case ReadResult::Status::Utf8ByteOrderMark:
        break;
    case ReadResult::Status::Empty:
        return msg::ReadEmpty;
    case ReadResult::Status::CountOutOfRange:
        return msg::ReadCountOutOfRange;
    case ReadResult::Status::CountNotANumber:
        return msg::ReadCountNotANumber;
    case ReadResult::Status::EndedInsideRecord:
        return msg::ReadEndedInside.arg(r.rowsRead + 1);
    case ReadResult::Status::NotCp932:
        return msg::ReadNotCp932.arg(r.firstBadRow);
    case ReadResult::Status::RecordsAfterLast:
        return msg::ReadRecordsAfterLast.arg(std::max(0, r.rowsAnnounced));
    case ReadResult::Status::TooLarge:
        return msg::ReadTooLarge.arg(megabytes(MaxLedgerFileBytes));
    }
    return QString();
}

// Whether the count record was read as a usable number, so that the warning
// can say how many of the rows it announces were read.
bool countWasRead(const ReadResult &r)
{
    switch (r.status) {
    case ReadResult::Status::EndedInsideRecord:
    case ReadResult::Status::NotCp932:
    case ReadResult::Status::RecordsAfterLast:
        return true;
    case ReadResult::Status::TooLarge:
        return r.rowsAnnounced > 0;
    default:
        return false;
    }
}

// The warning for a read that did not complete. The path goes in through one
// arg() of its own, so that a "%2" in it stays as it is.
QString openFailureMessage(const QString &path, const ReadResult &r)
{
    switch (r.status) {
    case ReadResult::Status::CannotOpen:
        return msg::OpenFailed.arg(path, systemReason(r.systemError, r.errorString));
    case ReadResult::Status::NotRegularFile:
        return msg::OpenNotLedgerFile.arg(path);
    case ReadResult::Status::Utf8ByteOrderMark:
        return msg::OpenUtf8File.arg(path);
    case ReadResult::Status::TooLarge:
        if (r.fileSize > 0)
            return msg::OpenTooLarge.arg(path, megabytes(r.fileSize),
                                         megabytes(MaxLedgerFileBytes));
        break;
    default:
        break;
    }
    QStringList lines{msg::OpenIncompleteHead.arg(path)};
    if (r.status == ReadResult::Status::RecordsAfterLast && r.rowsAnnounced < 0) {
        // A negative count announces no rows at all: there is no row figure to give.
        lines << msg::OpenCountNotUsable.arg(r.rowsAnnounced) << msg::ReadRecordsAfterCount;
    } else {
        if (countWasRead(r))
            lines << msg::OpenIncompleteCount.arg(r.rowsAnnounced).arg(r.rowsRead);
        lines << readFailureReason(r);
    }
    if (r.firstBadRow != 0 && r.status != ReadResult::Status::NotCp932)
        lines << msg::ReadNotCp932.arg(r.firstBadRow);
    return lines.join(QLatin1Char('\n')) + QStringLiteral("\n\n") + msg::OpenIncompleteTail;
}

bool refuseEmptyTable(LedgerWindowPort &window)
{
    if (window.table().Rows() != 1)
        return false;
    window.showMessage(msg::NothingToSave, msg::ErrorTitle, MessageIcon::Warning);
    return true;
}

// The automatic save of New, Close and Exit, for a table with rows. False when
// the save failed, or when the user cancelled the save dialog and would rather
// keep unsaved entries than discard them: the command stops there.
bool saveBeforeLeaving(LedgerWindowPort &window)
{
    if (window.table().Rows() == 1)
        return true;
    switch (SaveLedgerFile(window)) {
    case SaveOutcome::Saved:
        return true;
    case SaveOutcome::Failed:
        return false;
    case SaveOutcome::Cancelled:
        break;
    }
    return !window.document().hasUnsavedEntries() ||
           window.showMessage(msg::ConfirmDiscard, msg::ConfirmTitle, MessageIcon::Question,
                              MessageButtons::YesNo, DefaultButton::No) == MessageAnswer::Yes;
}

// The window loaded afresh: no rows, no file, no history.
void reloadWindow(LedgerWindowPort &window) { window.reload(); }

// New and Close: save, then start afresh.
void startAfresh(LedgerWindowPort &window)
{
    if (saveBeforeLeaving(window))
        reloadWindow(window);
}

// How Open deals with the rows on screen before a file is chosen.
enum class OpenStart {
    Stop,          // the user keeps the entries, or saving them failed
    Emptied,       // the table holds no data rows (nothing unsaved was lost)
    KeepUntilRead, // unsaved entries the user chose not to save: they stay until
                   // a file's rows take their place
};

// Open's first step: a table with rows is emptied as before, but unsaved
// entries the user does not save stay until a file has been read in their
// place, so that a cancelled or failed Open loses none of them. Without
// emptyFirst (our own list of backups) every ledger on screen stays so.
OpenStart startOpen(LedgerWindowPort &window, bool emptyFirst = true)
{
    if (window.table().Rows() == 1)
        return OpenStart::Emptied;
    if (window.document().hasUnsavedEntries()) {
        switch (window.showMessage(msg::ConfirmSaveChanges, msg::ConfirmTitle,
                                   MessageIcon::Question, MessageButtons::YesNoCancel)) {
        case MessageAnswer::Yes:
            if (SaveLedgerFile(window) != SaveOutcome::Saved)
                return OpenStart::Stop;
            break;
        case MessageAnswer::No:
            return OpenStart::KeepUntilRead;
        case MessageAnswer::Ok:
        case MessageAnswer::Cancel:
        case MessageAnswer::Choose:
            return OpenStart::Stop;
        }
    }
    if (!emptyFirst)
        return OpenStart::KeepUntilRead;
    reloadWindow(window);
    return OpenStart::Emptied;
}

ReadResult readWithProgress(LedgerWindowPort &window, const QString &path, LedgerTable &into)
{
    const ReadResult result = ReadLedgerRecords(
        path, into, [&window](qint64 done, qint64 total) { window.showReadProgress(done, total); });
    window.endReadProgress();
    return result;
}

// Reads the file at path, the current file from now on, in place of the
// table's rows. With start KeepUntilRead the rows on screen stay until the
// file gives rows to show instead: a file that cannot be read at all leaves
// them where they were, unsaved, with their history. True when the file's
// rows are shown. A file read in full becomes the current file (remembered
// among the recent files, locked, stamped) unless told not to.
bool readIntoTable(LedgerWindowPort &window, const QString &path, OpenStart start,
                   bool asCurrentFile = true)
{
    LedgerDocument &document = window.document();
    ReadResult result;
    if (start == OpenStart::KeepUntilRead) {
        LedgerTable read;
        result = readWithProgress(window, path, read);
        if (read.Rows() == 1 && !result.complete()) {
            window.showMessage(openFailureMessage(path, result), msg::ErrorTitle,
                               MessageIcon::Warning);
            return false;
        }
        reloadWindow(window);
        window.SetFileName(path);
        document.setCurrentFile(path);
        QList<LedgerTable::RowCells> rows;
        rows.reserve(read.Rows() - 1);
        for (int k = 1; k < read.Rows(); ++k)
            rows.append(read.rowCells(k));
        window.table().appendRows(std::move(rows));
    } else {
        window.SetFileName(path);
        document.setCurrentFile(path);
        result = readWithProgress(window, path, window.table());
    }
    document.fileRead(path, result, asCurrentFile);
    if (result.complete()) {
        if (asCurrentFile) {
            window.fileOpenedOrSaved(path);
            sayOnceWhenUnlocked(window);
        }
        return true;
    }
    window.showMessage(openFailureMessage(path, result), msg::ErrorTitle, MessageIcon::Warning);
    return true;
}

// Open after its first step: the open dialog, then the file read in place of
// the rows. The cursor goes to the header row once the table holds the
// file's rows (or none); unsaved entries that stay keep their cursor too.
void openChosenFile(LedgerWindowPort &window, OpenStart start)
{
    const QString fileNameBefore = window.FileName();
    bool shown = start == OpenStart::Emptied;
    if (const auto path = window.showOpenDialog()) {
        shown = mayOpenDespiteLock(window, *path) && readIntoTable(window, *path, start);
        window.document().dropLockAhead();
        if (!shown)
            window.SetFileName(fileNameBefore);
    }
    if (shown)
        placeCursor(window.table(), {0, 0}); // the first cell of the header row
}

} // namespace

QString writeFailureReason(const LedgerTable &table, const WriteResult &r)
{
    switch (r.status) {
    case WriteResult::Status::Ok:
        break;
    case WriteResult::Status::CannotOpen:
        return msg::SaveCannotCreate.arg(systemReason(r.systemError, r.errorString));
    case WriteResult::Status::WriteFailed:
        return msg::SaveWriteFailed.arg(systemReason(r.systemError, r.errorString));
    case WriteResult::Status::NotRegularFile:
        return msg::SaveNotRegularFile;
    case WriteResult::Status::Unencodable: {
        const bool inTable = r.row >= 1 && r.row < table.Rows();
        const char32_t ch[] = {r.character, 0};
        QString text = msg::SaveUnencodable.arg(
            QString::number(r.row), inTable ? table.TextMatrix(r.row, ColDate) : QString(),
            inTable ? table.TextMatrix(r.row, ColDetail) : QString(), QString::fromUcs4(ch, 1),
            codePointText(r.character));
        if (r.moreUnencodable > 0)
            text += QLatin1Char('\n') + msg::SaveUnencodableMore.arg(r.moreUnencodable);
        return text;
    }
    }
    return QString();
}

bool mayDiscardEntries(LedgerWindowPort &window)
{
    if (!window.document().hasUnsavedEntries())
        return true;
    switch (window.showMessage(msg::ConfirmSaveChanges, msg::ConfirmTitle, MessageIcon::Question,
                               MessageButtons::YesNoCancel)) {
    case MessageAnswer::Yes:
        return SaveLedgerFile(window) == SaveOutcome::Saved;
    case MessageAnswer::No:
        return true;
    case MessageAnswer::Ok:
    case MessageAnswer::Cancel:
    case MessageAnswer::Choose:
        break;
    }
    return false;
}

bool queryUnloadCommand(LedgerWindowPort &window)
{
    if (!mayDiscardEntries(window))
        return false;
    window.document().dropRecoveryCopy();
    return true;
}

void OpenLedgerFile(LedgerWindowPort &window) { openChosenFile(window, OpenStart::Emptied); }

SaveOutcome SaveLedgerFileAs(LedgerWindowPort &window)
{
    LedgerTable &table = window.table();
    const Cursor cursor = rememberCursor(table);
    SelectAllData(table);
    SaveOutcome outcome = SaveOutcome::Cancelled;
    if (window.showSaveDialog()) {
        const QString currentFileName = window.FileName();
        window.document().setCurrentFile(currentFileName);
        outcome = writeTable(window, currentFileName);
    }
    placeCursor(table, cursor);
    return outcome;
}

SaveOutcome SaveLedgerFile(LedgerWindowPort &window)
{
    if (!window.document().hasFile())
        return SaveLedgerFileAs(window);
    const QString currentFileName = *window.document().currentFile();
    if (!mayReplaceCurrentFile(window, currentFileName))
        return SaveOutcome::Failed;
    LedgerTable &table = window.table();
    const Cursor cursor = rememberCursor(table);
    SelectAllData(table);
    const SaveOutcome outcome = writeTable(window, currentFileName);
    placeCursor(table, cursor);
    return outcome;
}

void newCommand(LedgerWindowPort &window) { startAfresh(window); }

void closeCommand(LedgerWindowPort &window) { startAfresh(window); }

void openCommand(LedgerWindowPort &window)
{
    const OpenStart start = startOpen(window);
    if (start == OpenStart::Emptied)
        OpenLedgerFile(window);
    else if (start == OpenStart::KeepUntilRead)
        openChosenFile(window, start);
}

void openBackupCommand(LedgerWindowPort &window)
{
    // The versions of the file on screen come first. The ledger on screen
    // stays until a version is read in its place: the list is ours to
    // cancel, and a cancel leaves everything as it was.
    const QString currentFile = window.document().currentFile().value_or(QString());
    const OpenStart start = startOpen(window, false);
    if (start == OpenStart::Stop)
        return;
    const QString folder = window.document().backupFolder();
    bool shown = start == OpenStart::Emptied;
    if (const auto path = window.showBackupDialog(folder, currentFile)) {
        shown = readIntoTable(window, *path, start, false);
        if (shown) {
            // A backup is a copy to look at or save elsewhere: no current file, so
            // Save asks where, and nothing is written into the backup folder unasked.
            window.SetFileName(QString());
        }
    }
    if (shown)
        placeCursor(window.table(), {0, 0});
}

QString linkLoopRefusal(const QString &path)
{
    if (pathError(path) != ELOOP)
        return QString();
    return msg::OpenLinkLoop.arg(path);
}

void openFileCommand(LedgerWindowPort &window, const QString &path)
{
    if (const QString loop = linkLoopRefusal(path); !loop.isEmpty()) {
        window.showMessage(loop, msg::ErrorTitle, MessageIcon::Warning);
        return;
    }
    if (!QFileInfo::exists(path)) {
        window.showMessage(msg::FileNotFound.arg(path), msg::ErrorTitle, MessageIcon::Warning);
        return;
    }
    // Asked first: nothing has changed yet.
    if (!mayOpenDespiteLock(window, path))
        return;
    const OpenStart start = startOpen(window);
    // As if the open dialog had been confirmed with this file.
    if (start != OpenStart::Stop &&
        (readIntoTable(window, path, start) || start == OpenStart::Emptied))
        placeCursor(window.table(), {0, 0});
    // A mark taken for a file that is not read after all goes again.
    window.document().dropLockAhead();
}

void sayOnceWhenUnlocked(LedgerWindowPort &window)
{
    LedgerDocument &document = window.document();
    if (!document.lockUnavailable() || document.lockFailureShown)
        return;
    document.lockFailureShown = true;
    window.showMessage(msg::NoLock.arg(QDir::toNativeSeparators(document.lockFolder())),
                       msg::ErrorTitle, MessageIcon::Warning);
}

void saveCommand(LedgerWindowPort &window)
{
    if (!refuseEmptyTable(window))
        SaveLedgerFile(window);
}

void saveAsCommand(LedgerWindowPort &window)
{
    if (!refuseEmptyTable(window))
        SaveLedgerFileAs(window);
}

void exitCommand(LedgerWindowPort &window)
{
    if (!saveBeforeLeaving(window))
        return;
    window.document().fileLock().release();
    window.document().dropRecoveryCopy();
    window.endProgram();
}

} // namespace pokori::mdlEdit
