#include "commands/entry_change.h"

#include "commands/ledger_window_port.h"
#include "ledger/posting.h"

#include <algorithm>

namespace pokori {

EntryChange::EntryChange(LedgerWindowPort &window, const QString &text, Before before,
                         Block inserted)
    : m_window(window), m_before(std::move(before)), m_inserted(std::move(inserted))
{
    setText(text);
}

EntryChange::Before EntryChange::takeBefore(LedgerWindowPort &window, int first, int count)
{
    LedgerTable &table = window.table();
    Before before;
    before.removed.first = first;
    if (count > 0)
        before.removed.rows = entryRows(table, first, count);
    // Balances that read as a pass gives them come back from a pass; only those
    // a file brought otherwise are kept as they stand.
    if (window.undoStack().index() == 0 && table.balancesKnownThrough() < table.Rows() - 1)
        before.balances = balanceTexts(table);
    before.col = before.colSel = table.Col();
    return before;
}

void EntryChange::record(LedgerWindowPort &window, const QString &text, Before before,
                         int insertedFirst, int insertedCount)
{
    Block inserted;
    inserted.first = insertedFirst;
    if (insertedCount > 0)
        inserted.rows = entryRows(window.table(), insertedFirst, insertedCount);
    auto *change = new EntryChange(window, text, std::move(before), std::move(inserted));
    change->showCursor(false);
    window.undoStack().push(change);
}

void EntryChange::undo()
{
    m_window.document().takeDataRowCount();
    [[maybe_unused]] const EditResult result =
        replaceEntryRows(m_window.table(), m_inserted.first,
                         static_cast<int>(m_inserted.rows.size()), m_before.removed.first,
                         m_before.removed.rows, m_before.balances ? &*m_before.balances : nullptr);
    // The rows go back to a table that held them before, with balances that
    // were either computed from them then or are put back as they were.
    Q_ASSERT(result == EditResult::Done);
    showCursor(true);
}

void EntryChange::redo()
{
    if (m_skipRedo) {
        m_skipRedo = false;
        return;
    }
    m_window.document().takeDataRowCount();
    [[maybe_unused]] const EditResult result = replaceEntryRows(
        m_window.table(), m_before.removed.first, static_cast<int>(m_before.removed.rows.size()),
        m_inserted.first, m_inserted.rows);
    // The same table as when the change was first made gives the same result.
    Q_ASSERT(result == EditResult::Done);
    showCursor(false);
}

// The cursor on what the step put into the table; where it only took rows out,
// on the row that took the first one's place (or the last row).
void EntryChange::showCursor(bool undone)
{
    LedgerTable &table = m_window.table();
    const Block &put = undone ? m_before.removed : m_inserted;
    const Block &taken = undone ? m_inserted : m_before.removed;
    if (!put.rows.isEmpty()) {
        const int last = put.first + static_cast<int>(put.rows.size()) - 1;
        table.setSelection(put.first, m_before.col, last, m_before.colSel);
    } else {
        const int row = std::min(taken.first, table.Rows() - 1);
        table.setSelection(row, m_before.col, row, m_before.col);
    }
    m_window.scrollToCursor();
}

} // namespace pokori
