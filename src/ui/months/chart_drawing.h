#pragma once

#include <QPixmap>
#include <QWidget>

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

} // namespace pokori
