#pragma once

#include "ledger/japanese_dates.h"
#include "ledger/month_sums.h"

#include <QAbstractTableModel>
#include <QList>
#include <QPointer>

namespace pokori {

class LedgerTable;

// The month sums of a ledger as an item model: one row a month in the order the
// ledger's rows stand, then the row 合計. It follows the table's announcements:
// the months are worked out again once the change in hand is complete (a posting
// announces several steps), and only the month rows that came, went or changed
// are announced, never a reset.
class MonthlyTotalsModel : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Column { ColMonth, ColDeposits, ColPayments, ColDifference, ColBalance, ColumnCount };

    explicit MonthlyTotalsModel(LedgerTable &table, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    // The month rows as they stand (the row 合計 is not among them).
    const QList<MonthSum> &months() const { return m_months; }
    // Row of 合計: always the last.
    int totalRow() const { return static_cast<int>(m_months.size()); }
    // False when the amounts leave the range the balance pass allows (only a
    // data file brings such a ledger); the model then holds no month rows.
    bool summable() const { return m_summable; }

    DateStyle dateStyle() const { return m_dateStyle; }
    void setDateStyle(DateStyle style);
    // How a month row names its month in the current date style.
    QString monthText(const MonthSum &month) const;

    // Brings the months up to date now rather than when the event loop next runs.
    void updateNow();
    bool updatePending() const { return m_pending; }
    // True while rows are being inserted, removed or changed to follow the
    // ledger: what the views do with their selection then is not the user's.
    bool following() const { return m_following; }

Q_SIGNALS:
    // The months were worked out again (after the row announcements).
    void monthsUpdated();

private:
    // The first row a change reached: the months above it stay as they are.
    void scheduleUpdate(int fromRow);
    void applyMonths(QList<MonthSum> next);
    void replaceRange(int at, const QList<MonthSum> &oldRun, const QList<MonthSum> &newRun,
                      QList<int> &changed);
    QString amountCell(const MonthSum &month, int column) const;

    QPointer<LedgerTable> m_table;
    QList<MonthSum> m_months;
    MonthSum m_total; // of m_months: what the row 合計 shows
    bool m_summable = true;
    bool m_pending = false;
    int m_changedFrom = 1; // while an update is pending
    bool m_following = false;
    DateStyle m_dateStyle = DateStyle::Gregorian;
};

} // namespace pokori
