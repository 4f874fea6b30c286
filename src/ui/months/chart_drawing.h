#pragma once

#include <QPixmap>
#include <QStaticText>
#include <QWidget>

class QFont;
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

// A text of one line laid out in `font`, for the months window's charts and
// tables: kept while the program runs, by font, then text (the same months,
// names and amounts come back each time a window opens).
QStaticText laidOutText(const QString &text, const QFont &font);

// Draws `text` (lines separated by "\n", one under the other) in `box` as
// `align` places it, in `widget`'s font, each line as laidOutText lays it out.
void drawChartText(QPainter &painter, const QWidget &widget, const QRectF &box, Qt::Alignment align,
                   const QString &text);

} // namespace pokori
