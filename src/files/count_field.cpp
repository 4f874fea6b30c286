/*
 * Checks and rounds a decimal number one character at a time, keeping a state and a few facts
 * about the digits instead of the text. The state survives between calls to feed, so a field may
 * be split at any byte. No method resets it: each field needs a fresh object.
 */
#include "files/count_field.h"

namespace pokori {

namespace {
// Past this the value is out of every range that matters; it stops growing.
constexpr std::int64_t Saturation = std::int64_t{1} << 40;

bool isBlank(char c) { return c == ' ' || c == '\t'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
} // namespace

void CountField::feed(QByteArrayView bytes)
{
    for (const char c : bytes) {
        switch (m_state) {
        case State::LeadingBlanks:
            if (isBlank(c))
                break;
            if (c == '+' || c == '-') {
                m_negative = c == '-';
                m_state = State::Sign;
                break;
            }
            // The first character that is neither blank nor sign is judged as if a sign came
            // before it.
            [[fallthrough]];
        case State::Sign:
            if (!isDigit(c)) {
                m_state = c == '.' ? State::PointOnly : State::Bad;
                break;
            }
            m_state = State::Integer;
            [[fallthrough]];
        case State::Integer:
            if (isDigit(c)) {
                m_hasDigits = true;
                // The last step starts below 2^40, so the result stays under about 1.1e13 and
                // cannot overflow.
                if (m_integer < Saturation)
                    m_integer = m_integer * 10 + (c - '0');
            } else if (c == '.') {
                m_state = State::Fraction;
            } else {
                m_state = isBlank(c) ? State::TrailingBlanks : State::Bad;
            }
            break;
        case State::PointOnly:
            if (!isDigit(c)) {
                m_state = State::Bad;
                break;
            }
            m_state = State::Fraction;
            [[fallthrough]];
        case State::Fraction:
            if (isDigit(c)) {
                m_hasDigits = true;
                // These two facts settle the rounding at any length: 0.5000 is an exact half,
                // 0.5001 is above it.
                if (m_firstFractionDigit < 0)
                    m_firstFractionDigit = c - '0';
                else if (c != '0')
                    m_fractionRestNonZero = true;
            } else {
                m_state = isBlank(c) ? State::TrailingBlanks : State::Bad;
            }
            break;
        case State::TrailingBlanks:
            if (!isBlank(c))
                m_state = State::Bad;
            break;
        case State::Bad:
            return;
        }
    }
}

bool CountField::isNumber() const
{
    switch (m_state) {
    case State::Integer:
    case State::Fraction:
    case State::TrailingBlanks:
        return m_hasDigits;
    default:
        return false;
    }
}

std::int64_t CountField::value() const
{
    if (!isNumber())
        return 0;
    std::int64_t v = m_integer;
    // The magnitude is rounded and the sign applied last: -2.5 gives -2, -3.5 gives -4, 2.51 gives
    // 3. Without a fraction digit, -1 fails both tests.
    const bool above =
        m_firstFractionDigit > 5 || (m_firstFractionDigit == 5 && m_fractionRestNonZero);
    const bool half = m_firstFractionDigit == 5 && !m_fractionRestNonZero;
    if (above || (half && v % 2 != 0))
        ++v;
    return m_negative ? -v : v;
}

} // namespace pokori
