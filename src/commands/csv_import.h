#pragma once

#include "files/csv_import.h"

#include <QString>

namespace pokori {

class CategoryList;
class LedgerWindowPort;

// ﾌｧｲﾙ > CSVから読み込む: asks for a CSV file, shows how its rows will be read,
// and posts every row that reads as an entry into the ledger as Add would, in
// date order, as one change the undo history names 「読み込み (N行)」. Then says
// how many rows were read and which were left out, and why. A file that
// cannot be read, a cancel, or a ledger that would be full or whose sums
// would leave their range changes nothing.
void csvImportCommand(LedgerWindowPort &window);

// Why a row is left out, as the user reads it.
QString csvSkipText(const CsvRow &row);

// The file read with the settings as far as the ledger can take it, the rows
// already in the ledger marked when the settings leave them out.
CsvImportRead readCsvForLedger(QByteArrayView bytes, const CsvImportSettings &settings,
                               const LedgerTable &table);

// What the import posts: the opening row when asked for and the ledger is
// empty, then every row that is not left out.
QList<EntryValues> csvEntriesToPost(const CsvImportRead &read, const CsvImportSettings &settings,
                                    const LedgerTable &table);

// The 費目 of the entries that the list lacks, each once, in the order the
// entries bring them. Once the entries are posted the import keeps the list
// with them (each at the end of the side most of its entries are on), so the
// 費目 of a file stay in the list; an undo of the import leaves them there,
// as names added by hand.
QStringList newCsvCategories(const CategoryList &list, const QList<EntryValues> &entries);

// Why a file cannot be imported at all (refusal other than None), as the user
// reads it.
QString csvRefusalText(CsvRefusal refusal, int line);

} // namespace pokori
