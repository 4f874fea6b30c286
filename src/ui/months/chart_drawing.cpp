#include "ui/months/chart_drawing.h"

#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QStaticText>
#include <QStringList>

namespace pokori {

QStaticText laidOutText(const QString &text, const QFont &font)
{
    // More texts than the windows of one ledger show: grown past it, the
    // cache is started again rather than kept growing.
    constexpr qsizetype MaxKeptTexts = 4096;
    static QHash<QFont, QHash<QString, QStaticText>> kept;
    static qsizetype keptCount = 0;
    QHash<QString, QStaticText> &texts = kept[font];
    if (const auto it = texts.constFind(text); it != texts.constEnd())
        return *it;
    if (keptCount >= MaxKeptTexts) {
        kept.clear();
        keptCount = 0;
    }
    QStaticText laid(text);
    laid.setTextFormat(Qt::PlainText);
    laid.setPerformanceHint(QStaticText::AggressiveCaching);
    laid.prepare(QTransform(), font);
    kept[font].insert(text, laid);
    ++keptCount;
    return laid;
}

void drawChartText(QPainter &painter, const QWidget &widget, const QRectF &box, Qt::Alignment align,
                   const QString &text)
{
    const QFont &font = widget.font();
    // A label of two lines (the month over its year) is two texts, one under the other.
    const QStringList lines = text.split(u'\n');
    const qreal lineHeight = QFontMetricsF(font).height();
    qreal y = box.top();
    if (align & Qt::AlignVCenter)
        y = box.center().y() - lineHeight * lines.size() / 2;
    for (const QString &line : lines) {
        const QStaticText laid = laidOutText(line, font);
        const qreal width = laid.size().width();
        qreal x = box.left();
        if (align & Qt::AlignRight)
            x = box.right() - width;
        else if (align & Qt::AlignHCenter)
            x = box.center().x() - width / 2;
        painter.drawStaticText(QPointF(x, y), laid);
        y += lineHeight;
    }
}

} // namespace pokori
