#include "commands/entry_commands.h"

#include "commands/entry_change.h"
#include "commands/ledger_window_port.h"
#include "commands/messages.h"
#include "ledger/amount.h"
#include "ledger/ledger_table.h"
#include "ledger/posting.h"

#include <algorithm>

namespace pokori {

namespace {

void reportRefusal(LedgerWindowPort &window, EditResult result)
{
    switch (result) {
    case EditResult::Done:
        return;
    case EditResult::LedgerFull:
        window.showMessage(msg::LedgerFull, msg::ErrorTitle, MessageIcon::Warning);
        return;
    case EditResult::AmountsTooLarge:
        window.showMessage(msg::AmountsTooLarge, msg::ErrorTitle, MessageIcon::Warning);
        return;
    }
}

// A posting or correction that was refused, as the entry dialog shows it: the
// amount is what makes the sums too large.
std::optional<EntryRefusal> refusalOf(EditResult result)
{
    switch (result) {
    case EditResult::Done:
        break;
    case EditResult::LedgerFull:
        return EntryRefusal{msg::LedgerFull, EntryField::Date};
    case EditResult::AmountsTooLarge:
        return EntryRefusal{msg::AmountsTooLarge, EntryField::Amount};
    }
    return std::nullopt;
}

} // namespace

void addCommand(LedgerWindowPort &window)
{
    LedgerTable &table = window.table();
    // Refused before the user types anything that could not be kept.
    if (table.Rows() - 1 >= MaxDataRows) {
        reportRefusal(window, EditResult::LedgerFull);
        return;
    }
    // Posted while the dialog is open, so that a refusal returns to it with
    // everything as typed.
    window.runEntryDialog(std::nullopt, [&window, &table](const EntryValues &values) {
        window.document().takeDataRowCount();
        EntryChange::Before before = EntryChange::takeBefore(window, 1, 0);
        int posted = 0;
        const EditResult result = PostEntry(table, values, &posted);
        if (result == EditResult::Done)
            EntryChange::record(window, msg::ChangeAdd, std::move(before), posted, 1);
        return refusalOf(result);
    });
}

void deleteCommand(LedgerWindowPort &window)
{
    LedgerTable &table = window.table();
    if (table.Rows() == 1) {
        window.showMessage(msg::NothingToDelete, msg::ErrorTitle, MessageIcon::Warning);
        return;
    }
    // After Open the cursor stands on the header row until the user picks a cell.
    if (table.Row() < 1 || table.RowSel() < 1) {
        window.showMessage(msg::ChooseRowFirst, msg::ErrorTitle, MessageIcon::Warning);
        return;
    }
    if (window.showMessage(msg::ConfirmDelete, msg::ConfirmTitle, MessageIcon::Question,
                           MessageButtons::OkCancel) == MessageAnswer::Cancel)
        return;
    const int first = std::min(table.Row(), table.RowSel());
    const int last = std::max(table.Row(), table.RowSel());
    window.document().takeDataRowCount();
    // The rows themselves move into the history as the removal takes them out.
    EntryChange::Before before = EntryChange::takeBefore(window, first, 0);
    // The block's columns come back with its rows on undo.
    before.col = std::min(table.Col(), table.ColSel());
    before.colSel = std::max(table.Col(), table.ColSel());
    const EditResult result = removeEntryRows(table, first, last, &before.removed.rows);
    if (result == EditResult::Done)
        EntryChange::record(window, msg::ChangeDelete.arg(last - first + 1), std::move(before),
                            first, 0);
    reportRefusal(window, result);
}

void correctCommand(LedgerWindowPort &window)
{
    LedgerTable &table = window.table();
    if (table.Rows() == 1) {
        window.showMessage(msg::NothingToCorrect, msg::ErrorTitle, MessageIcon::Warning);
        return;
    }
    const int row = table.Row();
    if (row < 1 || table.RowSel() < 1) {
        window.showMessage(msg::ChooseRowFirst, msg::ErrorTitle, MessageIcon::Warning);
        return;
    }

    EntryDialogFill fill;
    const QString &dateText = table.TextMatrix(row, ColDate);
    const QDate date = parseDateText(dateText);
    if (date.isValid())
        fill.date = date;
    else
        window.showMessage(msg::BadDateInRow.arg(dateText), msg::ErrorTitle, MessageIcon::Warning);
    fill.description = table.TextMatrix(row, ColDetail);
    fill.income = IsNumericText(table.TextMatrix(row, ColDeposit));
    fill.amountText = table.TextMatrix(row, fill.income ? ColDeposit : ColPayment);

    window.runEntryDialog(fill, [&window, &table, row](const EntryValues &values) {
        window.document().takeDataRowCount();
        EntryChange::Before before = EntryChange::takeBefore(window, row, 1);
        int posted = 0;
        const EditResult result = replaceEntry(table, row, values, &posted);
        if (result == EditResult::Done)
            EntryChange::record(window, msg::ChangeCorrect, std::move(before), posted, 1);
        return refusalOf(result);
    });
}

void undoCommand(LedgerWindowPort &window) { window.undoStack().undo(); }

void redoCommand(LedgerWindowPort &window) { window.undoStack().redo(); }

} // namespace pokori
