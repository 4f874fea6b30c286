#pragma once

#include <QIcon>
#include <QPixmap>

namespace pokori {

// The program icon (an open book), 32 x 32 and 16 x 16.
QIcon ProgramIcon();
// The 32 x 32 image of the program icon, as the about box shows it.
QPixmap ProgramImage();
// The entry dialog's icon (a hand writing on a lined sheet), 32 x 32 and 16 x 16.
QIcon EntryDialogIcon();

// Registers the program's compiled-in resources (icons). The resources live in a
// static library, whose registration the linker would otherwise drop; every
// function above calls it, and so must code that loads ":/..." paths itself.
void InitResources();

} // namespace pokori
