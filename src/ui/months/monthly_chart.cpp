#include "ui/months/monthly_chart.h"

#include "ledger/amount_format.h"
#include "ui/common/plain_text.h"
#include "ui/months/chart_drawing.h"
#include "ui/months/monthly_totals_model.h"

#include <QCoreApplication>
#include <QFontMetrics>
#include <QHelpEvent>
#include <QLineF>
#include <QPainter>
#include <QScrollBar>
#include <QToolTip>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <limits>
#include <tuple>

namespace pokori {

namespace {

const QString DepositsName = QStringLiteral("入金");
const QString PaymentsName = QStringLiteral("支払");
const QString BalanceName = QStringLiteral("月末残高");
const QString NoEntriesText = QStringLiteral("記入なし");
const QString NoDateLabel = QStringLiteral("日付\n不明");

const QColor DepositsColour(0x3b, 0x7d, 0xd8);
const QColor PaymentsColour(0xe0, 0x6c, 0x4f);
// The ledger window's green.
const QColor BalanceColour(0x00, 0x80, 0x00);
// The goals' lines: a purple that no bar or line of the chart uses.
const QColor GoalColour(0x7b, 0x3f, 0xa0);
const QString GoalLabel = QStringLiteral("目標：%1 %2円");

// Around the plot: the space at the edges and between the parts.
constexpr int Margin = 6;
// What a month label needs besides its text, so that neighbours never touch.
constexpr int LabelRoom = 18;
// The part of a month's width its two bars take.
constexpr qreal BarsWidth = 0.7;
// How near the pointer must come to a point of the balance line to name it.
constexpr int PointReach = 6;

// The year as the axis writes it under a month: "2026年", "令和8年".
QString yearText(const QString &monthText)
{
    const qsizetype y = monthText.indexOf(u'年');
    return y < 0 ? monthText : monthText.first(y + 1);
}

QString monthOnly(const QString &monthText)
{
    const qsizetype y = monthText.indexOf(u'年');
    return y < 0 ? QString() : monthText.sliced(y + 1);
}

// A step of 1, 2 or 5 times a power of ten that cuts the range into about
// five parts, as a reader counts a scale.
qreal niceStep(qreal range)
{
    const qreal rough = range / 5;
    const qreal power = std::pow(10.0, std::floor(std::log10(rough)));
    for (const qreal factor : {1.0, 2.0, 5.0})
        if (factor * power >= rough)
            return factor * power;
    return 10 * power;
}

} // namespace

MonthlyChart::MonthlyChart(QWidget *parent)
    : QWidget(parent), m_scroll(new QScrollBar(Qt::Horizontal, this))
{
    // A picture of the table beside it: the keyboard and screen readers use
    // the table, so the chart takes no focus of its own.
    setFocusPolicy(Qt::NoFocus);
    setAccessibleName(QStringLiteral("月ごとの集計のグラフ"));
    setMinimumHeight(180);
    setAutoFillBackground(false);
    setAttribute(Qt::WA_OpaquePaintEvent);
    m_scroll->setObjectName(QStringLiteral("chartScrollBar"));
    m_scroll->setAccessibleName(QStringLiteral("グラフに示す月"));
    m_scroll->hide();
    connect(m_scroll, &QScrollBar::valueChanged, this, [this](int value) {
        if (value != m_first) {
            m_first = value;
            gather();
            update();
        }
    });
}

MonthlyChart::~MonthlyChart() = default;

void MonthlyChart::setModel(MonthlyTotalsModel *model)
{
    if (m_model)
        disconnect(m_model, nullptr, this, nullptr);
    m_model = model;
    m_shown = 0;
    m_axis = m_model ? calendarAxis(m_model->months()) : QList<CalendarMonth>();
    if (m_model)
        connect(m_model, &MonthlyTotalsModel::monthsUpdated, this, &MonthlyChart::monthsChanged);
    // A ledger opens on its latest months.
    m_first = std::numeric_limits<int>::max();
    layOut();
}

void MonthlyChart::monthsChanged()
{
    m_axis = m_model ? calendarAxis(m_model->months()) : QList<CalendarMonth>();
    layOut();
}

int MonthlyChart::modelRowOf(int axisMonth) const
{
    return axisMonth >= 0 && axisMonth < m_axis.size() ? m_axis.at(axisMonth).monthIndex : -1;
}

MonthlyChart::Colours MonthlyChart::colours() const
{
    // The chart in the system's colours, as the table beside it, so that a
    // dark desktop gets no white block; the bars keep theirs.
    const QPalette &p = palette();
    Colours c;
    c.background = p.color(QPalette::Base);
    c.text = p.color(QPalette::Text);
    c.axis = p.color(QPalette::Mid);
    c.grid = p.color(QPalette::Midlight);
    c.deposits = DepositsColour;
    c.payments = PaymentsColour;
    // The balance's dark green would sink into a dark background.
    c.balance = c.background.lightness() < 128 ? BalanceColour.lighter(180) : BalanceColour;
    c.goal = c.background.lightness() < 128 ? GoalColour.lighter(190) : GoalColour;
    return c;
}

bool MonthlyChart::event(QEvent *event)
{
    switch (event->type()) {
    case QEvent::ToolTip:
        showHoverAt(static_cast<QHelpEvent *>(event)->pos());
        return true;
    case QEvent::PaletteChange:
    case QEvent::FontChange:
        m_drawnValid = false;
        layOut();
        update();
        break;
    default:
        break;
    }
    return QWidget::event(event);
}

void MonthlyChart::wheelEvent(QWheelEvent *event)
{
    // The wheel over the chart moves through the months.
    if (!m_scroll->isHidden()) {
        QCoreApplication::sendEvent(m_scroll, event);
        return;
    }
    QWidget::wheelEvent(event);
}

void MonthlyChart::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layOut();
}

