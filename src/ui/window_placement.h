#pragma once

class QWidget;

namespace pokori {

// Fixed single-line border: title bar with window menu, minimize and close
// boxes, no maximize box, not resizable.
void MakeFixedWindow(QWidget *window);

// Moves a top-level window so that its frame is centred on its screen's
// available area.
void CentreOnScreen(QWidget *window);

} // namespace pokori
