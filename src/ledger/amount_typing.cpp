#include "ledger/amount_typing.h"

#include <algorithm>

namespace pokori {

namespace {

// The half-width form of c, the null character for a mark that is dropped,
// or c itself.
QChar halfWidth(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'０' && u <= u'９')
        return QChar(u'0' + (u - u'０'));
    switch (u) {
    case u'，':
    case u'、':
        return QLatin1Char(',');
    case u'．':
    case u'。':
        return QLatin1Char('.');
    case u'＋':
        return QLatin1Char('+');
    case u'－': // full-width hyphen-minus
    case u'−':  // minus sign
    case u'ー': // long-vowel mark
        return QLatin1Char('-');
    case u'　':
        return QLatin1Char(' ');
    case u'￥':
    case u'¥':
        return QChar();
    default:
        return c;
    }
}

} // namespace

QString halfWidthAmountText(const QString &text, int *cursor)
{
    // Most texts are typed half-width already: those stay shared, uncopied.
    if (std::all_of(text.cbegin(), text.cend(), [](QChar c) { return halfWidth(c) == c; }))
        return text;
    QString out;
    out.reserve(text.size());
    int movedCursor = cursor ? *cursor : 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = halfWidth(text.at(i));
        if (!c.isNull())
            out.append(c);
        else if (cursor && i < *cursor)
            --movedCursor;
    }
    if (cursor)
        *cursor = movedCursor;
    return out;
}

} // namespace pokori