int MonthlyChart::monthsThatFit() const
{
    const QFontMetrics metrics(font());
    // The widest label line: a month, or the year written under it.
    int widest = metrics.horizontalAdvance(QStringLiteral("12月"));
    qint64 largest = 10000;
    bool negative = false;
    if (m_model) {
        const QList<MonthSum> &months = m_model->months();
        if (!months.isEmpty())
            for (const MonthSum *m : {&months.constFirst(), &months.constLast()})
                widest =
                    std::max(widest, metrics.horizontalAdvance(yearText(m_model->monthText(*m))));
        for (const MonthSum &m : months) {
            largest = std::max({largest, qint64(std::ceil(std::abs(m.deposits.toDouble()))),
                                qint64(std::ceil(std::abs(m.payments.toDouble()))),
                                qint64{std::abs(qint64{m.carriedOut})}});
            negative =
                negative || m.carriedOut < 0 || m.deposits.isNegative() || m.payments.isNegative();
        }
    }
    // The amount labels beside the plot: one digit more than the largest
    // figure, as the scale rounds its range up.
    const int amountLabels = metrics.horizontalAdvance(
        (negative ? QStringLiteral("-") : QString()) + groupedAmount(largest * 10));
    const int room = width() - amountLabels - 4 * Margin;
    return std::max(1, room / (widest + LabelRoom));
}

void MonthlyChart::layOut()
{
    const int total = static_cast<int>(m_axis.size());
    const bool atEnd = m_first + m_shown >= total || m_first == std::numeric_limits<int>::max();
    m_shown = std::min(total, monthsThatFit());
    const int last = std::max(0, total - m_shown);
    // Following the latest month while the user has not scrolled back.
    m_first = atEnd ? last : std::clamp(m_first, 0, last);
    {
        const QSignalBlocker block(m_scroll);
        m_scroll->setRange(0, last);
        m_scroll->setPageStep(std::max(1, m_shown));
        m_scroll->setSingleStep(1);
        m_scroll->setValue(m_first);
    }
    const int barHeight = m_scroll->sizeHint().height();
    m_scroll->setGeometry(0, height() - barHeight, width(), barHeight);
    m_scroll->setVisible(last > 0);
    gather();
    update();
}

QString MonthlyChart::axisLabel(int axisMonth) const
{
    const CalendarMonth &m = m_axis.at(axisMonth);
    if (m.year == 0)
        return NoDateLabel;
    MonthSum named;
    named.year = m.year;
    named.month = m.month;
    const QString text = m_model->monthText(named);
    // The year under the first month drawn and wherever it changes.
    const bool yearShown = axisMonth == m_first || m_axis.at(axisMonth - 1).year != m.year;
    return yearShown ? monthOnly(text) + u'\n' + yearText(text) : monthOnly(text);
}

