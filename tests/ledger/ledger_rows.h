#pragma once

#include "ledger/ledger_table.h"

#include <QString>
#include <QStringList>

// A small ledger written as "date payment deposit [内訳]" per row, "-" for an
// empty cell: {"2026/04/01 - 1000", "2026/04/03 350 - 【おやつ】ガム"}; a row
// without a 内訳 gets 「内訳」. Stored balances are left stale on purpose: what
// is computed must not read them.
inline void fillLedger(pokori::LedgerTable &table, const QStringList &rows)
{
    for (const QString &text : rows) {
        const QStringList parts = text.split(u' ');
        const int r = table.Rows();
        table.AddItem(parts.value(0), r);
        const auto cell = [&](int i) {
            return parts.value(i) == u"-" ? QString() : parts.value(i);
        };
        table.SetTextMatrix(r, pokori::ColPayment, cell(1));
        table.SetTextMatrix(r, pokori::ColDeposit, cell(2));
        table.SetTextMatrix(r, pokori::ColDetail,
                            parts.size() > 3 ? cell(3) : QStringLiteral("内訳"));
        table.SetTextMatrix(r, pokori::ColBalance, QStringLiteral("999"));
    }
}
