#pragma once

#include "ledger/ledger_table.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>

namespace pokori {

class LedgerTable;

// What the entry dialog hands to posting.
struct EntryValues {
    QDate date;
    bool income = false; // true only when the option "収入" is chosen
    QString amountText;  // exactly as typed
    QString description; // exactly as typed
};

enum class EditResult {
    Done,
    LedgerFull,      // the table already holds MaxDataRows data rows
    AmountsTooLarge, // a running sum or a balance would leave the 32-bit range
};

// Header widths set by the ledger window's load step (twips).
inline constexpr int DateColWidth = 990;
inline constexpr int DetailColWidth = 1030;

// The ledger window's load step for its table: header texts and two column
// widths. Returns the DataRowCount to keep (Rows - 1).
std::int16_t setUpLedgerTable(LedgerTable &table);

// Empties the same table object back to the state of a new one (no data rows,
// cursor on the header row, default column widths), then sets it up again as
// setUpLedgerTable does. Returns the DataRowCount to keep (0).
std::int16_t resetLedgerTable(LedgerTable &table);

// "yyyy/mm/dd", the stored form of a date.
QString dateText(const QDate &date);
// The date of a stored "yyyy/mm/dd" text, or an invalid QDate when the text is
// not a calendar date between 1601/01/01 and 9999/12/31.
QDate parseDateText(const QString &text);
QDate parseDateText(QStringView text);

// Inserts the entry after every row with the same or an earlier date text and
// recomputes every balance. Refused, with the table unchanged, when it is full
// or a sum would leave the 32-bit range. The row it went to is put in postedRow.
EditResult PostEntry(LedgerTable &table, const EntryValues &values, int *postedRow = nullptr);

// Removes data row `row` and recomputes every balance; refused, unchanged, when
// the remaining amounts would leave the 32-bit range.
EditResult RemoveEntryRow(LedgerTable &table, int row);

// Removes data rows first .. last in one step: the same table as RemoveEntryRow
// (first) called last - first + 1 times, with one balance pass at the end.
// Where removed is given, the rows taken out are moved there (as they stood,
// balances included) once the removal is done.
EditResult removeEntryRows(LedgerTable &table, int first, int last,
                           QList<LedgerRow> *removed = nullptr);

// Removes data row `row` and posts the entry in its place in date order, as one
// step that is either done whole or refused with the table unchanged. The row
// the entry went to is put in postedRow.
EditResult replaceEntry(LedgerTable &table, int row, const EntryValues &values,
                        int *postedRow = nullptr);

// What undo and redo need: removes data rows removeFirst .. removeFirst +
// removeCount - 1, then inserts `rows` whole at insertAt (a row index of the
// table the removal leaves), as one step with one balance pass. With `balances`
// given (one text per data row of the result) that column is written as it is
// instead of being computed, which puts back balances read from a file. Done
// whole or refused with the table unchanged.
EditResult replaceEntryRows(LedgerTable &table, int removeFirst, int removeCount, int insertAt,
                            QList<LedgerRow> rows, const QStringList *balances = nullptr);

// Where PostEntry would put an entry dated `date` (a "yyyy/mm/dd" text).
int entryInsertionIndex(const LedgerTable &table, const QString &date);

// Posts many entries as PostEntry would post them one after another in date
// order (entries of one day in the order given), as one step with one balance
// pass: every row from entryInsertionIndex of the earliest date down is
// rewritten, none above it. Done whole or refused with the table unchanged
// (full, or a sum out of range). The first row the change reached is put in
// firstChanged.
EditResult postEntries(LedgerTable &table, const QList<EntryValues> &entries,
                       int *firstChanged = nullptr);

// Copies of data rows first .. first + count - 1.
QList<LedgerRow> entryRows(const LedgerTable &table, int first, int count);
// The balance column of every data row.
QStringList balanceTexts(const LedgerTable &table);

// Selects every data cell: Row 1, Col 0, RowSel Rows - 1, ColSel Cols - 1.
void SelectAllData(LedgerTable &table);

} // namespace pokori
