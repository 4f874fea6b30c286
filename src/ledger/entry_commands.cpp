/*
 * Carries out the add, delete and correct commands of a ledger window. Each checks the table first
 * and warns when it cannot go ahead, then asks the user, and changes the table only after the user
 * agrees. The edit itself is left to the posting functions, whose result one shared helper turns
 * into a message. Row 0 is the header, so the data rows number Rows() - 1.
 */
#include "ledger/entry_commands.h"

#include "ledger/amount.h"
#include "ledger/ledger_table.h"
#include "ledger/ledger_window.h"
#include "ledger/messages.h"
#include "ledger/posting.h"

#include <algorithm>

namespace pokori {

namespace {

// Done shows nothing, so the commands can pass on any result without testing it first.
void reportRefusal(LedgerWindow &window, EditResult result)
{
    switch (result) {
    case EditResult::Done:
        return;
    case EditResult::LedgerFull:
        window.ShowMessage(msg::LedgerFull, msg::ErrorTitle, MessageIcon::Warning);
        return;
    case EditResult::AmountsTooLarge:
        window.ShowMessage(msg::AmountsTooLarge, msg::ErrorTitle, MessageIcon::Warning);
        return;
    }
}

} // namespace

void AddCommand(LedgerWindow &window)
{
    LedgerTable &table = window.Table();
    // Refused before the user types anything that could not be kept.
    if (table.Rows() - 1 >= MaxDataRows) {
        reportRefusal(window, EditResult::LedgerFull);
        return;
    }
    const auto values = window.RunEntryDialog(std::nullopt);
    // No values means no edit: neither the table nor DataRowCount is touched here.
    if (!values)
        return;
    window.DataRowCount = static_cast<std::int16_t>(table.Rows() - 1);
    reportRefusal(window, PostEntry(table, *values));
}

void DeleteCommand(LedgerWindow &window)
{
    LedgerTable &table = window.Table();
    if (table.Rows() == 1) {
        window.ShowMessage(msg::NothingToDelete, msg::ErrorTitle, MessageIcon::Warning);
        return;
    }
    // After Open the cursor stands on the header row until the user picks a cell.
    if (table.Row() < 1 || table.RowSel() < 1) {
        window.ShowMessage(msg::ChooseRowFirst, msg::ErrorTitle, MessageIcon::Warning);
        return;
    }
    if (window.ShowMessage(msg::ConfirmDelete, msg::ConfirmTitle, MessageIcon::Question,
                           MessageButtons::OkCancel) == MessageAnswer::Cancel)
        return;
    // A selection can run upwards, with RowSel above Row: from 5 to 3 gives first 3 and last 5.
    const int first = std::min(table.Row(), table.RowSel());
    const int last = std::max(table.Row(), table.RowSel());
    window.DataRowCount = static_cast<std::int16_t>(table.Rows() - 1);
    reportRefusal(window, RemoveEntryRows(table, first, last));
}

void CorrectCommand(LedgerWindow &window)
{
    LedgerTable &table = window.Table();
    if (table.Rows() == 1) {
        window.ShowMessage(msg::NothingToCorrect, msg::ErrorTitle, MessageIcon::Warning);
        return;
    }
    // Only this row is corrected, even when the selection spans several.
    const int row = table.Row();
    if (row < 1 || table.RowSel() < 1) {
        window.ShowMessage(msg::ChooseRowFirst, msg::ErrorTitle, MessageIcon::Warning);
        return;
    }

    EntryDialogFill fill;
    const QString &dateText = table.TextMatrix(row, ColDate);
    // An unreadable date does not stop the correction: after the message the dialog still opens,
    // with fill.date left at its default.
    const QDate date = ParseDateText(dateText);
    if (date.isValid())
        fill.date = date;
    else
        window.ShowMessage(msg::BadDateInRow.arg(dateText), msg::ErrorTitle, MessageIcon::Warning);
    fill.description = table.TextMatrix(row, ColDetail);
    // The deposit column alone decides the direction, as in readRowAmount; a row with neither
    // amount numeric opens as a payment, with that column's text.
    fill.income = IsNumericText(table.TextMatrix(row, ColDeposit));
    fill.amountText = table.TextMatrix(row, fill.income ? ColDeposit : ColPayment);

    const auto values = window.RunEntryDialog(fill);
    if (!values)
        return;
    window.DataRowCount = static_cast<std::int16_t>(table.Rows() - 1);
    reportRefusal(window, ReplaceEntry(table, row, *values));
}

} // namespace pokori
