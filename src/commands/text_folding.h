#pragma once

#include <QString>

namespace pokori {

// How find and the description box's offers compare texts, so that they see
// what the user sees.

// The marks that look alike and that a .m&m file keeps as one CP932 code, as
// that code reads back: 〜 as ～, − as －, — as ―, ‖ as ∥, ¢ as ￠, ¬ as ￢, and
// ¥ as the backslash byte that Windows shows as ¥. A text typed on Linux thus
// meets the same text after a save and an open.
QString foldLookalikeMarks(const QString &text);

// Katakana as hiragana (ジュース as じゅーす), so that either finds the other.
QString foldKana(const QString &text);

// The text as compared when case and width do not count: the look-alike
// marks folded, then Unicode NFKC and case folding, so that ｼﾞｭｰｽ meets
// ジュース, １２０ meets 120, ＢＯＯＫ meets book and 5〜6 meets 5～6.
QString foldForFind(const QString &text);

// foldForFind with katakana as hiragana: how the description box offers
// what the ledger holds (ｼﾞｭ and じゅ both offer ジュース).
QString foldForOffers(const QString &text);

} // namespace pokori
