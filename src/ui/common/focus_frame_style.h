#pragma once

#include <QProxyStyle>

namespace pokori {

// Draws the keyboard focus as a dotted frame in the control's own text colour,
// so it shows on the layout's dark backgrounds (the pale yellow captions of
// 収入 and 支出 on dark red), where the style's faint frame does not. The
// caption of an option or check box is drawn in that colour too, whichever
// colour of the palette the style would take for it (some take the text
// box colour, which the options keep black for their round marks).
class FocusFrameStyle : public QProxyStyle {
    Q_OBJECT

public:
    using QProxyStyle::QProxyStyle;

    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget = nullptr) const override;
    void drawControl(ControlElement element, const QStyleOption *option, QPainter *painter,
                     const QWidget *widget = nullptr) const override;

    // The dotted focus frame inside `rect`, in `colour`.
    static void drawFocusFrame(QPainter *painter, const QRect &rect, const QColor &colour);
};

} // namespace pokori
