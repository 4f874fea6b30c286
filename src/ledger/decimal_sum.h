#pragma once

#include <QString>
#include <QStringView>
#include <QtGlobal>

#include <optional>

namespace pokori {

// An exact sum of amount texts as they are written: "0.5" adds a half, "1,000.25"
// a thousand and a quarter, with no binary fraction and no rounding. It keeps the
// most decimal places any of its amounts was written with, so that yen show as
// whole numbers and 100.50 + 200.50 as 301.00. Exact to 18 decimal places;
// digits beyond that are rounded, halves to even. The balance pass rounds its
// running sums; a month's sums are the amounts themselves.
class DecimalSum {
public:
    static constexpr int MaxDecimals = 18;

    DecimalSum() = default;
    // The value of a text that passes IsNumericText; nothing for any other.
    static std::optional<DecimalSum> fromAmountText(QStringView text);
    // A whole number of units, no decimal places: what fromAmountText gives
    // for "1,000".
    static DecimalSum fromWhole(qint64 units)
    {
        DecimalSum sum;
        sum.m_units = units;
        return sum;
    }

    DecimalSum &operator+=(const DecimalSum &other);
    DecimalSum &operator-=(const DecimalSum &other);
    friend DecimalSum operator+(DecimalSum a, const DecimalSum &b) { return a += b; }
    friend DecimalSum operator-(DecimalSum a, const DecimalSum &b) { return a -= b; }
    DecimalSum operator-() const;

    // Equal values with equal decimal places: 1.50 and 1.5 are told apart, as
    // their texts differ.
    friend bool operator==(const DecimalSum &, const DecimalSum &) = default;

    bool isNegative() const { return m_units < 0; }
    double toDouble() const;
    int decimals() const { return m_decimals; }
    // "-1,234.50": thousands separators, the sum's decimal places, "-" for a
    // negative sum, "0" for zero.
    QString groupedText() const;
    // The same without separators: "-1234.50".
    QString plainText() const;

private:
    static constexpr qint64 Scale = 1'000'000'000'000'000'000; // 10^18

    // value = m_units + m_fraction / 10^18, with 0 <= m_fraction < 10^18.
    qint64 m_units = 0;
    qint64 m_fraction = 0;
    int m_decimals = 0;
};

} // namespace pokori
