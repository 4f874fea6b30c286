#pragma once

#include <QByteArrayView>

#include <cstdint>

namespace pokori {

// Reads the count field of a .m&m file as a 16-bit integer conversion does,
// fed piece by piece so that a huge field costs no memory.
//
// A number is: blanks (space, tab), an optional sign, digits with an optional
// decimal point and fraction (or a point and at least one digit), blanks.
// A fraction is rounded half to even. Anything else (a group separator, an
// exponent, full-width digits, a blank after the sign, an empty field) is not
// a number.
class CountField {
public:
    void feed(QByteArrayView bytes);

    bool isNumber() const;
    // The rounded value, saturated far outside the 16-bit range; 0 when the
    // field is not a number.
    std::int64_t value() const;

private:
    enum class State { LeadingBlanks, Sign, Integer, PointOnly, Fraction, TrailingBlanks, Bad };

    State m_state = State::LeadingBlanks;
    bool m_negative = false;
    bool m_hasDigits = false;
    std::int64_t m_integer = 0;
    int m_firstFractionDigit = -1;      // -1: no fraction digit yet
    bool m_fractionRestNonZero = false; // a non-zero digit after the first one
};

} // namespace pokori
