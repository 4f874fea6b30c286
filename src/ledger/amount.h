#pragma once

#include <QStringView>

#include <optional>

namespace pokori {

// The one reading of amount texts. True when the whole text is a decimal number:
// optional blanks (U+0020) around it, an optional sign, then digits with group
// separators "," after the first digit, optionally a "." and further digits; or a
// "." followed by at least one digit. Only ASCII digits; no exponent, no tabs.
bool IsNumericText(QStringView text);

// The value of a text that passes IsNumericText, group separators ignored.
// Independent of the locale. Returns 0 for a text that does not pass.
double ParseAmount(QStringView text);

// Both at once, reading the text a single time: the value when the text is
// numeric, nothing otherwise.
std::optional<double> readAmount(QStringView text);

// The value of a text of digits and commas only, starting with a digit, of at
// most 15 digits (so exactly a double), read in one scan: what readAmount
// gives for it. Nothing for any other text.
std::optional<double> readPlainWholeAmount(QStringView text);

} // namespace pokori
