#pragma once

#include <QString>

class QAction;
class QWidget;

namespace pokori {

// What screen readers are told beyond Qt's own reading of the widgets:
// - an option button reads as a radio button with its checked state, also one
//   whose group rather than auto-exclusivity keeps it one of a kind (Qt would
//   call that a check box);
// - a top-level window made of a plain QWidget reads as a window;
// - a drop-down list reads with its name and its value, and tells of a new value;
// - a menu item can carry a name and a description of its own, for an item
//   whose caption alone does not say everything (a recent file that is gone).
// Installed once; calling it again does nothing.
void installAccessibility();

// The menu item of `action` reads as `name` (in place of its caption) with
// `description`. Set it before the menu is first read.
void setAccessibleMenuItemText(QAction *action, const QString &name, const QString &description);

// Tells a screen reader `text` as news of `window` (a save done): the control
// with the focus there is described by it until the focus moves on, and a
// reader speaks a change of the focused control's description (Qt 6.4 has
// no announcement of its own).
void announce(QWidget *window, const QString &text);

} // namespace pokori
