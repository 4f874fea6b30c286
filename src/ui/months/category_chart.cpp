/*
 * Draws the categories' payments and deposits as two rings side by side and turns mouse positions
 * back into rows of the model. parts() gives the angles and ringRect() the place of a ring;
 * drawing and hit testing both use them, so a click finds the part that is seen there. The
 * finished picture is kept in a pixmap, and whatever changes its look, such as new totals, size,
 * font or palette, must clear m_drawnValid, or the old picture may be shown again. A left click
 * emits the row, and a tooltip names the part under the pointer.
 */
#include "ui/months/category_chart.h"

#include "ui/common/plain_text.h"
#include "ui/months/category_totals_model.h"
#include "ui/months/chart_drawing.h"

#include <QFontMetrics>
#include <QHelpEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolTip>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace pokori {

namespace {

const QString PaymentsName = QStringLiteral("支払");
const QString DepositsName = QStringLiteral("入金");
const QString NothingText = QStringLiteral("なし");

constexpr int Margin = 8;
// The hole in the middle, as a part of the ring's radius.
constexpr double Hole = 0.58;

const DecimalSum &figureOf(const CategorySum &sum, CategoryChart::Ring ring)
{
    return ring == CategoryChart::Ring::Payments ? sum.payments : sum.deposits;
}

} // namespace

