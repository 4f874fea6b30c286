#pragma once

#include <QProxyStyle>

namespace pokori {

// Draws the keyboard focus as a dotted frame in the control's own text colour,
// so it shows on the layout's dark backgrounds (the pale yellow captions of
// 収入 and 支出 on dark red), where the style's faint frame does not.
class FocusFrameStyle : public QProxyStyle {
    Q_OBJECT

public:
    using QProxyStyle::QProxyStyle;

    void drawPrimitive(PrimitiveElement element, const QStyleOption *option, QPainter *painter,
                       const QWidget *widget = nullptr) const override;

    // The dotted focus frame inside `rect`, in `colour`.
    static void drawFocusFrame(QPainter *painter, const QRect &rect, const QColor &colour);
};

} // namespace pokori
