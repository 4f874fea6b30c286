#pragma once

#include <QMargins>
#include <QRect>
#include <QSize>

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

// The window manager's frame around a window's client area, as far as it is
// known (see frameMargins in the source); none before any window was shown.
QMargins windowFrameMargins(const QWidget *window);

// A frame of `frame` size placed beside `owner` (both frame geometries) and
// wholly within `area`: to the right of the owner when it fits there, else to
// its left, else on the side with more room, narrowed to that room down to
// `minimumWidth`; only a screen too small for even that gets a window over
// part of the owner. The size is first cut to the area.
QRect placedBeside(const QRect &owner, QSize frame, const QRect &area, int minimumWidth);

// The frame moved, and made smaller where it must, so that it lies wholly
// within `area`: a remembered place on a screen that has since become smaller.
QRect keptWithin(const QRect &frame, const QRect &area);

} // namespace pokori
