#pragma once

#include <QList>
#include <QMargins>
#include <QRect>
#include <QSize>

#include <optional>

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

// The frame moved aside from where it stands by `step` to the right and
// down, or to the left or up where that would leave `area`: a window that
// would stand exactly over another one, its title bar and edge in view.
QRect movedAside(const QRect &frame, const QRect &area, int step);

// Shows a window without an owner for the first time, centred, and has it
// deleted when the event loop ends, since nothing else would.
void showFirstTimeCentred(QWidget *window);

// Brings an open window forward again, restored if it was minimized.
void bringForward(QWidget *window);

// The window manager's frame around a window's client area, as far as it is
// known (see frameMargins in the source); none before any window was shown.
QMargins windowFrameMargins(const QWidget *window);

// The first place beside `owner` (a frame geometry) for a frame of `frame`
// size that lies wholly within `area` and covers none of `taken` (the owner's
// other windows): to its right, to its left, narrowed to the room on one side
// (the larger first) down to `minimumWidth`, below it, above it. None when
// the screen has no such room. The size is first cut to the area.
std::optional<QRect> freePlaceBeside(const QRect &owner, QSize frame, const QRect &area,
                                     int minimumWidth, const QList<QRect> &taken = {});

// The free place beside `owner` as above; only a screen too small for it gets
// a window over part of the owner, at the screen's edge on the owner's side
// with more room.
QRect placedBeside(const QRect &owner, QSize frame, const QRect &area, int minimumWidth,
                   const QList<QRect> &taken = {});

// The same for a window of fixed size, never narrowed; without room beside
// the owner it covers the owner's lower right corner.
QRect placedOverCorner(const QRect &owner, QSize frame, const QRect &area,
                       const QList<QRect> &taken = {});

// The frame moved, and made smaller where it must, so that it lies wholly
// within `area`: a remembered place on a screen that has since become smaller.
QRect keptWithin(const QRect &frame, const QRect &area);

// Moves a shown top-level window, and makes it smaller where it must, so that
// its frame lies wholly on its screen's available area: at a large scale a
// window's layout may ask for more than the screen has, and then gets less.
// Done at once and again when the window manager has first framed and
// placed the window.
void keepOnScreen(QWidget *window);

} // namespace pokori
