/*
 * Puts thousands separators into whole numbers and typed amounts; both public functions first
 * bring the value to a bare run of digits, and one helper then places the commas.
 */
#include "ledger/amount_format.h"

#include "ledger/amount.h"

namespace pokori {

namespace {

QString groupDigits(QStringView digits)
{
    QString out;
    out.reserve(digits.size() + digits.size() / 3);
    const qsizetype n = digits.size();
    for (qsizetype i = 0; i < n; ++i) {
        // A comma goes in where the number of digits left is a multiple of three: for 1234567 (n =
        // 7) before i = 1 and i = 4.
        if (i > 0 && (n - i) % 3 == 0)
            out.append(u',');
        out.append(digits[i]);
    }
    return out;
}

} // namespace

QString groupedAmount(qint64 value)
{
    // Negated as unsigned, since the least 64-bit value has no positive counterpart in qint64.
    const QString digits =
        QString::number(value < 0 ? -static_cast<quint64>(value) : static_cast<quint64>(value));
    return (value < 0 ? QStringLiteral("-") : QString()) + groupDigits(digits);
}

QString groupedAmountText(QStringView text)
{
    if (!IsNumericText(text))
        return text.toString();
    QString sign, whole, fraction;
    bool inFraction = false;
    for (QChar c : text.trimmed()) {
        if (c == u'-')
            sign = QStringLiteral("-");
        else if (c == u'.')
            inFraction = true;
        else if (c.isDigit())
            (inFraction ? fraction : whole).append(c);
    }
    // Leading zeros go, as they would in a sum ("007" is 7); one stays for zero.
    qsizetype zeros = 0;
    while (zeros + 1 < whole.size() && whole[zeros] == u'0')
        ++zeros;
    whole.remove(0, zeros);
    // Empty for a text such as ".5", which becomes "0.5".
    if (whole.isEmpty())
        whole = QStringLiteral("0");
    QString out = sign + groupDigits(whole);
    if (!fraction.isEmpty())
        out += u'.' + fraction;
    return out;
}

} // namespace pokori
