#pragma once

#include <QFont>

class QWidget;

namespace pokori {

// The layouts name Windows fonts ("ＭＳ Ｐゴシック", "ＭＳ ゴシック"); here
// installed Japanese fonts stand in for them, listed as their substitutes
// (QFont::substitutes, set at start). Asked for a family it does not have,
// Qt asks fontconfig for fallbacks once for the family and once more for its
// substitute, for every script a text uses (kana, kanji, Latin), each time
// a sort of every installed font. Given the substitute directly, it finds
// the font at once and asks for fallbacks only for a character the font
// lacks. The face shown is the same.

// `font` with a family that is not installed replaced by the first of its
// substitutes that is; as it is where the family is installed, has no
// substitutes or none of them is.
QFont withStandIn(QFont font);

// Gives `widget` the stand-in for the family its font names, if any
// (for a window whose form names a layout font: call on its FontChange).
void useStandInFont(QWidget *widget);

} // namespace pokori
