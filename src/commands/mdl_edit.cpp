#include "commands/mdl_edit.h"

#include "commands/ledger_window_port.h"
#include "commands/messages.h"
#include "files/ledger_file.h"
#include "ledger/ledger_table.h"
#include "ledger/posting.h"

#include <cstdint>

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

QString writeFailureReason(const LedgerTable &table, const WriteResult &r)
{
    switch (r.status) {
    case WriteResult::Status::Ok:
        break;
    case WriteResult::Status::CannotOpen:
        return msg::SaveCannotCreate.arg(r.errorString);
    case WriteResult::Status::WriteFailed:
        return msg::SaveWriteFailed.arg(r.errorString);
    case WriteResult::Status::Unencodable: {
        const bool inTable = r.row >= 1 && r.row < table.Rows();
        const char32_t ch[] = {r.character, 0};
        return msg::SaveUnencodable.arg(QString::number(r.row),
                                        inTable ? table.TextMatrix(r.row, ColDate) : QString(),
                                        inTable ? table.TextMatrix(r.row, ColDetail) : QString(),
                                        QString::fromUcs4(ch, 1), codePointText(r.character));
    }
    }
    return QString();
}

// Writes the table to path and tells the user when that failed.
SaveOutcome writeTable(LedgerWindowPort &window, const QString &path)
{
    const WriteResult result = WriteLedgerRecords(window.table(), path);
    if (result.ok())
        return SaveOutcome::Saved;
    window.showMessage(msg::SaveFailed.arg(path, writeFailureReason(window.table(), result)),
                       msg::ErrorTitle, MessageIcon::Warning);
    return SaveOutcome::Failed;
}

QString readFailureReason(const ReadResult &r)
{
    switch (r.status) {
    case ReadResult::Status::Complete:
    case ReadResult::Status::CannotOpen:
        break;
    case ReadResult::Status::Empty:
        return msg::ReadEmpty;
    case ReadResult::Status::CountOutOfRange:
        return msg::ReadCountOutOfRange;
    case ReadResult::Status::EndedInsideRecord:
        return msg::ReadEndedInside.arg(r.rowsRead + 1);
    case ReadResult::Status::NotCp932:
        return msg::ReadNotCp932.arg(r.firstBadRow);
    }
    return QString();
}

bool refuseEmptyTable(LedgerWindowPort &window)
{
    if (window.table().Rows() != 1)
        return false;
    window.showMessage(msg::NothingToSave, msg::ErrorTitle, MessageIcon::Warning);
    return true;
}

// The automatic save of New, Close and Exit, for a table with rows. False when
// the save failed: the command stops there so that nothing is lost.
bool saveBeforeLeaving(LedgerWindowPort &window)
{
    return window.table().Rows() == 1 || SaveLedgerFile(window) != SaveOutcome::Failed;
}

// New and Close: save, then start afresh.
void startAfresh(LedgerWindowPort &window)
{
    if (!saveBeforeLeaving(window))
        return;
    window.reload();
    window.setCaption(programTitle());
}

} // namespace

void OpenLedgerFile(LedgerWindowPort &window)
{
    LedgerTable &table = window.table();
    if (window.showOpenDialog()) {
        const QString currentFileName = window.FileName();
        window.setCaption(currentFileName);
        const ReadResult result = ReadLedgerRecords(currentFileName, table);
        if (!result.complete()) {
            // Never let a later Save overwrite the file with the part that was read.
            window.setCaption(programTitle());
            if (result.status == ReadResult::Status::CannotOpen)
                window.showMessage(msg::OpenFailed.arg(currentFileName, result.errorString),
                                   msg::ErrorTitle, MessageIcon::Warning);
            else
                window.showMessage(msg::OpenIncomplete.arg(currentFileName)
                                       .arg(result.rowsRead)
                                       .arg(result.rowsAnnounced)
                                       .arg(readFailureReason(result)),
                                   msg::ErrorTitle, MessageIcon::Warning);
        }
    }
    placeCursor(table, {0, 0}); // the first cell of the header row
}

SaveOutcome SaveLedgerFileAs(LedgerWindowPort &window)
{
    LedgerTable &table = window.table();
    const Cursor cursor = rememberCursor(table);
    SelectAllData(table);
    SaveOutcome outcome = SaveOutcome::Cancelled;
    if (window.showSaveDialog()) {
        const QString currentFileName = window.FileName();
        window.setCaption(currentFileName);
        outcome = writeTable(window, currentFileName);
    }
    placeCursor(table, cursor);
    return outcome;
}

SaveOutcome SaveLedgerFile(LedgerWindowPort &window)
{
    const QString currentFileName = window.FileName();
    if (window.caption() == programTitle())
        return SaveLedgerFileAs(window);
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
    // Rows on screen are discarded without a question, as the user expects of Open.
    if (window.table().Rows() != 1)
        window.reload();
    OpenLedgerFile(window);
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
    if (saveBeforeLeaving(window))
        window.endProgram();
}

} // namespace pokori::mdlEdit
