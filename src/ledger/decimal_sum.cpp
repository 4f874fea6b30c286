/*
 * Reads amount texts into a pair of integers, whole units and 10^18ths, adds and negates such
 * pairs, and writes them out as text. The fraction is never negative, even in a negative sum, so
 * addition needs a single carry and only negation and plainText convert between this form and sign
 * with magnitude. Subtraction goes through negation, and groupedText builds on plainText.
 */
#include "ledger/decimal_sum.h"

#include "ledger/amount.h"

#include <algorithm>
#include <limits>

namespace pokori {

namespace {

// The exponent must be 0 to 18; 10^19 does not fit a qint64.
qint64 powerOfTen(int exponent)
{
    qint64 value = 1;
    for (int i = 0; i < exponent; ++i)
        value *= 10;
    return value;
}

QString grouped(QString digits)
{
    // Works from the right so that earlier insertions do not shift later ones: 1234567 gets a
    // comma at 4, then at 1. Stopping at 0 avoids a leading comma in 123456.
    for (qsizetype at = digits.size() - 3; at > 0; at -= 3)
        digits.insert(at, QLatin1Char(','));
    return digits;
}

} // namespace

std::optional<DecimalSum> DecimalSum::fromAmountText(QStringView text)
{
    if (!IsNumericText(text))
        return std::nullopt;
    text = text.trimmed();
    bool negative = false;
    if (text.startsWith(u'-') || text.startsWith(u'+')) {
        negative = text.front() == u'-';
        text = text.sliced(1);
    }
    // The whole part: an amount that passes the test and that the balance pass
    // can sum is far below 10^18, but a data file may hold longer digits.
    qint64 units = 0;
    qsizetype at = 0;
    for (; at < text.size() && text[at] != u'.'; ++at) {
        if (text[at] == u',')
            continue;
        // Checked before multiplying, so that units * 10 + 9 still fits. Numeric text with too
        // many digits therefore also gives nothing.
        if (units > (std::numeric_limits<qint64>::max() - 9) / 10)
            return std::nullopt;
        units = units * 10 + (text[at].unicode() - u'0');
    }
    qint64 fraction = 0;
    int decimals = 0;
    if (at < text.size()) {
        const QStringView digits = text.sliced(at + 1);
        decimals = int(std::min<qsizetype>(digits.size(), MaxDecimals));
        for (int i = 0; i < decimals; ++i)
            fraction = fraction * 10 + (digits[i].unicode() - u'0');
        // Scales the digits read to 10^18ths: ".25" is 25 with two decimals, times 10^16.
        fraction *= powerOfTen(MaxDecimals - decimals);
        // Beyond 18 places: rounded, a half to the even neighbour.
        if (digits.size() > MaxDecimals) {
            const int next = digits[MaxDecimals].unicode() - u'0';
            const bool rest = std::any_of(digits.begin() + MaxDecimals + 1, digits.end(),
                                          [](QChar c) { return c != u'0'; });
            if (next > 5 || (next == 5 && (rest || fraction % 2 != 0)))
                ++fraction;
            // Rounding up nineteen nines after the point reaches a full unit, which must be
            // carried to keep the fraction below Scale.
            if (fraction == Scale) {
                fraction = 0;
                ++units;
            }
        }
    }
    DecimalSum sum;
    sum.m_units = units;
    sum.m_fraction = fraction;
    sum.m_decimals = decimals;
    return negative ? -sum : sum;
}

DecimalSum &DecimalSum::operator+=(const DecimalSum &other)
{
    m_units += other.m_units;
    m_fraction += other.m_fraction;
    // Two fractions below 10^18 add up to less than 2 * 10^18, which fits a qint64 and needs at
    // most one carry.
    if (m_fraction >= Scale) {
        m_fraction -= Scale;
        ++m_units;
    }
    // The count only grows, so subtracting an amount does not take back the places it brought.
    m_decimals = std::max(m_decimals, other.m_decimals);
    return *this;
}

DecimalSum &DecimalSum::operator-=(const DecimalSum &other) { return *this += -other; }

DecimalSum DecimalSum::operator-() const
{
    DecimalSum negated = *this;
    negated.m_units = -m_units;
    // 1.25 becomes units -2 and fraction 0.75. A zero fraction is left alone, as Scale - 0 would
    // be out of range.
    if (m_fraction != 0) {
        negated.m_units -= 1;
        negated.m_fraction = Scale - m_fraction;
    }
    return negated;
}

double DecimalSum::toDouble() const { return double(m_units) + double(m_fraction) / double(Scale); }

QString DecimalSum::plainText() const
{
    // Sign and magnitude: -1.25 is kept as units -2 and fraction 0.75.
    const bool negative = m_units < 0;
    qint64 units = m_units;
    qint64 fraction = m_fraction;
    // -0.25 is held as -1 and 0.75 and becomes 0 and 0.25 here, so the sign has to come from the
    // flag taken beforehand.
    if (negative && fraction != 0) {
        units += 1;
        fraction = Scale - fraction;
    }
    QString whole = QString::number(units < 0 ? -units : units);
    QString text = whole;
    if (m_decimals > 0) {
        // Padding to 18 digits keeps leading zeros, so 0.05 with two decimals gives "05".
        const QString digits =
            QStringLiteral("%1").arg(fraction, MaxDecimals, 10, QLatin1Char('0'));
        text += QLatin1Char('.') + digits.first(m_decimals);
    }
    const bool zero = units == 0 && fraction == 0;
    return negative && !zero ? QLatin1Char('-') + text : text;
}

QString DecimalSum::groupedText() const
{
    QString text = plainText();
    const bool negative = text.startsWith(QLatin1Char('-'));
    if (negative)
        text.remove(0, 1);
    const qsizetype point = text.indexOf(QLatin1Char('.'));
    const QString whole = point < 0 ? text : text.first(point);
    const QString rest = point < 0 ? QString() : text.sliced(point);
    return (negative ? QStringLiteral("-") : QString()) + grouped(whole) + rest;
}

} // namespace pokori
