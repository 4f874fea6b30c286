#pragma once

#include "ledger/ledger_table.h"
#include "ledger/posting.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

// Small ledgers and file helpers shared by the tests.
namespace samples {

// An entry as the dialog hands it over, the date given as "yyyy/mm/dd".
inline pokori::EntryValues entry(const QString &date, bool income, const QString &amount,
                                 const QString &detail)
{
    return {QDate::fromString(date, u"yyyy/MM/dd"), income, amount, detail};
}

// The three-entry example ledger as its 121 bytes.
QByteArray exampleBytes();

// Its rows, cell by cell.
QList<QStringList> exampleRows();

// Appends data rows of (date, payment, deposit, detail, balance) to the table.
void appendRows(pokori::LedgerTable &table, const QList<QStringList> &rows);

// The table's data rows, cell by cell.
QList<QStringList> dataRows(const pokori::LedgerTable &table);

// The details of the table's data rows, top to bottom.
QStringList details(const pokori::LedgerTable &table);

// Six rows as the user or an old file may have written them, for find: one
// word in full-width and half-width katakana, another in ASCII and in
// full-width capitals, amounts with and without digit groups and in
// full-width digits.
QList<QStringList> spelledRows();

// A table set up as the ledger window's load does, for tests of the rules.
class SetUpTable {
public:
    SetUpTable() { pokori::setUpLedgerTable(m_table); }
    pokori::LedgerTable &table() { return m_table; }
    void setRows(const QList<QStringList> &rows) { appendRows(m_table, rows); }
    QList<QStringList> rows() const { return dataRows(m_table); }

private:
    pokori::LedgerTable m_table;
};

QByteArray readAll(const QString &path);

bool writeFile(const QString &path, const QByteArray &bytes);

} // namespace samples
