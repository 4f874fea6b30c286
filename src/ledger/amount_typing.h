#pragma once

#include <QString>

namespace pokori {

// An amount as a Japanese input method types it, in the half-width forms
// IsNumericText reads: full-width digits, comma, full stop, plus, minus and
// space become their ASCII forms, and so do the ideographic comma and full
// stop (、。) and the long-vowel mark (ー) that the IME's kana mode gives for
// the comma, full-stop and minus keys. The yen sign (￥ or ¥) is dropped: the
// ledger keeps plain numbers. Everything else stays as it is.
// `cursor` (a position in `text`) is moved along with the characters before it.
QString halfWidthAmountText(const QString &text, int *cursor = nullptr);

} // namespace pokori
