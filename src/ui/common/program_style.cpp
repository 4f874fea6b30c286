/*
 * Answers the style's request for a tool bar extension icon with one painted from a path, and
 * passes every other icon on to the base style. standardIcon picks the text colour and hands it to
 * a ChevronIconEngine, which the QIcon then owns. Qt later calls the engine's paint or pixmap at
 * the size it needs, and pixmap itself goes through paint, so both give the same drawing.
 */
#include "ui/common/program_style.h"

#include <QGuiApplication>
#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QPixmap>
#include <QStyleOption>
#include <QWidget>

#include <algorithm>

namespace pokori {

namespace {

// Two chevrons, ">>" for a horizontal bar (mirrored right to left) and
// pointing down for a vertical one, drawn at whatever size is asked for in
// the colour of the button's text.
class ChevronIconEngine : public QIconEngine {
public:
    // The colour is fixed here; after a palette change a new icon has to be asked for.
    ChevronIconEngine(bool vertical, QColor colour) : m_vertical(vertical), m_colour(colour) {}

    QIconEngine *clone() const override { return new ChevronIconEngine(*this); }

    QSize actualSize(const QSize &size, QIcon::Mode, QIcon::State) override { return size; }

    void paint(QPainter *painter, const QRect &rect, QIcon::Mode mode, QIcon::State) override
    {
        const qreal side = std::min(rect.width(), rect.height());
        if (side <= 0)
            return;
        painter->save();
        painter->setRenderHint(QPainter::Antialiasing, true);
        // The origin moves to the centre first, so that scaling, turning and mirroring all work
        // around it. The path is drawn in a square of 16 units: at a side of 32 the scale is 2,
        // and the right tip at x = 4 lands 8 pixels from the centre.
        painter->translate(QRectF(rect).center());
        painter->scale(side / 16.0, side / 16.0);
        if (m_vertical)
            painter->rotate(90);
        else if (QGuiApplication::layoutDirection() == Qt::RightToLeft)
            painter->scale(-1, 1);
        QPainterPath chevrons;
        for (const qreal x : {-4.5, 0.5}) {
            chevrons.moveTo(x, -3.5);
            chevrons.lineTo(x + 3.5, 0);
            chevrons.lineTo(x, 3.5);
        }
        // Only the disabled mode differs. Its alpha is multiplied, not set, so a colour at 0.5
        // fades to 0.2.
        QColor colour = m_colour;
        if (mode == QIcon::Disabled)
            colour.setAlphaF(colour.alphaF() * 0.4);
        QPen pen(colour, 1.5);
        pen.setCapStyle(Qt::RoundCap);
        pen.setJoinStyle(Qt::RoundJoin);
        painter->setPen(pen);
        painter->setBrush(Qt::NoBrush);
        painter->drawPath(chevrons);
        painter->restore();
    }

    QPixmap pixmap(const QSize &size, QIcon::Mode mode, QIcon::State state) override
    {
        QPixmap pixmap(size);
        // A new pixmap's contents are undefined until filled.
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        paint(&painter, QRect(QPoint(0, 0), size), mode, state);
        return pixmap;
    }

private:
    bool m_vertical;
    QColor m_colour;
};

} // namespace

QIcon ProgramStyle::standardIcon(StandardPixmap standardIcon, const QStyleOption *option,
                                 const QWidget *widget) const
{
    if (standardIcon == SP_ToolBarHorizontalExtensionButton ||
        standardIcon == SP_ToolBarVerticalExtensionButton) {
        // The option's palette comes first, then the widget's, then the application's.
        const QPalette palette =
            option ? option->palette : (widget ? widget->palette() : QGuiApplication::palette());
        return QIcon(new ChevronIconEngine(standardIcon == SP_ToolBarVerticalExtensionButton,
                                           palette.color(QPalette::ButtonText)));
    }
    return QProxyStyle::standardIcon(standardIcon, option, widget);
}

} // namespace pokori
