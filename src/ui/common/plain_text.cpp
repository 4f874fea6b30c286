/*
 * Prepares outside text for window titles and tooltips, so that Qt shows it literally, and filters
 * out the characters that steer text direction.
 */
#include "ui/common/plain_text.h"

#include <QWidget>

namespace pokori {

QString windowTitleText(const QString &text)
{
    QString title = text;
    title.replace(QStringLiteral("[*]"), QStringLiteral("[*][*]"));
    return title;
}

void setPlainWindowTitle(QWidget *widget, const QString &text)
{
    widget->setWindowTitle(windowTitleText(text));
}

QString plainToolTip(const QString &text)
{
    // Wrapped in a paragraph, an empty text would no longer count as no tooltip.
    if (text.isEmpty())
        return text;
    QString shown = text;
    // Cut before escaping, so an entity such as &lt; is never split.
    if (shown.size() > MaxToolTipCharacters) {
        qsizetype end = MaxToolTipCharacters;
        // If the last unit kept is the first half of a surrogate pair, the cut moves to 4095 and
        // drops the character whole.
        if (shown.at(end - 1).isHighSurrogate())
            --end;
        shown = shown.left(end) + QChar(0x2026);
    }
    // Escaped inside a paragraph that keeps the text's own spaces and breaks.
    return QStringLiteral("<p style='white-space:pre-wrap'>") + shown.toHtmlEscaped() +
           QStringLiteral("</p>");
}

bool isDirectionControl(QChar c)
{
    const char16_t u = c.unicode();
    // All of these fit in one UTF-16 unit, so surrogate halves pass through untouched.
    return u == 0x061C || u == 0x200E || u == 0x200F || (u >= 0x202A && u <= 0x202E) ||
           (u >= 0x2066 && u <= 0x2069);
}

QString withoutDirectionControls(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (QChar c : text) {
        if (!isDirectionControl(c))
            out.append(c);
    }
    return out;
}

} // namespace pokori
