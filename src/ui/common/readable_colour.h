#pragma once

#include <QColor>

namespace pokori {

// WCAG's contrast ratio of two colours (1 to 21).
double contrastRatio(const QColor &a, const QColor &b);

// A red that reads on `background` at a contrast of at least 4.5:1, as small
// text needs: as bright a red as that allows on a light background, a pale one
// on a dark background.
QColor readableRed(const QColor &background);

} // namespace pokori
