#pragma once

#include <QColor>
#include <QIcon>

namespace pokori {

// The program icon (an open book), 32 x 32 and 16 x 16.
QIcon programIcon();
// The entry dialog's icon (a hand writing on a lined sheet), 32 x 32 and 16 x 16.
QIcon entryDialogIcon();
// A small square of a 費目's colour, as the grid marks its entries: for the
// lists that offer 費目.
QIcon categoryMark(const QColor &colour);

} // namespace pokori
