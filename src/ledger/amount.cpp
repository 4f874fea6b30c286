#include "ledger/amount.h"

#include <charconv>
#include <limits>
#include <string>

namespace pokori {

namespace {

bool isDigit(QChar c) { return c.unicode() >= u'0' && c.unicode() <= u'9'; }

// The number without the blanks around it, or an empty view when the text is
// not numeric.
QStringView numericCore(QStringView text)
{
    qsizetype begin = 0, end = text.size();
    while (begin < end && text[begin] == u' ')
        ++begin;
    while (end > begin && text[end - 1] == u' ')
        --end;
    const QStringView core = text.sliced(begin, end - begin);

    qsizetype i = 0;
    const qsizetype n = core.size();
    if (i < n && (core[i] == u'+' || core[i] == u'-'))
        ++i;
    if (i < n && isDigit(core[i])) {
        ++i;
        while (i < n && (isDigit(core[i]) || core[i] == u','))
            ++i;
        if (i < n && core[i] == u'.') {
            ++i;
            while (i < n && isDigit(core[i]))
                ++i;
        }
    } else if (i < n && core[i] == u'.') {
        ++i;
        if (i == n || !isDigit(core[i]))
            return {};
        while (i < n && isDigit(core[i]))
            ++i;
    } else {
        return {};
    }
    return i == n ? core : QStringView{};
}

} // namespace

bool IsNumericText(QStringView text) { return !numericCore(text).isEmpty(); }

double ParseAmount(QStringView text) { return readAmount(text).value_or(0.0); }

std::optional<double> readPlainWholeAmount(QStringView text)
{
    if (text.isEmpty() || !isDigit(text.front()))
        return std::nullopt;
    qint64 whole = 0;
    int digits = 0;
    for (QChar c : text) {
        if (isDigit(c)) {
            whole = whole * 10 + (c.unicode() - u'0');
            // Up to 15 digits every such number is exactly a double.
            if (++digits > 15)
                return std::nullopt;
        } else if (c != u',') {
            return std::nullopt;
        }
    }
    return static_cast<double>(whole);
}

std::optional<double> readAmount(QStringView text)
{
    const QStringView core = numericCore(text);
    if (core.isEmpty())
        return std::nullopt;
    // Most amounts are whole numbers of a few digits: read those directly.
    {
        const bool signed_ = core.front() == u'-' || core.front() == u'+';
        if (const auto whole = readPlainWholeAmount(signed_ ? core.sliced(1) : core))
            return core.front() == u'-' ? -*whole : *whole;
    }
    std::string plain;
    plain.reserve(static_cast<std::size_t>(core.size()) + 1);
    bool negative = false;
    for (QChar c : core) {
        if (c == u'-')
            negative = true;
        else if (c != u'+' && c != u',')
            plain.push_back(static_cast<char>(c.unicode()));
    }
    if (plain.back() == '.')
        plain.pop_back(); // "5." reads as 5
    double value = 0.0;
    // from_chars reads the C format whatever the locale; a value beyond double's
    // range gives result_out_of_range and leaves value untouched, so take infinity.
    const auto ec = std::from_chars(plain.data(), plain.data() + plain.size(), value).ec;
    if (ec == std::errc::result_out_of_range) {
        // Without an exponent only a number below one can underflow (towards zero);
        // anything else overflows, to infinity.
        const std::string whole = plain.substr(0, plain.find('.'));
        const bool belowOne = whole.find_first_not_of('0') == std::string::npos;
        value = belowOne ? 0.0 : std::numeric_limits<double>::infinity();
    }
    return negative ? -value : value;
}

} // namespace pokori
