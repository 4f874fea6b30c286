#include "commands/entry_commands.h"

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

} // namespace

void addCommand(LedgerWindowPort &window)
{
    LedgerTable &table = window.table();
    // Refused before the user types anything that could not be kept.
    if (table.Rows() - 1 >= MaxDataRows) {
        reportRefusal(window, EditResult::LedgerFull);
        return;
    }
    const auto values = window.runEntryDialog(std::nullopt);
    if (!values)
        return;
    window.takeDataRowCount();
    reportRefusal(window, PostEntry(table, *values));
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
    window.takeDataRowCount();
    reportRefusal(window, removeEntryRows(table, first, last));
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

    const auto values = window.runEntryDialog(fill);
    if (!values)
        return;
    window.takeDataRowCount();
    reportRefusal(window, replaceEntry(table, row, *values));
}

} // namespace pokori
