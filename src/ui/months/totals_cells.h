#pragma once

#include <QAbstractItemModel>
#include <QColor>
#include <QFont>
#include <QStringList>
#include <QVariant>

namespace pokori::totals_cells {

// What the months window's tables of totals share about their cells.

// Below zero in red, as cash books mark a shortfall.
inline QVariant shortfallColour(bool negative)
{
    return negative ? QVariant(QColor(0xc0, 0x00, 0x00)) : QVariant();
}

// A cell as a screen reader hears it: with its column, as the ledger grid reads
// its cells (「支払 1,200」); the row's own label (month or 費目) alone.
inline QString accessibleText(const QModelIndex &index, int labelColumn)
{
    const QString text = index.data(Qt::DisplayRole).toString();
    if (index.column() == labelColumn)
        return text;
    return index.model()->headerData(index.column(), Qt::Horizontal, Qt::DisplayRole).toString() +
           QLatin1Char(' ') + text;
}

// The row of totals stands out in bold.
inline QVariant totalRowFont(bool isTotal)
{
    if (!isTotal)
        return {};
    QFont font;
    font.setBold(true);
    return font;
}

// Column headers, centred.
inline QVariant header(const QStringList &headers, int section, Qt::Orientation orientation,
                       int role)
{
    if (orientation != Qt::Horizontal || section < 0 || section >= headers.size())
        return {};
    if (role == Qt::DisplayRole)
        return headers.at(section);
    if (role == Qt::TextAlignmentRole)
        return QVariant::fromValue(Qt::AlignCenter);
    return {};
}

// Read-only cells that can be selected.
inline Qt::ItemFlags cellFlags(const QModelIndex &index)
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemNeverHasChildren;
}

} // namespace pokori::totals_cells
