// Feeds arbitrary bytes to the CSV import as the import command runs it: the
// guess, the read with the guessed settings, the posting into a new ledger.
// Whatever was posted must survive our own export: export, import and export
// again give the same bytes, in both of the export's encodings, with and
// without the 費目 column.
#include "files/csv_import.h"
#include "files/ledger_csv.h"
#include "ledger/ledger_table.h"
#include "ledger/posting.h"

#include <QList>

#include <cstdint>
#include <cstdlib>

using namespace pokori;

namespace {

void check(bool ok)
{
    if (!ok)
        std::abort();
}

// The entries the import would post from bytes read with settings.
QList<EntryValues> importedEntries(QByteArrayView bytes, const CsvImportSettings &settings,
                                   bool *refused, qsizetype *skipped)
{
    const CsvImportRead read = readCsvImport(bytes, settings);
    *refused = read.refusal != CsvRefusal::None;
    *skipped = 0;
    QList<EntryValues> entries;
    int lastLine = 0;
    for (const CsvRow &row : read.rows) {
        // Every record once, in the file's order (a newest-first file back to front).
        check(lastLine == 0 || (read.newestFirst ? row.line < lastLine : row.line > lastLine));
        lastLine = row.line;
        if (row.posted()) {
            check(row.entry->date.isValid());
            entries.append(*row.entry);
        } else {
            ++*skipped;
        }
    }
    check(!*refused || read.rows.isEmpty());
    return entries;
}

// Our own export read back in: guessed as ours, every row an entry.
void exportedReadsBack(const LedgerTable &table, CsvEncoding encoding, bool categoryColumn)
{
    QByteArray exported;
    if (!encodeLedgerCsv(table, encoding, exported, categoryColumn).ok())
        return; // a character this encoding cannot hold
    const CsvImportGuess guess = guessCsvImport(exported);
    check(guess.refusal == CsvRefusal::None);
    check(guess.settings.headerRecord == 0 && guess.settings.asWritten &&
          guess.settings.columns.usable() &&
          (guess.settings.columns.category >= 0) == categoryColumn);
    bool refused = false;
    qsizetype skipped = 0;
    const QList<EntryValues> entries =
        importedEntries(exported, guess.settings, &refused, &skipped);
    check(!refused && skipped == 0 && entries.size() == table.Rows() - 1);
    LedgerTable again;
    setUpLedgerTable(again);
    check(postEntries(again, entries) == EditResult::Done);
    QByteArray exportedAgain;
    check(encodeLedgerCsv(again, encoding, exportedAgain, categoryColumn).ok());
    check(exportedAgain == exported);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArrayView input(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));

    const CsvImportGuess guess = guessCsvImport(input);
    // The guess depends on the bytes alone.
    check(guessCsvImport(input).settings == guess.settings);
    if (guess.refusal != CsvRefusal::None)
        return 0;
    bool refused = false;
    qsizetype skipped = 0;
    const QList<EntryValues> entries = importedEntries(input, guess.settings, &refused, &skipped);
    if (refused || entries.isEmpty())
        return 0;

    LedgerTable table;
    setUpLedgerTable(table);
    const EditResult posted = postEntries(table, entries);
    if (posted != EditResult::Done) {
        check(table.Rows() == 1); // refused whole
        return 0;
    }
    check(table.Rows() - 1 == entries.size());
    for (const bool categoryColumn : {false, true}) {
        exportedReadsBack(table, CsvEncoding::Utf8WithBom, categoryColumn);
        exportedReadsBack(table, CsvEncoding::Cp932, categoryColumn);
    }
    return 0;
}
