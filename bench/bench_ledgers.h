#pragma once

#include "ledger/balances.h"
#include "ledger/ledger_table.h"
#include "ledger/posting.h"

#include <QDate>
#include <QList>
#include <QString>

#include <array>

// The ledger the benchmarks fill: ten entries a day from 2004/01/01, every
// seventh a deposit of 5,000, balances written. 32,767 rows run into 2012.
inline void fillBenchTable(pokori::LedgerTable &table, int rows)
{
    using namespace Qt::StringLiterals;
    QList<std::array<QString, pokori::LedgerTable::ColumnCount>> data;
    data.reserve(rows);
    for (int i = 0; i < rows; ++i) {
        const bool deposit = i % 7 == 0;
        data.append({pokori::dateText(QDate(2004, 1, 1).addDays(i / 10)),
                     deposit ? QString() : QString::number(100 + i % 900),
                     deposit ? u"5,000"_s : QString(), u"おこづかい"_s, QString()});
    }
    table.appendRows(data);
    pokori::RecomputeBalances(table, table.Rows() - 1);
}
