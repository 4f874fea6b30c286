#pragma once

#include "ledger/category_sums.h"

#include <QAbstractTableModel>
#include <QColor>
#include <QList>
#include <QPointer>

#include <functional>
#include <optional>

namespace pokori {

class LedgerTable;

// The 費目 of a period of the ledger as an item model: one row a 費目, biggest
// first and 未分類 last, then the row 合計. It follows the table as the month
// model does: once the change in hand is complete, the months from the first
// row the change reached are counted again, and only the rows that changed
// are announced; a 費目 that overtakes another moves (a layout change), only
// one that comes or goes resets the rows.
class CategoryTotalsModel : public QAbstractTableModel {
    Q_OBJECT

public:
    enum Column {
        ColCategory,
        ColPayments,
        ColPaymentShare,
        ColDeposits,
        ColDepositShare,
        ColumnCount
    };
    // The colour that stands for a 費目 (empty: 未分類).
    using Colours = std::function<QColor(QStringView)>;

    explicit CategoryTotalsModel(LedgerTable &table, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    // The 費目 rows as they stand (the row 合計 is not among them).
    const QList<CategorySum> &categories() const { return m_totals; }
    int totalRow() const { return static_cast<int>(m_totals.size()); }
    // The sums of every 費目 of the period.
    const CategorySum &total() const { return m_total; }
    // A 費目's part of the period's payments or deposits, in percent; nothing
    // when the period has none.
    static std::optional<double> share(const DecimalSum &part, const DecimalSum &whole);
    static QString shareText(const DecimalSum &part, const DecimalSum &whole);
    // The name a row shows: the 費目, or 未分類.
    static QString nameOf(const CategorySum &sum);

    const CategoryPeriod &period() const { return m_period; }
    void setPeriod(const CategoryPeriod &period);
    // The calendar months with entries (for the choice of a period).
    QList<YearMonth> datedMonths() const;

    void setColours(Colours colours);
    QColor colourOf(const CategorySum &sum) const;
    // The colours changed (the ledger's list of 費目): views repaint.
    void coloursChanged();

    // The data rows of a 費目 row in the period, in table order.
    QList<int> rowsOf(int modelRow);

    // Brings the sums up to date now rather than when the event loop next runs.
    void updateNow();
    bool updatePending() const { return m_pending; }
    // True while rows are announced to follow the ledger: what the views do
    // with their selection then is not the user's.
    bool following() const { return m_following; }

Q_SIGNALS:
    // The sums were worked out again, or the period changed.
    void totalsUpdated();

private:
    void scheduleUpdate(int fromRow);
    // The period's sums, biggest first, into the rows.
    void showSums();
    void applyTotals(QList<CategorySum> next);

    QPointer<LedgerTable> m_table;
    QList<MonthCategories> m_months;
    CategoryPeriod m_period;
    // The period's sums in the order the ledger names the 費目, kept so that an
    // edit takes out and puts in only the months it reached.
    QList<CategorySum> m_sums;
    QList<CategorySum> m_totals; // the same, biggest first
    CategorySum m_total;
    Colours m_colours;
    bool m_pending = false;
    int m_changedFrom = 1;
    bool m_following = false;
};

} // namespace pokori
