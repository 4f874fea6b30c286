#include "ui/months/chart_drawing.h"

#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QStaticText>
#include <QStringList>

namespace pokori {

void drawChartText(QPainter &painter, const QWidget &widget, const QRectF &box, Qt::Alignment align,
                   const QString &text)
{
    // By font, then text; started again should they ever grow large.
    static QHash<QFont, QHash<QString, QStaticText>> kept;
    static qsizetype keptCount = 0;
    if (keptCount > 2048) {
        kept.clear();
        keptCount = 0;
    }
    const QFont &font = widget.font();
    QHash<QString, QStaticText> &texts = kept[font];
    // A label of two lines (the month over its year) is two texts, one under the other.
    const QStringList lines = text.split(u'\n');
    const qreal lineHeight = QFontMetricsF(font).height();
    qreal y = box.top();
    if (align & Qt::AlignVCenter)
        y = box.center().y() - lineHeight * lines.size() / 2;
    for (const QString &line : lines) {
        auto it = texts.find(line);
        if (it == texts.end()) {
            QStaticText laid(line);
            laid.setTextFormat(Qt::PlainText);
            laid.prepare(QTransform(), font);
            it = texts.insert(line, laid);
            ++keptCount;
        }
        const qreal width = it->size().width();
        qreal x = box.left();
        if (align & Qt::AlignRight)
            x = box.right() - width;
        else if (align & Qt::AlignHCenter)
            x = box.center().x() - width / 2;
        painter.drawStaticText(QPointF(x, y), *it);
        y += lineHeight;
    }
}

} // namespace pokori
