#pragma once

#include "files/csv_import.h"
#include "files/file_stamp.h"
#include "files/ledger_csv.h"
#include "files/ledger_lock.h"
#include "ledger/ledger_table.h"
#include "ledger/posting.h"

#include <QDate>
#include <QString>
#include <QUndoStack>

#include <cstdint>
#include <functional>
#include <optional>

namespace pokori {

// The program title: the ledger window's caption while the ledger has no file.
inline const QString &programTitle()
{
    static const QString title = QStringLiteral("ホロミ式のポコリ帳");
    return title;
}

enum class MessageIcon { Warning, Question, Error, Information };
// OkCancel and YesNoCancel: Escape and the close box answer Cancel; YesNo: No.
enum class MessageButtons { Ok, OkCancel, YesNo, YesNoCancel };
enum class MessageAnswer { Ok, Cancel, Yes, No };
// Which button a box starts on (Enter presses it); Default is OK or Yes.
enum class DefaultButton { Default, No };

// Changes the undo history keeps at least.
inline constexpr int UndoLimit = 1000;

// What the Correct command puts into the entry dialog before showing it.
struct EntryDialogFill {
    std::optional<QDate> date; // none: the dialog keeps today's date
    bool income = false;       // true chooses "収入", false chooses "支出"
    QString amountText;
    QString description;
};

// The box of the entry dialog that a refusal of its values points at.
enum class EntryField { Date, Amount, Description };

// Why the values of an accepted entry dialog could not be taken: the dialog
// shows the text (title "エラー", warning icon) and stays open with every value
// as typed and the focus on the field.
struct EntryRefusal {
    QString text;
    EntryField field = EntryField::Amount;
};

// Called when the user accepts the entry dialog and its own checks pass: takes
// the values (posts them), or refuses them.
using EntryCheck = std::function<std::optional<EntryRefusal>(const EntryValues &)>;

// Where and how the CSV export writes, as its dialog was answered.
struct CsvExportChoice {
    QString path; // full path
    CsvEncoding encoding = CsvEncoding::Utf8WithBom;
};

class RecoveryCopy;

// The ledger window as the commands see it: its table, caption and file-dialog
// state, and the platform operations they need. The Qt window implements it;
// tests implement it with a scripted fake.
class LedgerWindowPort {
public:
    LedgerWindowPort() { m_undoStack.setUndoLimit(UndoLimit); }
    virtual ~LedgerWindowPort() = default;

    virtual LedgerTable &table() = 0;

    // 16-bit row counter, taken at load and at the start of each posting and removal.
    std::int16_t DataRowCount = 0;
    void takeDataRowCount() { DataRowCount = static_cast<std::int16_t>(table().Rows() - 1); }

    virtual QString caption() const = 0;
    virtual void setCaption(const QString &caption) = 0;

    // FileName of CommonDialog1: the last confirmed path of a file dialog of this
    // window; empty after a load.
    virtual QString FileName() const = 0;
    virtual void SetFileName(const QString &path) = 0;

    // A modal message box; OK is the default button. Closing a box that has a
    // Cancel button answers Cancel.
    virtual MessageAnswer showMessage(const QString &text, const QString &title, MessageIcon icon,
                                      MessageButtons buttons = MessageButtons::Ok,
                                      DefaultButton defaultButton = DefaultButton::Default) = 0;

    // Loads the entry dialog (date = today), fills it when asked, shows it
    // modally and unloads it. Each accept that passes the dialog's own checks
    // goes to `check` (when given); a refusal keeps the dialog open. Returns the
    // values when the user accepted them (Tag "Kinyu") and check took them,
    // nothing when the dialog was cancelled or closed.
    virtual std::optional<EntryValues> runEntryDialog(const std::optional<EntryDialogFill> &fill,
                                                      const EntryCheck &check = {}) = 0;

