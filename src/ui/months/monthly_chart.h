#pragma once

#include "ledger/month_sums.h"

#include <QColor>
#include <QHash>
#include <QList>
#include <QPixmap>
#include <QRect>
#include <QStaticText>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <optional>

class QScrollBar;

namespace pokori {

class MonthlyTotalsModel;

// The months of a MonthlyTotalsModel as a chart: deposits and payments as bars,
// the month-end balance as a line over the same months. The axis is the
// calendar's: months without entries between two months of the ledger stand
// on it empty, the balance flat through them. Only as many months are drawn
// as their labels have room for; a scroll bar under the chart moves through
// the rest, and a new ledger shows its latest months.
//
// Drawn with a painter of its own over the model: a chart library's scene
// would cost the window's opening and every edit several times what the
// month sums themselves cost.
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

    // What hovering shows for a month row of the model: "2026年4月\n入金 5,000円".
    QString hoverText(int monthRow, Figure figure) const;

    // What is drawn now, the months left to right: each month's label ("4月"
    // over the year where it is written: "4月\n2026年"), its figures.
    QStringList shownLabels() const { return m_labels; }
    QList<qreal> shownDeposits() const { return m_deposits; }
    QList<qreal> shownPayments() const { return m_payments; }
    QList<qreal> shownBalances() const { return m_balances; }
    // A goal drawn as a level line over the balance: what and how much.
    struct GoalLine {
        QString name;
        qint64 amount = 0;
        friend bool operator==(const GoalLine &, const GoalLine &) = default;
    };
    void setGoalLines(const QList<GoalLine> &goals);
    const QList<GoalLine> &goalLines() const { return m_goals; }
    // The colours the chart is drawn in, taken from the palette.
    struct Colours {
        QColor background, text, axis, grid, deposits, payments, balance, goal;
    };
    Colours colours() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    bool event(QEvent *event) override;

private:
    struct Plot {
        QRect area;     // where the bars stand
        qreal low = 0;  // the amount at the area's bottom
        qreal high = 1; // and at its top
        qreal step = 1; // between two grid lines
        int labelWidth = 0;
    };
    void monthsChanged();
    void layOut();
    void gather();
    void gatherFigures();
    void draw(QPainter &painter);
    int monthsThatFit() const;
    Plot plot() const;
    Plot plotFor() const;
    qreal yOf(const Plot &p, qreal amount) const;
    QRectF monthSlot(const Plot &p, int shownIndex) const;
    QString axisLabel(int axisMonth) const;
    void showHoverAt(const QPoint &pos);
    // Draws a text laid out once and kept, in the box's alignment.
    void drawText(QPainter &painter, const QRectF &box, Qt::Alignment align, const QString &text);

    MonthlyTotalsModel *m_model = nullptr;
    QScrollBar *m_scroll;
    QList<CalendarMonth> m_axis; // the months of the model on the calendar
    QStringList m_labels;
    QList<qreal> m_deposits, m_payments, m_balances;
    qreal m_low = 0, m_high = 0;
    QList<GoalLine> m_goals;
    int m_first = 0;
    int m_shown = 0;
    // What the plot was last worked out from, and what it gave.
    struct PlotInputs {
        qreal low, high;
        QSize size;
        int scrollHeight;
        QFont font;
        friend bool operator==(const PlotInputs &, const PlotInputs &) = default;
    };
    mutable std::optional<PlotInputs> m_plotInputs;
    mutable Plot m_plot;
    QPixmap m_point; // a point of the balance line, in its colour
    // The chart as last drawn: painted again without a change (the window
    // uncovered, a repaint asked for) it is only copied.
    QPixmap m_drawn;
    bool m_drawnValid = false;
    QRect m_changed; // what must be drawn again of m_drawn
    QColor m_pointColour;
};

} // namespace pokori
