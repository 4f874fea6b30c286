#pragma once

#include "commands/ledger_document.h"
#include "commands/program_title.h"
#include "commands/window_dialogs.h"
#include "files/csv_import.h"
#include "ledger/ledger_table.h"
#include "ledger/posting.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUndoStack>

#include <optional>

namespace pokori {

// The ledger window as the commands see it: the document it shows, its
// file-dialog state, and what a window is asked (messages, dialogs, progress,
// showing rows). The Qt window implements it; tests implement it with a
// scripted fake.
class LedgerWindowPort {
public:
    LedgerWindowPort()
    {
        // The caption is the document's, shown by the window.
        QObject::connect(&m_document, &LedgerDocument::currentFileChanged, &m_document,
                         [this] { setCaption(m_document.caption()); });
    }
    virtual ~LedgerWindowPort() = default;
    LedgerWindowPort(const LedgerWindowPort &) = delete;
    LedgerWindowPort &operator=(const LedgerWindowPort &) = delete;

    // The open ledger, for the window's whole life.
    LedgerDocument &document() { return m_document; }
    const LedgerDocument &document() const { return m_document; }
    LedgerTable &table() { return m_document.table(); }
    QUndoStack &undoStack() { return m_document.undoStack(); }

    // Shows the caption: the program title, or the current file's full path.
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

    // The list of repeated entries that fell due, each with a check box, all
    // checked at first: the indexes of those the user left checked, nothing
    // when the list was closed without a choice.
    virtual std::optional<QList<int>> chooseRepeatedEntries(const QStringList &entries)
    {
        Q_UNUSED(entries);
        return std::nullopt;
    }

    // The 金種表 of 財布の中を数える beside the ledger's balance as of today:
    // what the counted notes and coins come to, nothing when cancelled.
    virtual std::optional<qint64> runWalletCountDialog(qint64 balance, const QDate &today)
    {
        Q_UNUSED(balance);
        Q_UNUSED(today);
        return std::nullopt;
    }

    // Brings the cursor row (Row) into sight in the grid.
    virtual void scrollToCursor() = 0;

    // The save dialog of the CSV export, with the choice of encoding and of a
    // 費目 column, starting at suggestedPath when it is not empty. Nothing
    // when cancelled. Leaves FileName() alone: the export is no ledger file.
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
    // change. The settings the user accepted (with the read the preview
    // made of them, when it made one), or nothing when cancelled.
    virtual std::optional<CsvImportChoice> showCsvImportPreview(const QString &path,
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
    // The ledger was saved under path (for a window to tell of it).
    virtual void fileSaved(const QString &path) { Q_UNUSED(path); }

    // Unloads the window and loads and shows it again: the document reset
    // (the same table object, emptied to the header row only, so a command
    // holding table() stays valid; no file, so the program title), an empty
    // FileName, centred.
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
    LedgerDocument m_document;
};

} // namespace pokori