    // Modal file dialogs with the filter "ﾃﾞｰﾀﾌｧｲﾙ(*.m&m)", starting at FileName().
    // On confirmation they set FileName() and return the full path; a cancel
    // returns nothing. Open accepts only an existing file; Save asks before
    // replacing one; neither adds an extension.
    virtual std::optional<QString> showOpenDialog() = 0;
    virtual std::optional<QString> showSaveDialog() = 0;
    // The open dialog, starting in `folder` instead of at FileName().
    virtual std::optional<QString> showOpenDialogIn(const QString &folder) = 0;
    // The choice of an earlier version kept in the backup folder: those of
    // currentFile (every backup when it is empty, or by the user's choice),
    // newest first. The backup's full path, nothing when cancelled. Leaves
    // FileName() alone.
    virtual std::optional<QString> showBackupDialog(const QString &folder,
                                                    const QString &currentFile)
    {
        Q_UNUSED(currentFile);
        const QString fileName = FileName();
        const auto path = showOpenDialogIn(folder);
        SetFileName(fileName);
        return path;
    }

    // Brings the cursor row (Row) into sight in the grid.
    virtual void scrollToCursor() = 0;

    // Where the earlier versions of saved files are kept.
    virtual QString backupFolder() const = 0;

    // Where the marks that a ledger is open in a program are kept.
    virtual QString lockFolder() const { return defaultLockFolder(); }
    // The mark that this window has its current file open, while it has one.
    LedgerLock fileLock;
    // The current file as this window last read or wrote it in full (unknown
    // while there is none), so that a save notices another program's changes.
    FileStamp fileStamp;
    // This program's recovery copy of unsaved entries, or nullptr where the
    // window keeps none.
    virtual RecoveryCopy *recoveryCopy() { return nullptr; }
    // Whether the user was told that the recovery copy cannot be written,
    // since it last could: told once, not after every change.
    bool recoveryFailureShown = false;

    // The changes to the entries, for undo and redo. It is clean while the
    // table holds nothing that the last save or open did not.
    QUndoStack &undoStack() { return m_undoStack; }

    // The save dialog of the CSV export, with the choice of encoding, starting
    // at suggestedPath when it is not empty. Nothing when cancelled. Leaves
    // FileName() alone: the export is no ledger file.
    virtual std::optional<CsvExportChoice> showCsvExportDialog(const QString &suggestedPath)
    {
        Q_UNUSED(suggestedPath);
        return std::nullopt;
    }

    // The open dialog of the CSV import. Nothing when cancelled. Leaves
    // FileName() alone: the CSV is no ledger file.
    virtual std::optional<QString> showCsvImportFileDialog() { return std::nullopt; }

    // The preview of the CSV import: the file's first rows as `guess` reads
    // them, with the encoding, the separator, the header and the columns to
    // change. The settings the user accepted, or nothing when cancelled.
    virtual std::optional<CsvImportSettings> showCsvImportPreview(const QString &path,
                                                                  const QByteArray &bytes,
                                                                  const CsvImportSettings &guess)
    {
        Q_UNUSED(path);
        Q_UNUSED(bytes);
        Q_UNUSED(guess);
        return std::nullopt;
    }

    // A ledger file was opened in full or saved under path (for the list of
    // recently used files). A window without such a list ignores it.
    virtual void fileOpenedOrSaved(const QString &path) { Q_UNUSED(path); }

    // Unloads the window and loads and shows it again: the same table object,
    // emptied to the header row only (so a command holding table() stays
    // valid), an empty FileName, the program title, centred.
    virtual void reload() = 0;

    // Ends the program at once; every window closes and no further handler runs.
    virtual void endProgram() = 0;

    // While a file is read: the bytes read so far and the file's size (-1 when
    // not known). A read that takes long shows its progress, and the window
    // keeps painting meanwhile; no command runs before endReadProgress().
    virtual void showReadProgress(qint64 bytesRead, qint64 totalBytes)
    {
        Q_UNUSED(bytesRead);
        Q_UNUSED(totalBytes);
    }
    virtual void endReadProgress() {}

private:
    QUndoStack m_undoStack;
};

} // namespace pokori
