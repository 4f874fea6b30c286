#pragma once

#include <QList>
#include <QRect>
#include <QScopedPointer>
#include <QStringList>
#include <QWidget>

namespace Ui {
class MonthlyTotalsWindow;
}

class QTableView;

namespace pokori {

class LedgerTable;
class MonthlyChart;
class MonthlyTotalsModel;

// The window 月ごとの集計: the month sums of the ledger as a table with the row
// 合計 last, and a chart of them. Not modal; it follows the ledger's table live
// and belongs to the ledger window, closing with it. Its size and position are
// remembered between runs.
class MonthlyTotalsWindow : public QWidget {
    Q_OBJECT

public:
    MonthlyTotalsWindow(LedgerTable &table, QWidget *owner);
    ~MonthlyTotalsWindow() override;

    // Shows the window where it was last left, or beside the ledger the first
    // time (clear of the frames in `taken`, the ledger's other open windows,
    // where the screen has room), always wholly on the screen's available
    // area; an open window is brought forward. Escape closes it.
    void showWindow(const QList<QRect> &taken = {});

    MonthlyTotalsModel *model() const { return m_model; }
    QTableView *monthTable() const;
    MonthlyChart *chart() const;

    // The table as the window shows it, one line a row, the cells separated by
    // tabs, the header first.
    QStringList shownTexts() const;

Q_SIGNALS:
    // The user picked the month of data rows first .. last.
    void monthChosen(int first, int last);
    // The user asked to go to the ledger with that month (Enter, double-click).
    void ledgerWanted();

protected:
    void hideEvent(QHideEvent *event) override;

private:
    void chooseMonth(int modelRow);
    void monthsUpdated();
    void saveGeometryNow() const;
    void placeOnScreen(bool besideLedger, const QList<QRect> &taken);
    void writeTestDump() const;

    QScopedPointer<Ui::MonthlyTotalsWindow> m_ui;
    MonthlyTotalsModel *m_model;
    QString m_testDumpPath;
    bool m_placed = false;
};

} // namespace pokori
