#pragma once

#include "files/csv_records.h"
#include "ledger/ledger_table.h"
#include "ledger/posting.h"

#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

namespace pokori {

// Which column of a CSV file holds what (0 for the first, -1 for none). The
// amount is either in two columns, a payment and a deposit, or in one signed
// column.
struct CsvColumns {
    int date = -1;
    int payment = -1;
    int deposit = -1;
    int signedAmount = -1;
    int description = -1;
    // Joined to the description with a full-width space (詳細１＋詳細２).
    int description2 = -1;
    // The bank's running balance: read only for the opening balance.
    int balance = -1;
    // The 費目 (カテゴリ, 大項目): put before the description as 【name】.
    int category = -1;

    // A date and an amount, the amount in one of the two ways.
    bool usable() const
    {
        return date >= 0 && ((signedAmount >= 0) != (payment >= 0 || deposit >= 0));
    }
    friend bool operator==(const CsvColumns &, const CsvColumns &) = default;
};

// How a signed amount column is meant: a bank's 金額 is money coming in when
// above zero, a transit card's 利用額 is money going out.
enum class CsvSign { PlusIsDeposit, PlusIsPayment };

// Rows whose cell in the column is one of the values are left out (a money
// app's transfers between the user's own accounts).
struct CsvLeaveOut {
    int column = -1;
    QStringList values;
    friend bool operator==(const CsvLeaveOut &, const CsvLeaveOut &) = default;
};

// How a CSV file is read: what the import guesses and the user may change.
struct CsvImportSettings {
    CsvTextEncoding encoding = CsvTextEncoding::Utf8;
    CsvSeparator separator = CsvSeparator::Comma;
    // The record (0 for the first) that names the columns; it and the records
    // above it (a statement's account lines) are not read. -1: no header.
    int headerRecord = -1;
    CsvColumns columns;
    CsvSign sign = CsvSign::PlusIsDeposit;
    // Amounts exactly as written, minus signs and zeros too: the file is our
    // own export, whose amounts are the ledger's own texts.
    bool asWritten = false;
    QList<CsvLeaveOut> leaveOut;
    // Rows already in the ledger are left out.
    bool skipDuplicates = true;
    // An opening row first, so that the ledger's balances are the bank's.
    bool openingBalance = false;
    friend bool operator==(const CsvImportSettings &, const CsvImportSettings &) = default;
};

// Why a CSV file cannot be imported at all.
enum class CsvRefusal {
    None,
    Empty,         // no bytes, or nothing but blanks
    Binary,        // NUL bytes or control characters: no text file
    NoEncoding,    // bytes that are neither UTF-8 nor CP932
    NotCsv,        // no separator splits it into columns
    UnclosedQuote, // a quoted cell runs to the end of the file
    CellTooLong,   // a cell longer than MaxCsvCellChars
};

// How many records the header is looked for in.
inline constexpr int CsvHeaderSearchRecords = 30;

// The guess for a file's bytes: encoding, separator, the header found in the
// first records (the line whose cells best name known columns: 日付, 支払金額,
// 入金金額, 内訳 as we write them and the names banks, cards and money apps
// use), the columns by what their names mean and their cells hold, or, without
// a header, by what the records hold.
struct CsvImportGuess {
    CsvRefusal refusal = CsvRefusal::None;
    int line = 0; // UnclosedQuote, CellTooLong: the line of the cell
    CsvImportSettings settings;
};
CsvImportGuess guessCsvImport(QByteArrayView bytes);

// The records the guess and the preview look at: the first ones of the text.
// A fault in them is given as a refusal.
struct CsvHeadRecords {
    CsvRefusal refusal = CsvRefusal::None;
    int line = 0;
    QList<CsvRecord> records;
};
CsvHeadRecords csvHeadRecords(QStringView text, CsvSeparator separator, qsizetype count);

// The record among the first CsvHeaderSearchRecords that best names known
// columns, or -1.
int findCsvHeader(const QList<CsvRecord> &records);

// The reading of the columns for a header record (-1: none): the columns,
// the sign of a signed column, whether the file is our own export, the rows a
// money app counts twice, from the names and what the records below hold.
CsvImportSettings guessCsvColumns(const QList<CsvRecord> &records, int headerRecord,
                                  const CsvImportSettings &base);

// Why one record is not imported.
enum class CsvSkipReason {
    NotADate,       // the date cell is not a date
    NoAmount,       // no amount in either amount column (or an empty signed one)
    NotAnAmount,    // an amount cell that is not a number
    BothAmounts,    // a payment and a deposit in the same record
    ZeroAmount,     // every amount is zero
    LeftOutByValue, // a leave-out column holds one of its values
    AlreadyInLedger // the same entry is in the ledger already
};

// One record as the import reads it: the entry it reads as (when it does),
// and why it is left out (when it is).
struct CsvRow {
    int line = 0;
    std::optional<EntryValues> entry;
    std::optional<CsvSkipReason> skip;
    QString cell; // NotADate, NotAnAmount, LeftOutByValue: the cell as the file has it
    std::optional<double> balance; // the balance column's value

