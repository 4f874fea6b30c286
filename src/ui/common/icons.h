#pragma once

#include <QIcon>
#include <QPixmap>

namespace pokori {

// The program icon (an open book), 32 x 32 and 16 x 16.
QIcon programIcon();
// The 32 x 32 image of the program icon, as the about box shows it.
QPixmap programImage();
// The entry dialog's icon (a hand writing on a lined sheet), 32 x 32 and 16 x 16.
QIcon entryDialogIcon();

} // namespace pokori