void MonthlyChart::gather()
{
    // What is drawn now, to see afterwards which months changed.
    const QStringList labels = m_labels;
    const QList<qreal> deposits = m_deposits, payments = m_payments, balances = m_balances;
    const Plot before = plot();
    const bool wasDrawn = m_drawnValid;
    m_drawnValid = false;
    gatherFigures();
    const Plot after = plot();
    // The same months on the same scale (an edit within a month, as most
    // are): only those months are drawn again, with their neighbours, whose
    // part of the balance line goes to them.
    if (!wasDrawn || labels != m_labels || before.area != after.area || before.low != after.low ||
        before.high != after.high || before.step != after.step ||
        before.labelWidth != after.labelWidth)
        return;
    QRect changed;
    for (int i = 0; i < m_shown; ++i) {
        if (deposits.at(i) == m_deposits.at(i) && payments.at(i) == m_payments.at(i) &&
            balances.at(i) == m_balances.at(i))
            continue;
        for (int k = std::max(0, i - 1); k <= std::min(m_shown - 1, i + 1); ++k) {
            const QRectF slot = monthSlot(after, k);
            changed |=
                QRect(int(std::floor(slot.left())), 0, int(std::ceil(slot.width())) + 1, height());
        }
    }
    m_drawnValid = true;
    m_changed |= changed;
}

void MonthlyChart::gatherFigures()
{
    m_labels.clear();
    m_deposits.clear();
    m_payments.clear();
    m_balances.clear();
    m_low = 0;
    m_high = 0;
    if (!m_model)
        return;
    const QList<MonthSum> &months = m_model->months();
    const MonthSum empty; // a month without entries has no bars
    for (int i = 0; i < m_shown; ++i) {
        const CalendarMonth &a = m_axis.at(m_first + i);
        const MonthSum &m = a.monthIndex >= 0 ? months.at(a.monthIndex) : empty;
        m_deposits.append(m.deposits.toDouble());
        m_payments.append(m.payments.toDouble());
        m_balances.append(a.balance);
        m_labels.append(axisLabel(m_first + i));
        m_low = std::min({m_low, m_deposits.last(), m_payments.last(), m_balances.last()});
        m_high = std::max({m_high, m_deposits.last(), m_payments.last(), m_balances.last()});
    }
    // The goals stand over the balance, so the scale reaches them.
    if (m_shown > 0)
        for (const GoalLine &goal : m_goals)
            m_high = std::max(m_high, qreal(goal.amount));
}

void MonthlyChart::setGoalLines(const QList<GoalLine> &goals)
{
    if (goals == m_goals)
        return;
    m_goals = goals;
    gather();
    update();
}

MonthlyChart::Plot MonthlyChart::plot() const
{
    // Asked for several times for each change and each paint: worked out
    // again only when what it is made of changed (its labels cost a text
    // layout each).
    const PlotInputs inputs{m_low, m_high, size(), m_scroll->isHidden() ? 0 : m_scroll->height(),
                            font()};
    if (m_plotInputs && *m_plotInputs == inputs)
        return m_plot;
    m_plotInputs = inputs;
    m_plot = plotFor();
    return m_plot;
}

MonthlyChart::Plot MonthlyChart::plotFor() const
{
    Plot p;
    qreal low = m_low, high = m_high;
    if (high <= low)
        high = low + 1000;
    p.step = niceStep(high - low);
    p.low = std::floor(low / p.step) * p.step;
    p.high = std::ceil(high / p.step) * p.step;
    const QFontMetrics metrics(font());
    for (qreal v = p.low; v <= p.high + p.step / 2; v += p.step)
        p.labelWidth = std::max(p.labelWidth,
                                metrics.horizontalAdvance(groupedAmount(qint64(std::llround(v)))));
    const int legend = metrics.height() + 2 * Margin;
    const int labels = 2 * metrics.height() + Margin;
    const int bottom = height() - (m_scroll->isHidden() ? 0 : m_scroll->height());
    p.area = QRect(QPoint(2 * Margin + p.labelWidth, legend),
                   QPoint(width() - 2 * Margin, bottom - labels - Margin));
    return p;
}

