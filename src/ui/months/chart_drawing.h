#pragma once

#include <QPixmap>
#include <QWidget>

class QPainter;
class QRectF;
class QString;

namespace pokori {

// A chart is drawn into a pixmap the size of its widget in device pixels and
// copied from there until what it shows changes. True when `drawn` has been
// made anew (the widget's size or ratio changed, or `valid` is false) and
// wants a whole drawing.
inline bool needsWholeDrawing(QPixmap &drawn, bool valid, const QWidget &widget)
{
    const qreal ratio = widget.devicePixelRatioF();
    const QSize pixels = widget.size() * ratio;
    if (valid && drawn.size() == pixels && drawn.devicePixelRatio() == ratio)
        return false;
    if (drawn.size() != pixels)
        drawn = QPixmap(pixels);
    drawn.setDevicePixelRatio(ratio);
    return true;
}

// Draws `text` (lines separated by "\n", one under the other) in `box` as
// `align` places it, in `widget`'s font. Each line is laid out once while
// the program runs, for every chart: the same months, names and amounts
// come back each time a window opens.
void drawChartText(QPainter &painter, const QWidget &widget, const QRectF &box, Qt::Alignment align,
                   const QString &text);

} // namespace pokori
