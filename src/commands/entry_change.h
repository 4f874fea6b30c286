#pragma once

#include "ledger/ledger_table.h"

#include <QList>
#include <QStringList>
#include <QUndoCommand>

#include <optional>

namespace pokori {

class LedgerWindowPort;

// One change to the entries as the undo history keeps it: the rows it took out
// of the table and where they stood, the rows it put in and where they went.
// The change itself is made by the command before it is recorded, so a refused
// change never reaches the history; undo and redo then each replace one block
// of rows with the other in one step, with one balance pass.
class EntryChange : public QUndoCommand {
public:
    struct Block {
        int first = 1; // the row index the block starts at, in the table that holds it
        QList<LedgerRow> rows;
    };

    // What the table looked like before a change: taken before it is made.
    struct Before {
        Block removed;
        // The balance column before the change, kept only where the history
        // starts and the table does not know every balance to be what a pass
        // gives: there the balances may be those a file holds, which a balance
        // pass would not give back.
        std::optional<QStringList> balances;
        // The columns the cursor and selection take on the rows a step puts
        // into the table: the cursor's column, or a deleted block's columns.
        int col = 0;
        int colSel = 0;
    };

    // Takes what a change of the rows first .. first + count - 1 (count may be
    // 0) needs to be undone, with the cursor's column.
    static Before takeBefore(LedgerWindowPort &window, int first, int count);

    // Records the change just made (the rows now at inserted.first ..), puts
    // the cursor on what it touched and pushes it onto the window's history.
    static void record(LedgerWindowPort &window, const QString &text, Before before,
                       int insertedFirst, int insertedCount);

    void undo() override;
    void redo() override;

private:
    EntryChange(LedgerWindowPort &window, const QString &text, Before before, Block inserted);
    void showCursor(bool undone);

    LedgerWindowPort &m_window;
    Before m_before;
    Block m_inserted;
    bool m_skipRedo = true; // the first redo, from push(), finds the change made
};

} // namespace pokori
