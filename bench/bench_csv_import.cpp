// The CSV import at its size: a 32,000-row CSV (our own export of the bench
// ledger, and the same as a bank writes it in CP932) read and posted into an
// empty ledger, against reading the same entries from a .m&m file in the same
// loop; and posting 32,000 entries in one step against one balance pass.
#include "bench_ledgers.h"
#include "paired_timing.h"

#include "files/cp932.h"
#include "files/csv_import.h"
#include "files/csv_records.h"
#include "files/ledger_csv.h"
#include "files/ledger_file.h"
#include "ledger/balances.h"
#include "ledger/ledger_table.h"
#include "ledger/posting.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <cstdio>
#include <malloc.h>

using namespace pokori;
using namespace Qt::StringLiterals;

namespace {

constexpr int Rows = 32000;

// The whole import as the command does it, without the windows: the file read,
// the guess, every record read and every entry posted.
void importInto(LedgerTable &table, const QString &path)
{
    const CsvFileRead file = readCsvFile(path);
    const CsvImportGuess guess = guessCsvImport(file.bytes);
    if (!file.ok() || guess.refusal != CsvRefusal::None)
        std::abort();
    const CsvImportRead read = readCsvImport(file.bytes, guess.settings);
    QList<EntryValues> entries;
    entries.reserve(read.rows.size());
    for (const CsvRow &row : read.rows)
        if (row.entry)
            entries.append(*row.entry);
    if (entries.size() != Rows || postEntries(table, entries) != EditResult::Done ||
        table.Rows() != Rows + 1)
        std::abort();
}

} // namespace

int main(int argc, char **argv)
{
    mallopt(M_MMAP_THRESHOLD, 256 * 1024 * 1024);
    mallopt(M_TRIM_THRESHOLD, 512 * 1024 * 1024);
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString ledgerPath = dir.filePath(u"bench.m&m"_s);
    const QString csvPath = dir.filePath(u"bench.csv"_s);
    const QString bankPath = dir.filePath(u"bank.csv"_s);

    LedgerTable ledger;
    setUpLedgerTable(ledger);
    fillBenchTable(ledger, Rows);
    if (!WriteLedgerRecords(ledger, ledgerPath).ok() ||
        !writeLedgerCsv(ledger, csvPath, CsvEncoding::Utf8WithBom).ok())
        return 1;
    // A bank's statement of the same entries: CP932, its own column names,
    // amounts with separators and ¥, zero on the other side.
    QString bank = u"取引日,摘要,お支払金額,お預り金額,残高\r\n"_s;
    for (int r = 1; r <= Rows; ++r) {
        const QString pay = ledger.TextMatrix(r, ColPayment);
        const QString dep = ledger.TextMatrix(r, ColDeposit);
        bank += ledger.TextMatrix(r, ColDate) + u",ｶｰﾄﾞ "_s + ledger.TextMatrix(r, ColDetail) +
                u",\"¥"_s + (pay.isEmpty() ? u"0"_s : pay) + u"\",\""_s +
                (dep.isEmpty() ? u"0"_s : dep) + u"\",\"1,000\"\r\n"_s;
    }
    QFile bankFile(bankPath);
    if (!bankFile.open(QIODevice::WriteOnly) || bankFile.write(cp932::encode(bank)) < 0)
        return 1;
    bankFile.close();
    std::printf("%d entries: a .m&m file of %lld bytes, our CSV of %lld, a bank's CSV of %lld\n",
                Rows, static_cast<long long>(QFileInfo(ledgerPath).size()),
                static_cast<long long>(QFileInfo(csvPath).size()),
                static_cast<long long>(QFileInfo(bankPath).size()));

    LedgerTable *table = nullptr;
    const auto freshTable = [&] {
        table = new LedgerTable;
        setUpLedgerTable(*table);
    };
    const auto dropTable = [&] {
        delete table;
        table = nullptr;
    };
    const bench::Step open{[&] {
                               if (!ReadLedgerRecords(ledgerPath, *table).complete() ||
                                   table->Rows() != Rows + 1)
                                   std::abort();
                           },
                           freshTable, dropTable};
    bench::reportTarget(
        "Import 32,000 rows of our CSV (UTF-8)", "Open: the same entries' .m&m",
        bench::interleave({[&] { importInto(*table, csvPath); }, freshTable, dropTable}, open, 11),
        15);
    bench::reportTarget(
        "Import 32,000 rows of a bank's CSV (CP932)", "Open: the same entries' .m&m",
        bench::interleave({[&] { importInto(*table, bankPath); }, freshTable, dropTable}, open, 11),
        20);

    // The posting alone: 32,000 entries into a ledger in one step, against
    // the one balance pass over as many rows that any posting needs.
    QList<EntryValues> entries;
    for (int r = 1; r <= Rows; ++r) {
        const bool income = !ledger.TextMatrix(r, ColDeposit).isEmpty();
        entries.append({parseDateText(ledger.TextMatrix(r, ColDate)), income,
                        ledger.TextMatrix(r, income ? ColDeposit : ColPayment),
                        ledger.TextMatrix(r, ColDetail)});
    }
    bench::reportTarget("postEntries: 32,000 entries, one step", "RecomputeBalances over 32,000",
                        bench::interleave({[&] {
                                               if (postEntries(*table, entries) != EditResult::Done)
                                                   std::abort();
                                           },
                                           freshTable, dropTable},
                                          {[&] { RecomputeBalances(ledger, Rows); }}, 11),
                        6);
    return 0;
}
