#pragma once

namespace pokori {

class LedgerWindowPort;

// The Add command (EditButton_Click, mnuAdd_Click): the entry dialog, then PostEntry.
void addCommand(LedgerWindowPort &window);

// The Delete command (DeleteBtn_Click, mnuDelete_Click): after confirmation,
// removes every data row of the selected block.
void deleteCommand(LedgerWindowPort &window);

// The Correct command (Reform_Click, mnuEdit_Click): the entry dialog filled
// from the cursor row; on acceptance the old row goes and the new entry is posted.
void correctCommand(LedgerWindowPort &window);

// Undo and redo of the last change to the entries (mnuUndo_Click, mnuRedo_Click):
// the rows as they were, the cursor on what the change touched.
void undoCommand(LedgerWindowPort &window);
void redoCommand(LedgerWindowPort &window);

} // namespace pokori
