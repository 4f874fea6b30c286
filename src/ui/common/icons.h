#pragma once

#include <QIcon>

namespace pokori {

// The program icon (an open book), 32 x 32 and 16 x 16.
QIcon programIcon();
// The entry dialog's icon (a hand writing on a lined sheet), 32 x 32 and 16 x 16.
QIcon entryDialogIcon();

} // namespace pokori
