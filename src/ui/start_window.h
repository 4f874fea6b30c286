#pragma once

class QWidget;

namespace pokori {

// The first window the program shows.
QWidget *CreateStartWindow();

} // namespace pokori
