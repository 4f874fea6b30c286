#include "ui/months/monthly_chart.h"

#include "ledger/amount_format.h"
#include "ui/common/plain_text.h"
#include "ui/months/monthly_totals_model.h"

#include <QApplication>
#include <QBarCategoryAxis>
#include <QBarSeries>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QCursor>
#include <QFontMetrics>
#include <QLegend>
#include <QLegendMarker>
#include <QLineSeries>
#include <QScrollBar>
#include <QToolTip>
#include <QVBoxLayout>
#include <QValueAxis>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <limits>

namespace pokori {

namespace {

const QString DepositsName = QStringLiteral("入金");
const QString PaymentsName = QStringLiteral("支払");
const QString BalanceName = QStringLiteral("月末残高");
const QString NoEntriesText = QStringLiteral("記入なし");

const QColor DepositsColour(0x3b, 0x7d, 0xd8);
const QColor PaymentsColour(0xe0, 0x6c, 0x4f);
// The ledger window's green.
const QColor BalanceColour(0x00, 0x80, 0x00);

// Room beside the plot area besides the amount labels: the chart's margins and
// the labels' padding.
constexpr int PlotMargins = 44;
// What a month label needs besides its text: the axis's padding on both sides
// and the rich text's own margins.
constexpr int LabelRoom = 18;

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

} // namespace

MonthlyChart::MonthlyChart(QWidget *parent)
    : QWidget(parent), m_chart(new QChart), m_view(new QChartView(m_chart, this)),
      m_scroll(new QScrollBar(Qt::Horizontal, this)), m_bars(new QBarSeries),
      m_deposits(new QBarSet(DepositsName)), m_payments(new QBarSet(PaymentsName)),
      m_balance(new QLineSeries), m_monthAxis(new QBarCategoryAxis), m_amountAxis(new QValueAxis)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_view, 1);
    layout->addWidget(m_scroll);
    m_view->setObjectName(QStringLiteral("chartView"));
    // A picture of the table beside it: the keyboard and screen readers use
    // the table, so the chart takes no focus of its own.
    m_view->setFocusPolicy(Qt::NoFocus);
    m_view->viewport()->setFocusPolicy(Qt::NoFocus);
    setAccessibleName(QStringLiteral("月ごとの集計のグラフ"));
    m_view->setAccessibleName(accessibleName());
    m_scroll->setObjectName(QStringLiteral("chartScrollBar"));
    m_scroll->setAccessibleName(QStringLiteral("グラフに示す月"));
    m_view->setRenderHint(QPainter::Antialiasing);
    m_view->setMinimumHeight(180);

    // The program's Japanese font throughout, instead of the charts' own.
    const QFont font = QApplication::font();
    m_chart->setFont(font);
    m_chart->legend()->setFont(font);
    m_chart->legend()->setAlignment(Qt::AlignTop);
    m_chart->setAnimationOptions(QChart::NoAnimation);
    m_chart->setLocale(QLocale(QLocale::Japanese, QLocale::Japan));
    m_chart->setLocalizeNumbers(true);
    m_chart->setMargins(QMargins(6, 4, 6, 4));
    m_chart->setBackgroundRoundness(0);

    m_deposits->setColor(DepositsColour);
    m_deposits->setBorderColor(DepositsColour.darker(120));
    m_payments->setColor(PaymentsColour);
    m_payments->setBorderColor(PaymentsColour.darker(120));
    m_bars->append(m_deposits);
    m_bars->append(m_payments);
    m_bars->setBarWidth(0.7);
    m_balance->setName(BalanceName);
    QPen line(BalanceColour);
    line.setWidth(2);
    m_balance->setPen(line);
    m_balance->setPointsVisible(true);
    m_balance->setMarkerSize(5);

    m_chart->addSeries(m_bars);
    m_chart->addSeries(m_balance);
    m_monthAxis->setLabelsFont(font);
    m_amountAxis->setLabelsFont(font);
    m_amountAxis->setLabelFormat(QStringLiteral("%.0f"));
    m_chart->addAxis(m_monthAxis, Qt::AlignBottom);
    m_chart->addAxis(m_amountAxis, Qt::AlignLeft);
    for (QAbstractSeries *series :
         {static_cast<QAbstractSeries *>(m_bars), static_cast<QAbstractSeries *>(m_balance)}) {
        series->attachAxis(m_monthAxis);
        series->attachAxis(m_amountAxis);
    }

    connect(m_bars, &QBarSeries::hovered, this, [this](bool status, int index, QBarSet *set) {
        showHover(index, set == m_deposits ? Figure::Deposits : Figure::Payments, status);
    });
    connect(m_balance, &QLineSeries::hovered, this, [this](const QPointF &point, bool state) {
        showHover(static_cast<int>(std::lround(point.x())), Figure::Balance, state);
    });
    m_view->viewport()->installEventFilter(this);
    followPalette();
    connect(m_scroll, &QScrollBar::valueChanged, this, [this](int value) {
        if (value != m_first) {
            m_first = value;
            draw();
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
    buildAxis();
    if (m_model)
        connect(m_model, &MonthlyTotalsModel::monthsUpdated, this, &MonthlyChart::monthsChanged);
    // A ledger opens on its latest months.
    m_first = std::numeric_limits<int>::max();
    layOut();
}

bool MonthlyChart::eventFilter(QObject *watched, QEvent *event)
{
    // The wheel over the chart moves through the months.
    if (watched == m_view->viewport() && event->type() == QEvent::Wheel && m_scroll->isVisible()) {
        QCoreApplication::sendEvent(m_scroll, event);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void MonthlyChart::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    layOut();
}

void MonthlyChart::monthsChanged()
{
    buildAxis();
    layOut();
}

void MonthlyChart::buildAxis()
{
    m_axis = m_model ? calendarAxis(m_model->months()) : QList<CalendarMonth>();
}

int MonthlyChart::modelRowOf(int axisMonth) const
{
    return axisMonth >= 0 && axisMonth < m_axis.size() ? m_axis.at(axisMonth).monthIndex : -1;
}

void MonthlyChart::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        followPalette();
}

void MonthlyChart::followPalette()
{
    // The chart in the system's colours, as the table beside it, so that a
    // dark desktop gets no white block; the bars and the line keep theirs.
    const QPalette colours = palette();
    m_chart->setBackgroundBrush(colours.base());
    m_chart->setBackgroundPen(Qt::NoPen);
    m_view->setBackgroundBrush(colours.base());
    m_chart->legend()->setLabelColor(colours.color(QPalette::Text));
    for (QAbstractAxis *axis :
         {static_cast<QAbstractAxis *>(m_monthAxis), static_cast<QAbstractAxis *>(m_amountAxis)}) {
        axis->setLabelsColor(colours.color(QPalette::Text));
        axis->setLinePenColor(colours.color(QPalette::Mid));
        axis->setGridLineColor(colours.color(QPalette::Midlight));
    }
    // The balance's dark green would sink into a dark background.
    const bool dark = colours.color(QPalette::Base).lightness() < 128;
    QPen line(dark ? BalanceColour.lighter(180) : BalanceColour);
    line.setWidth(2);
    m_balance->setPen(line);
}

int MonthlyChart::monthsThatFit() const
{
    const QFontMetrics metrics(m_monthAxis->labelsFont());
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
    // figure, as the axis rounds its range up.
    const int amountLabels = metrics.horizontalAdvance(
        (negative ? QStringLiteral("-") : QString()) + groupedAmount(largest * 10));
    const int plot = m_view->width() - amountLabels - PlotMargins;
    // The month axis gives each label the plot's width over one more than the
    // months, less its padding, and elides a label that does not fit.
    const int perMonth = widest + LabelRoom;
    return std::max(1, plot / perMonth - 1);
}

void MonthlyChart::layOut()
{
    const int total = static_cast<int>(m_axis.size());
    const bool atEnd = m_first + m_shown >= total || m_first == std::numeric_limits<int>::max();
    m_shown = std::min(total, monthsThatFit());
    const int last = std::max(0, total - m_shown);
    // Following the latest month while the user has not scrolled back.
    m_first = atEnd ? last : std::clamp(m_first, 0, last);
    const QSignalBlocker block(m_scroll);
    m_scroll->setRange(0, last);
    m_scroll->setPageStep(std::max(1, m_shown));
    m_scroll->setSingleStep(1);
    m_scroll->setValue(m_first);
    m_scroll->setVisible(last > 0);
    draw();
}

QString MonthlyChart::axisLabel(int axisMonth) const
{
    const CalendarMonth &m = m_axis.at(axisMonth);
    if (m.year == 0)
        return QStringLiteral("日付<br>不明<!--%1-->").arg(axisMonth);
    MonthSum named;
    named.year = m.year;
    named.month = m.month;
    const QString text = m_model->monthText(named);
    const QString month = monthOnly(text);
    // The year under the first month drawn and wherever it changes.
    const bool yearShown = axisMonth == m_first || m_axis.at(axisMonth - 1).year != m.year;
    // Category names must differ; the comment keeps equal months apart without
    // showing anything.
    return month + QStringLiteral("<br>") +
           (yearShown ? yearText(text) : QStringLiteral("&nbsp;")) +
           QStringLiteral("<!--%1-->").arg(axisMonth);
}

void MonthlyChart::draw()
{
    QList<qreal> deposits, payments;
    QList<QPointF> balances;
    QStringList labels;
    qreal low = 0, high = 0;
    if (m_model) {
        const QList<MonthSum> &months = m_model->months();
        for (int i = 0; i < m_shown; ++i) {
            const CalendarMonth &a = m_axis.at(m_first + i);
            // A month without entries has no bars.
            const MonthSum empty;
            const MonthSum &m = a.monthIndex >= 0 ? months.at(a.monthIndex) : empty;
            deposits.append(m.deposits.toDouble());
            payments.append(m.payments.toDouble());
            balances.append(QPointF(i, a.balance));
            labels.append(axisLabel(m_first + i));
            low = std::min({low, deposits.last(), payments.last(), qreal(a.balance)});
            high = std::max({high, deposits.last(), payments.last(), qreal(a.balance)});
        }
    }
    if (high <= low)
        high = low + 1000;
    if (labels == m_shownLabels && deposits.size() == m_deposits->count() &&
        payments.size() == m_payments->count() && balances.size() == m_balance->count()) {
        // The same months: only the figures that changed are set.
        for (qsizetype i = 0; i < labels.size(); ++i) {
            if (deposits.at(i) != m_shownDeposits.at(i))
                m_deposits->replace(int(i), deposits.at(i));
            if (payments.at(i) != m_shownPayments.at(i))
                m_payments->replace(int(i), payments.at(i));
            if (balances.at(i) != m_shownBalances.at(i))
                m_balance->replace(int(i), balances.at(i));
        }
    } else {
        m_deposits->remove(0, m_deposits->count());
        m_payments->remove(0, m_payments->count());
        m_deposits->append(deposits);
        m_payments->append(payments);
        m_balance->replace(balances);
        m_monthAxis->clear();
        m_monthAxis->append(labels);
    }
    if (low != m_shownLow || high != m_shownHigh || labels != m_shownLabels) {
        m_amountAxis->setRange(low, high);
        m_amountAxis->applyNiceNumbers();
    }
    m_shownDeposits = std::move(deposits);
    m_shownPayments = std::move(payments);
    m_shownBalances = std::move(balances);
    m_shownLabels = std::move(labels);
    m_shownLow = low;
    m_shownHigh = high;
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

void MonthlyChart::showHover(int shownIndex, Figure figure, bool entering)
{
    if (!entering || shownIndex < 0 || shownIndex >= m_shown) {
        QToolTip::hideText();
        return;
    }
    const CalendarMonth &a = m_axis.at(m_first + shownIndex);
    QString text;
    if (a.monthIndex >= 0) {
        text = hoverText(a.monthIndex, figure);
    } else {
        MonthSum named;
        named.year = a.year;
        named.month = a.month;
        text = m_model->monthText(named) + u'\n' + NoEntriesText;
    }
    QToolTip::showText(QCursor::pos(), plainToolTip(text), m_view);
}

} // namespace pokori