    bool posted() const { return entry && !skip; }
};
CsvRow readCsvRow(const CsvRecord &record, const CsvImportSettings &settings);

// Every record below the header read with the settings, in the order they go
// into the ledger: a newest-first file is read back to front, so that rows
// of one day keep the order in which they happened. Reading stops once more
// rows than `capacity` (what the ledger can still take) would be posted, or
// the file has more than twice the rows a ledger holds.
struct CsvImportRead {
    CsvRefusal refusal = CsvRefusal::None;
    int line = 0; // UnclosedQuote, CellTooLong: the line of the cell
    QList<CsvRow> rows;
    bool newestFirst = false;
    bool stopped = false; // more rows than the ledger can take: not all were read
    qsizetype posted = 0; // rows that read as entries and are not left out
};
CsvImportRead readCsvImport(QByteArrayView bytes, const CsvImportSettings &settings,
                            qsizetype capacity = MaxDataRows);
// The same from the text already decoded in settings.encoding.
CsvImportRead readCsvImportText(QStringView text, const CsvImportSettings &settings,
                                qsizetype capacity = MaxDataRows);

// Marks the rows already in the table as AlreadyInLedger: same date, side,
// amount and description, counted (two coffees in the file and one in the
// ledger: one is new).
void markCsvDuplicates(CsvImportRead &read, const LedgerTable &table);

// The opening row the balance column asks for: dated the day before the first
// row, for the balance before it. Nothing without a balance column, a
// balance on the first row, or when it is zero.
std::optional<EntryValues> csvOpeningEntry(const CsvImportRead &read);
// The description of the opening row.
inline const QString CsvOpeningDescription = QStringLiteral("前月より繰越");

// What hints that a file reads wrongly.
enum class CsvWarning {
    MostRowsLeftOut, // more rows left out than read
    AmountsAllEqual, // every amount the same
    CardAllDeposits, // a card's statement (by its name) read as deposits only
};
QList<CsvWarning> csvImportWarnings(const CsvImportRead &read, QStringView fileName);

// The amount text the ledger keeps for an amount cell: the cell itself when
// it already reads as a number, else the cell with ¥, ￥, a leading backslash
// (the yen mark of CP932 files) and a trailing 円 taken off, full-width digits
// and marks made plain and −, －, ▲ and △ before the number read as a minus.
// Nothing for a cell that is no number even so. Blanks around it go.
std::optional<QString> csvAmountCell(QStringView cell);

// A text cell as the ledger keeps it: our CSV export puts a ' in front of a
// text that a spreadsheet would take for a formula (one beginning with =, +,
// -, @, a tab or a CR, after any ' of its own); that one ' goes again.
QString csvTextCell(QStringView cell);

// The 内訳 an entry gets from a 費目 cell (カテゴリ, 大項目) and its
// description: 【name】description for a name a 費目 can have
// (isCategoryName); a name it cannot have is kept as text, before the
// description with a full-width space, so nothing is lost. An empty cell
// gives the description alone, and so do 未分類 and a lone dash (money apps'
// "none") unless the file is our own export (asWritten).
QString csvDetailWithCategory(QStringView category, QStringView description, bool asWritten);

// The header's cells as one key, to know a layout again.
QString csvHeaderKey(const QList<CsvRecord> &records, int headerRecord);

// The reading chosen for a layout (the columns, the sign, the rows left out)
// as a text to keep, and back onto `base` (the file's encoding, separator and
// header). Nothing for a text that is not such a reading.
QString csvReadingText(const CsvImportSettings &settings);
std::optional<CsvImportSettings> csvReadingFromText(QStringView text,
                                                    const CsvImportSettings &base);

} // namespace pokori
