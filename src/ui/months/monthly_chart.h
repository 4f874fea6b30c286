#pragma once

#include "ledger/month_sums.h"

#include <QList>
#include <QString>
#include <QWidget>

class QBarCategoryAxis;
class QBarSeries;
class QBarSet;
class QChart;
class QChartView;
class QLineSeries;
class QScrollBar;
class QValueAxis;

namespace pokori {

class MonthlyTotalsModel;

// The months of a MonthlyTotalsModel as a chart: deposits and payments as bars,
// the month-end balance as a line over the same months. The axis is the
// calendar's: months without entries between two months of the ledger stand
// on it empty, the balance flat through them. Only as many months are drawn
// as their labels have room for; a scroll bar under the chart moves through
// the rest, and a new ledger shows its latest months.
class MonthlyChart : public QWidget {
    Q_OBJECT

public:
    enum class Figure { Deposits, Payments, Balance };

    explicit MonthlyChart(QWidget *parent = nullptr);
    ~MonthlyChart() override;

    void setModel(MonthlyTotalsModel *model);

    // The model's month row of an axis month (the calendar's months from the
    // first of the ledger to its last); -1 for a month without entries.
    int modelRowOf(int axisMonth) const;
    QChart *chart() const { return m_chart; }

    // What hovering shows for a month row of the model: "2026年4月\n入金 5,000円".
    QString hoverText(int monthRow, Figure figure) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void followPalette();
    void monthsChanged();
    void layOut();
    void draw();
    int monthsThatFit() const;
    void buildAxis();
    QString axisLabel(int axisMonth) const;
    void showHover(int shownIndex, Figure figure, bool entering);

    MonthlyTotalsModel *m_model = nullptr;
    QChart *m_chart;
    QChartView *m_view;
    QScrollBar *m_scroll;
    QBarSeries *m_bars;
    QBarSet *m_deposits;
    QBarSet *m_payments;
    QLineSeries *m_balance;
    QBarCategoryAxis *m_monthAxis;
    QValueAxis *m_amountAxis;
    QList<CalendarMonth> m_axis; // the months of the model on the calendar
    // What the series show now: an update that changes a month or two sets
    // only those, and leaves the axis alone when its months are the same.
    QList<qreal> m_shownDeposits, m_shownPayments;
    QList<QPointF> m_shownBalances;
    QStringList m_shownLabels;
    qreal m_shownLow = 0, m_shownHigh = 0;
    int m_first = 0;
    int m_shown = 0;
};

} // namespace pokori
