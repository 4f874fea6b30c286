#pragma once

class QWidget;

namespace pokori {

// Fixed single-line border: title bar with window menu, minimize and close
// boxes, no maximize box, not resizable.
void makeFixedWindow(QWidget *window);

// True where the compositor, not the program, places windows: Wayland has
// no positions for top-level windows, and its compositors centre a dialog on
// its parent and place new windows themselves.
bool placementLeftToCompositor();

// Moves a top-level window so that its frame is centred on its screen's
// available area (where the program places windows at all).
void centreOnScreen(QWidget *window);

// Shows a window without an owner for the first time, centred, and has it
// deleted when the event loop ends, since nothing else would.
void showFirstTimeCentred(QWidget *window);

// Brings an open window forward again, restored if it was minimized.
void bringForward(QWidget *window);

} // namespace pokori