CategoryChart::CategoryChart(QWidget *parent) : QWidget(parent)
{
    // A picture of the table beside it: the keyboard and screen readers use
    // the table, so the chart takes no focus of its own.
    setFocusPolicy(Qt::NoFocus);
    setAccessibleName(QStringLiteral("費目別の集計のグラフ"));
    setMinimumHeight(160);
    // Qt no longer clears the background before a paint, so draw() has to cover the whole widget,
    // which its first fill does.
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void CategoryChart::setModel(CategoryTotalsModel *model)
{
    // Without this, updates of the former model would go on reaching the chart. A null model is
    // allowed and leaves both rings empty.
    if (m_model)
        disconnect(m_model, nullptr, this, nullptr);
    m_model = model;
    if (m_model)
        connect(m_model, &CategoryTotalsModel::totalsUpdated, this, [this] {
            m_drawnValid = false;
            update();
        });
    m_drawnValid = false;
    update();
}

// Angles are in degrees, clockwise from the top. Amounts of 3000, -500 and 1000 make a whole of
// 4000: row 0 spans 270 from 0, row 2 spans 90 from 270. The row is kept with the part because
// skipped categories make the two indexes differ.
QList<CategoryChart::Part> CategoryChart::parts(Ring ring) const
{
    QList<Part> parts;
    if (!m_model)
        return parts;
    // Only what moved that way: a 費目 without payments has no part of the
    // payments' ring, and a refund written as a negative amount none either.
    double whole = 0;
    for (const CategorySum &c : m_model->categories())
        whole += std::max(0.0, figureOf(c, ring).toDouble());
    if (whole <= 0)
        return parts;
    double start = 0;
    const QList<CategorySum> &categories = m_model->categories();
    for (qsizetype row = 0; row < categories.size(); ++row) {
        const double value = figureOf(categories.at(row), ring).toDouble();
        if (value <= 0)
            continue;
        const double span = 360.0 * value / whole;
        parts.append({int(row), start, span, m_model->colourOf(categories.at(row))});
        start += span;
    }
    return parts;
}

// The largest square that fits one half of the width and the height under the title, with margins.
// At 400 by 200 with a font 16 high, the title takes 24, the side is min(184, 160) = 160, and the
// rings start at x 20 and 220, y 32.
QRectF CategoryChart::ringRect(Ring ring) const
{
    const QFontMetrics metrics(font());
    const int title = metrics.height() + Margin;
    const double half = width() / 2.0;
    const double side =
        std::max(0.0, std::min(half - 2 * Margin, double(height() - title - 2 * Margin)));
    const double left = (ring == Ring::Payments ? 0 : half) + (half - side) / 2;
    return QRectF(left, title + Margin + (height() - title - 2 * Margin - side) / 2, side, side);
}

// Finds the ring whose band, between hole and rim, holds the position. The angle is written only
// on a hit.
std::optional<CategoryChart::Ring> CategoryChart::ringAt(const QPoint &pos, double *angle) const
{
    for (const Ring ring : {Ring::Payments, Ring::Deposits}) {
        const QRectF r = ringRect(ring);
        const double dx = pos.x() - r.center().x(), dy = pos.y() - r.center().y();
        const double distance = std::hypot(dx, dy), radius = r.width() / 2;
        if (radius <= 0 || distance > radius || distance < radius * Hole)
            continue;
        // Clockwise from the top, as the parts are laid.
        double degrees = std::atan2(dx, -dy) * 180 / std::numbers::pi;
        // atan2 gives -180 to 180, its arguments arranged so that zero is straight up: a point
        // straight to the right gives 90, one straight to the left -90, which becomes 270.
        if (degrees < 0)
            degrees += 360;
        *angle = degrees;
        return ring;
    }
    return std::nullopt;
}

int CategoryChart::modelRowAt(const QPoint &pos) const
{
    double angle = 0;
    const auto ring = ringAt(pos, &angle);
    if (!ring)
        return -1;
    // The end is left out, so a shared border belongs to the next part. An angle that rounding
    // leaves past the last part's end finds no row and gives -1.
    for (const Part &part : parts(*ring))
        if (angle >= part.start && angle < part.start + part.span)
            return part.modelRow;
    return -1;
}

QString CategoryChart::hoverText(int modelRow, Ring ring) const
{
    if (!m_model || modelRow < 0 || modelRow >= m_model->categories().size())
        return {};
    const CategorySum &c = m_model->categories().at(modelRow);
    const DecimalSum &figure = figureOf(c, ring);
    const DecimalSum &whole = figureOf(m_model->total(), ring);
    return CategoryTotalsModel::nameOf(c) + u'\n' +
           (ring == Ring::Payments ? PaymentsName : DepositsName) + u' ' + figure.groupedText() +
           QStringLiteral("円 (") + CategoryTotalsModel::shareText(figure, whole) + u')';
}

void CategoryChart::resizeEvent(QResizeEvent *event)
{
    m_drawnValid = false;
    QWidget::resizeEvent(event);
}

void CategoryChart::paintEvent(QPaintEvent *)
{
    if (needsWholeDrawing(m_drawn, m_drawnValid, *this)) {
        QPainter painter(&m_drawn);
        // A painter on a pixmap does not start with the widget's font, as one on the widget does.
        painter.setFont(font());
        draw(painter);
        m_drawnValid = true;
    }
    QPainter(this).drawPixmap(0, 0, m_drawn);
}

void CategoryChart::draw(QPainter &painter)
{
    const QPalette &colours = palette();
    const QColor background = colours.color(QPalette::Base);
    painter.fillRect(rect(), background);
    const QFontMetrics metrics(font());
    painter.setRenderHint(QPainter::Antialiasing);
    for (const Ring ring : {Ring::Payments, Ring::Deposits}) {
        const QRectF r = ringRect(ring);
        const QString name = ring == Ring::Payments ? PaymentsName : DepositsName;
        painter.setPen(colours.color(QPalette::Text));
        drawChartText(
            painter, *this,
            QRectF(r.left() - Margin, Margin / 2.0, r.width() + 2 * Margin, metrics.height()),
            Qt::AlignHCenter | Qt::AlignVCenter, name);
        // Too small for a ring: the title stands alone.
        if (r.width() < 8)
            continue;
        const QList<Part> drawn = parts(ring);
        if (drawn.isEmpty()) {
            painter.setPen(QPen(colours.color(QPalette::Mid), 1));
            painter.setBrush(Qt::NoBrush);
            painter.drawEllipse(r);
            painter.drawEllipse(
                QRectF(r.center() - QPointF(r.width(), r.height()) * Hole / 2, r.size() * Hole));
        } else {
            // Thin lines in the background colour keep neighbouring parts
            // apart: each part filled as its piece of the ring alone, a
            // line's half short of the rim, then the lines between them
            // across the ring. Outlining each part with that pen, or filling
            // whole pies and the hole over them, would draw the same at
            // several times the cost.
            const double line = drawn.size() > 1 ? 1.5 : 0;
            const double inset = drawn.size() > 1 ? line / 2 : 0.5;
            const QRectF filled = r.adjusted(inset, inset, -inset, -inset);
            const QRectF hole(r.center() - QPointF(r.width(), r.height()) * Hole / 2,
                              r.size() * Hole);
            painter.setPen(Qt::NoPen);
            for (const Part &part : drawn) {
                QPainterPath piece;
                // Two ellipses in one path: the default odd-even fill leaves the inner one open.
                if (drawn.size() == 1) {
                    piece.addEllipse(filled);
                    piece.addEllipse(hole);
                } else {
                    // As drawPie draws it: whole 16ths of a degree.
                    const double from = (90 * 16 - std::lround(part.start * 16)) / 16.0;
                    // Qt counts arcs anticlockwise from three o'clock, the parts clockwise from
                    // the top, hence 90 minus the start and a negative sweep: start 90 and span 45
                    // become 0 and -45.
                    const double sweep = -std::lround(part.span * 16) / 16.0;
                    piece.arcMoveTo(filled, from);
                    piece.arcTo(filled, from, sweep);
                    // Back along the hole: arcTo joins the two arcs with a straight edge, and
                    // closing the path makes the other.
                    piece.arcTo(hole, from + sweep, -sweep);
                    piece.closeSubpath();
                }
                painter.setBrush(part.colour);
                painter.drawPath(piece);
            }
            // A ring of one part has no line between parts.
            QPen between(background, line);
            between.setCapStyle(Qt::FlatCap);
            painter.setPen(between);
            const QPointF centre = r.center();
            // The lines run past the rim and into the hole by their own width, so that no coloured
            // edge is left at their ends.
            const double outer = r.width() / 2 + line;
            const double inner = std::max(0.0, hole.width() / 2 - line);
            for (qsizetype i = 0; drawn.size() > 1 && i < drawn.size(); ++i) {
                // Where the part starts, as its angle is drawn (whole 16ths of a degree).
                const double degrees = std::lround(drawn.at(i).start * 16) / 16.0;
                const double a = degrees * std::numbers::pi / 180;
                // A unit vector for a clockwise angle from the top, y growing downwards: 0 gives
                // (0, -1), 90 gives (1, 0).
                const QPointF towards(std::sin(a), -std::cos(a));
                painter.drawLine(centre + towards * inner, centre + towards * outer);
            }
        }
        painter.setPen(colours.color(QPalette::Text));
        const QString sum = drawn.isEmpty() || !m_model
                                ? NothingText
                                : figureOf(m_model->total(), ring).groupedText() + u'円';
        drawChartText(painter, *this, r, Qt::AlignCenter, sum);
    }
}

void CategoryChart::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        const int row = modelRowAt(event->position().toPoint());
        if (row >= 0)
            Q_EMIT categoryClicked(row);
    }
    QWidget::mouseReleaseEvent(event);
}

bool CategoryChart::event(QEvent *event)
{
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::FontChange)
        m_drawnValid = false;
    if (event->type() == QEvent::ToolTip) {
        const QPoint pos = static_cast<QHelpEvent *>(event)->pos();
        double angle = 0;
        const auto ring = ringAt(pos, &angle);
        // The row alone does not say which ring it was found in, and one category can have a part
        // in both with different figures.
        const int row = modelRowAt(pos);
        if (ring && row >= 0)
            QToolTip::showText(mapToGlobal(pos), plainToolTip(hoverText(row, *ring)), this);
        else
            QToolTip::hideText();
        return true;
    }
    return QWidget::event(event);
}

} // namespace pokori