qreal MonthlyChart::yOf(const Plot &p, qreal amount) const
{
    return p.area.bottom() - (amount - p.low) / (p.high - p.low) * p.area.height();
}

QRectF MonthlyChart::monthSlot(const Plot &p, int shownIndex) const
{
    const qreal w = qreal(p.area.width()) / std::max(1, m_shown);
    return QRectF(p.area.left() + shownIndex * w, p.area.top(), w, p.area.height());
}

void MonthlyChart::paintEvent(QPaintEvent *)
{
    if (needsWholeDrawing(m_drawn, m_drawnValid, *this)) {
        QPainter painter(&m_drawn);
        painter.setFont(font());
        draw(painter);
        m_drawnValid = true;
        m_changed = QRect();
    } else if (!m_changed.isEmpty()) {
        QPainter painter(&m_drawn);
        painter.setFont(font());
        painter.setClipRect(m_changed);
        draw(painter);
        m_changed = QRect();
    }
    QPainter(this).drawPixmap(0, 0, m_drawn);
}

void MonthlyChart::draw(QPainter &painter)
{
    const Colours c = colours();
    painter.fillRect(rect(), c.background);
    const Plot p = plot();
    if (p.area.width() <= 0 || p.area.height() <= 0)
        return;
    const QFontMetrics metrics(font());

    // The legend over the plot.
    {
        const int box = metrics.ascent() * 2 / 3;
        const struct {
            const QString &name;
            QColor colour;
            bool line;
        } items[] = {{DepositsName, c.deposits, false},
                     {PaymentsName, c.payments, false},
                     {BalanceName, c.balance, true}};
        int widthNeeded = 0;
        for (const auto &item : items)
            widthNeeded += box + Margin + metrics.horizontalAdvance(item.name) + 3 * Margin;
        int x = (width() - widthNeeded) / 2;
        const int y = Margin;
        for (const auto &item : items) {
            const QRect mark(x, y + (metrics.height() - box) / 2, box, box);
            if (item.line)
                painter.fillRect(mark.adjusted(0, box / 2 - 1, 0, -(box / 2 - 1)), item.colour);
            else
                painter.fillRect(mark, item.colour);
            x += box + Margin;
            painter.setPen(c.text);
            drawText(painter,
                     QRect(x, y, metrics.horizontalAdvance(item.name) + 2, metrics.height()),
                     Qt::AlignLeft | Qt::AlignVCenter, item.name);
            x += metrics.horizontalAdvance(item.name) + 3 * Margin;
        }
    }

    // The amount scale and its grid lines.
    // The lines one pixel thick, filled: a pen draws them a pixel at a time.
    for (qreal v = p.low; v <= p.high + p.step / 2; v += p.step) {
        const int y = int(std::lround(yOf(p, v)));
        painter.fillRect(QRect(p.area.left(), y, p.area.width(), 1), c.grid);
        painter.setPen(c.text);
        drawText(painter, QRect(Margin, y - metrics.height() / 2, p.labelWidth, metrics.height()),
                 Qt::AlignRight | Qt::AlignVCenter, groupedAmount(qint64(std::llround(v))));
    }
    painter.fillRect(QRect(p.area.left(), p.area.bottom(), p.area.width(), 1), c.axis);
    painter.fillRect(QRect(p.area.left(), p.area.top(), 1, p.area.height()), c.axis);
    const qreal zero = yOf(p, 0);
    painter.setPen(c.axis);
    if (p.low < 0)
        painter.drawLine(QPointF(p.area.left(), zero), QPointF(p.area.right(), zero));

    // The bars, the month labels under them, then the balance over them.
    QPolygonF line;
    for (int i = 0; i < m_shown; ++i) {
        const QRectF slot = monthSlot(p, i);
        const qreal barWidth = slot.width() * BarsWidth / 2;
        const qreal left = slot.center().x() - barWidth;
        for (const auto &[value, colour, x] :
             {std::tuple{m_deposits.at(i), c.deposits, left},
              std::tuple{m_payments.at(i), c.payments, left + barWidth}}) {
            if (value == 0)
                continue;
            const QRectF bar =
                QRectF(QPointF(x, yOf(p, value)), QPointF(x + barWidth, zero)).normalized();
            painter.fillRect(bar, colour);
        }
        painter.setPen(c.text);
        drawText(
            painter,
            QRectF(slot.left(), p.area.bottom() + Margin / 2, slot.width(), 2 * metrics.height()),
            Qt::AlignHCenter | Qt::AlignTop, m_labels.at(i));
        line.append(QPointF(slot.center().x(), yOf(p, m_balances.at(i))));
    }
    // Each goal a dashed level line across the months, named at its right end.
    for (const GoalLine &goal : m_goals) {
        if (m_shown == 0)
            break;
        const qreal y = yOf(p, qreal(goal.amount));
        QPen dashed(c.goal, 0, Qt::DashLine);
        dashed.setCosmetic(true);
        painter.setPen(dashed);
        painter.drawLine(QPointF(p.area.left(), y), QPointF(p.area.right(), y));
        painter.setPen(c.goal);
        const QString label = GoalLabel.arg(goal.name, groupedAmount(goal.amount));
        drawText(painter,
                 QRectF(p.area.left(), y - metrics.height() - 1, p.area.width() - Margin,
                        metrics.height()),
                 Qt::AlignRight | Qt::AlignVCenter, label);
    }
    // Two smooth hairlines side by side draw the line two pixels wide: a wide
    // pen's outline costs more than the rest of the chart.
    painter.setRenderHint(QPainter::Antialiasing);
    QPen hairline(c.balance, 0);
    hairline.setCosmetic(true);
    painter.setPen(hairline);
    painter.drawPolyline(line.translated(0, -0.5));
    painter.drawPolyline(line.translated(0, 0.5));
    if (m_point.isNull() || m_pointColour != c.balance ||
        m_point.devicePixelRatio() != devicePixelRatioF()) {
        const qreal ratio = devicePixelRatioF();
        m_point = QPixmap(QSize(7, 7) * ratio);
        m_point.setDevicePixelRatio(ratio);
        m_point.fill(Qt::transparent);
        QPainter dot(&m_point);
        dot.setRenderHint(QPainter::Antialiasing);
        dot.setPen(Qt::NoPen);
        dot.setBrush(c.balance);
        dot.drawEllipse(QPointF(3.5, 3.5), 3, 3);
        m_pointColour = c.balance;
    }
    for (const QPointF &point : line)
        painter.drawPixmap(point - QPointF(3.5, 3.5), m_point);
}

