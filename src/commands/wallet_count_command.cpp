/*
 * Turns a hand count of cash into at most one posted entry. Control runs straight down through
 * early returns: the balance, the count, the comparison, the question and the row limit can each
 * end the command before anything is posted. Only a Yes leads to PostEntry, and only its Done
 * result leads to EntryChange::record.
 */
#include "commands/wallet_count_command.h"

#include "commands/entry_change.h"
#include "commands/ledger_window_port.h"
#include "commands/messages.h"
#include "ledger/amount_format.h"
#include "ledger/posting.h"
#include "ledger/wallet_count.h"

namespace pokori {

void walletCountCommand(LedgerWindowPort &window, const QDate &today)
{
    LedgerTable &table = window.table();
    const std::optional<qint64> balance = balanceThrough(table, dateText(today));
    if (!balance) {
        window.showMessage(msg::AmountsTooLarge, msg::ErrorTitle, MessageIcon::Warning);
        return;
    }
    const std::optional<qint64> counted = window.runWalletCountDialog(*balance, today);
    // No answer ends the command silently; a counted sum of 0 is still an answer and gets
    // compared.
    if (!counted)
        return;
    // The direction travels apart from the sum: 4,700 counted against a balance of 5,000 gives
    // amount 300 with deposit false.
    const CashDifference difference = cashDifference(*counted, *balance);
    if (difference.amount == 0) {
        window.showMessage(msg::WalletMatches.arg(groupedAmount(*counted)), msg::WalletTitle,
                           MessageIcon::Information);
        return;
    }
    const QString &question = difference.deposit ? msg::WalletMore : msg::WalletLess;
    if (window.showMessage(question.arg(groupedAmount(*counted), groupedAmount(*balance),
                                        groupedAmount(difference.amount)),
                           msg::WalletTitle, MessageIcon::Question,
                           MessageButtons::YesNo) != MessageAnswer::Yes)
        return;
    // One table row is not data, hence the subtraction.
    if (table.Rows() - 1 >= MaxDataRows) {
        window.showMessage(msg::LedgerFull, msg::ErrorTitle, MessageIcon::Warning);
        return;
    }
    const EntryValues values{today, difference.deposit, QString::number(difference.amount),
                             msg::CashDifferenceDetail};
    window.document().takeDataRowCount();
    // Taken before PostEntry changes the table; if posting is refused, it is dropped unrecorded.
    EntryChange::Before before = EntryChange::takeBefore(window, 1, 0);
    int posted = 0;
    const EditResult result = PostEntry(table, values, &posted);
    if (result != EditResult::Done) {
        window.showMessage(result == EditResult::LedgerFull ? msg::LedgerFull
                                                            : msg::AmountsTooLarge,
                           msg::ErrorTitle, MessageIcon::Warning);
        return;
    }
    EntryChange::record(window, msg::ChangeCashDifference, std::move(before), posted, 1);
}

} // namespace pokori
