#pragma once

// What the CSV import's reading, guessing and remembering share about a
// record's cells. Private to src/files.

#include "files/csv_records.h"

#include <QString>
#include <QStringView>

#include <optional>

namespace pokori::csvcells {

// The record's cell in the column, or an empty view past its last.
QStringView cellAt(const CsvRecord &record, int column);

// A text cell as csvTextCell gives it, as a view: most cells need no copy.
QStringView textCell(QStringView cell);

bool readsAsDate(QStringView cell);

// csvAmountCell: the amount text the ledger keeps for an amount cell.
std::optional<QString> amountCell(QStringView cell);

// What an amount cell is worth, as the import reads amounts (csvAmountCell).
std::optional<double> amountValue(QStringView cell);

// A column's name made plain (NFKC, lower case, no blanks, no (円)), as the
// known names are written.
QString plainName(QStringView cell);

} // namespace pokori::csvcells