void MonthlyChart::drawText(QPainter &painter, const QRectF &box, Qt::Alignment align,
                            const QString &text)
{
    drawChartText(painter, *this, box, align, text);
}

QString MonthlyChart::hoverText(int monthRow, Figure figure) const
{
    if (!m_model || monthRow < 0 || monthRow >= m_model->months().size())
        return {};
    const MonthSum &m = m_model->months().at(monthRow);
    QString name, amount;
    switch (figure) {
    case Figure::Deposits:
        name = DepositsName;
        amount = m.deposits.groupedText();
        break;
    case Figure::Payments:
        name = PaymentsName;
        amount = m.payments.groupedText();
        break;
    case Figure::Balance:
        name = BalanceName;
        amount = groupedAmount(m.carriedOut);
        break;
    }
    return m_model->monthText(m) + u'\n' + name + u' ' + amount + u'円';
}

void MonthlyChart::showHoverAt(const QPoint &pos)
{
    const Plot p = plot();
    int shownIndex = -1;
    for (int i = 0; i < m_shown; ++i)
        if (monthSlot(p, i).contains(pos))
            shownIndex = i;
    if (shownIndex < 0) {
        QToolTip::hideText();
        return;
    }
    const QRectF slot = monthSlot(p, shownIndex);
    const CalendarMonth &a = m_axis.at(m_first + shownIndex);
    const QPointF point(slot.center().x(), yOf(p, m_balances.at(shownIndex)));
    const Figure figure = QLineF(point, pos).length() <= PointReach ? Figure::Balance
                          : pos.x() < slot.center().x()             ? Figure::Deposits
                                                                    : Figure::Payments;
    QString text;
    if (a.monthIndex >= 0) {
        text = hoverText(a.monthIndex, figure);
    } else {
        MonthSum named;
        named.year = a.year;
        named.month = a.month;
        text = m_model->monthText(named) + u'\n' + NoEntriesText;
    }
    QToolTip::showText(mapToGlobal(pos), plainToolTip(text), this);
}

} // namespace pokori
