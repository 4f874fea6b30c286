#pragma once

#include <QString>

namespace pokori {

class LedgerTable;
class LedgerWindowPort;
struct WriteResult;

// The file procedures and commands of the ledger window. They work on the window
// they are handed: the document it shows (its table, its current file) and its
// file-dialog state, asking the user through the window.
namespace mdlEdit {

enum class SaveOutcome {
    Saved,
    Cancelled, // the user cancelled the dialog: the calling command goes on
    Failed,    // nothing was written: the write failed and the user was told, or
               // the user chose not to replace the file; the old file is intact
};

// Lets the user choose a file and reads it into the table, which must hold no
// data rows. A read that stops early is reported and leaves no current file.
void OpenLedgerFile(LedgerWindowPort &window);
// Lets the user choose a file and writes the table (at least one data row) to it.
SaveOutcome SaveLedgerFileAs(LedgerWindowPort &window);
// Writes the table to the current file, or asks for one while there is none.
SaveOutcome SaveLedgerFile(LedgerWindowPort &window);

// Before the table's entries go (the close box, Open): when it holds entries
// that no file has, asks whether to save them. True when the caller may go on:
// nothing unsaved, saved, or the user chose not to save.
bool mayDiscardEntries(LedgerWindowPort &window);

// Form_QueryUnload, the close box: mayDiscardEntries, and when the window may
// close, its recovery copy goes with the entries the user let go.
bool queryUnloadCommand(LedgerWindowPort &window);

void newCommand(LedgerWindowPort &window);    // mnuNew_Click
void closeCommand(LedgerWindowPort &window);  // mnuClose_Click
void openCommand(LedgerWindowPort &window);   // mnuOpen_Click
void saveCommand(LedgerWindowPort &window);   // mnuSave_Click
void saveAsCommand(LedgerWindowPort &window); // mnuUpdate_Click
void exitCommand(LedgerWindowPort &window);   // mnuExit_Click, Command2_Click

// Opens the file at path as Open opens the file chosen in its dialog: the
// command line, a file dropped on the window, the list of recent files. A
// path that names no file is reported and changes nothing.
void openFileCommand(LedgerWindowPort &window, const QString &path);

// The refusal for a path that leads to no file at all because its symbolic
// links form a loop, naming the path; an empty text for any other path. The
// open dialog and openFileCommand say this rather than "not found".
QString linkLoopRefusal(const QString &path);

// After the current file was marked open (Open, Save, a restore): when no
// mark could be had at all, says once that other programs opening the file
// will not be told.
void sayOnceWhenUnlocked(LedgerWindowPort &window);

// Why a write failed, for the failure message of a save (a write of the table
// that did not succeed).
QString writeFailureReason(const LedgerTable &table, const WriteResult &result);
// mnuOpenBackup_Click: Open in the backup folder; the backup is shown with no
// current file.
void openBackupCommand(LedgerWindowPort &window);

} // namespace mdlEdit
} // namespace pokori
