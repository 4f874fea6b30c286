#pragma once

#include <QAbstractTableModel>

namespace pokori {

class CategoryList;
class LedgerTable;

// The ledger table as an item model: model rows are the table's data rows
// (table row r is model row r - 1), the header row is the horizontal header.
// It follows the table's announcements row by row, so a posting into a long
// ledger never resets the view. Nothing can be edited in place.
class LedgerGridModel : public QAbstractTableModel {
    Q_OBJECT

public:
    explicit LedgerGridModel(LedgerTable &table, QObject *parent = nullptr);

    // The colour of a 内訳 cell's 費目, for the mark the delegate draws
    // before its description (nothing for 未分類, and without a list).
    static constexpr int CategoryColorRole = Qt::UserRole + 1;

    LedgerTable &table() const { return *m_table; }
    // The 費目 list whose colours the 内訳 cells show; followed as it changes.
    void setCategoryList(const CategoryList *list);

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    void onCellsChanged(int top, int left, int bottom, int right);

    LedgerTable *m_table;
    const CategoryList *m_categories = nullptr;
};

} // namespace pokori
