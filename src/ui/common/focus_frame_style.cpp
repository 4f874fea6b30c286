/*
 * Steps into two of the style's drawing calls and passes the rest to the base style. A focus
 * rectangle is painted entirely here, while an option or check box caption is still drawn by the
 * base style, from a recoloured palette.
 */
#include "ui/common/focus_frame_style.h"

#include <QPainter>
#include <QStyleOption>

namespace pokori {

void FocusFrameStyle::drawPrimitive(PrimitiveElement element, const QStyleOption *option,
                                    QPainter *painter, const QWidget *widget) const
{
    if (element == PE_FrameFocusRect && option) {
        drawFocusFrame(painter, option->rect, option->palette.color(QPalette::WindowText));
        return;
    }
    QProxyStyle::drawPrimitive(element, option, painter, widget);
}

void FocusFrameStyle::drawControl(ControlElement element, const QStyleOption *option,
                                  QPainter *painter, const QWidget *widget) const
{
    if ((element == CE_RadioButtonLabel || element == CE_CheckBoxLabel) && option) {
        if (const auto *button = qstyleoption_cast<const QStyleOptionButton *>(option)) {
            // The caller's option is const, so the colours are changed in a copy.
            QStyleOptionButton caption = *button;
            for (const QPalette::ColorGroup group :
                 {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
                // Read per group, so a disabled caption keeps its disabled colour.
                const QColor colour = caption.palette.color(group, QPalette::WindowText);
                caption.palette.setColor(group, QPalette::Text, colour);
                caption.palette.setColor(group, QPalette::ButtonText, colour);
            }
            QProxyStyle::drawControl(element, &caption, painter, widget);
            return;
        }
    }
    QProxyStyle::drawControl(element, option, painter, widget);
}

void FocusFrameStyle::drawFocusFrame(QPainter *painter, const QRect &rect, const QColor &colour)
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, false);
    QPen pen(colour, 1, Qt::DotLine);
    // Stays one device pixel wide even under a scaled painter.
    pen.setCosmetic(true);
    painter->setPen(pen);
    painter->setBrush(Qt::NoBrush);
    // A one-pixel outline reaches one pixel past its rectangle's width and height: 20 wide from x
    // = 0 would touch x = 20, so it is drawn 19 wide and ends at 19.
    painter->drawRect(rect.adjusted(0, 0, -1, -1));
    painter->restore();
}

} // namespace pokori
