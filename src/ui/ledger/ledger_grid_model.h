#pragma once

#include <QAbstractTableModel>

namespace pokori {

class LedgerTable;

// The ledger table as an item model: model rows are the table's data rows
// (table row r is model row r - 1), the header row is the horizontal header.
// It follows the table's announcements row by row, so a posting into a long
// ledger never resets the view. Nothing can be edited in place.
class LedgerGridModel : public QAbstractTableModel {
    Q_OBJECT

public:
    explicit LedgerGridModel(LedgerTable &table, QObject *parent = nullptr);

    LedgerTable &table() const { return *m_table; }

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

private:
    void onCellsChanged(int top, int left, int bottom, int right);

    LedgerTable *m_table;
};

} // namespace pokori
