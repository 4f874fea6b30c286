#pragma once

#include "files/csv_records.h"
#include "ledger/posting.h"

#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringView>

#include <optional>

namespace pokori {

// Which column of a CSV file holds what (0 for the first, -1 for none). The
// amount is either in two columns, a payment and a deposit, or in one signed
// column (a deposit above zero, a payment below).
struct CsvColumns {
    int date = -1;
    int payment = -1;
    int deposit = -1;
    int signedAmount = -1;
    int description = -1;

    // A date and an amount, the amount in one of the two ways.
    bool usable() const
    {
        return date >= 0 && ((signedAmount >= 0) != (payment >= 0 || deposit >= 0));
    }
    friend bool operator==(const CsvColumns &, const CsvColumns &) = default;
};

// How a CSV file is read: what the import guesses and the user may change.
struct CsvImportSettings {
    CsvTextEncoding encoding = CsvTextEncoding::Utf8;
    CsvSeparator separator = CsvSeparator::Comma;
    bool header = false; // the first record names the columns and is not read
    CsvColumns columns;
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

// The guess for a file's bytes: encoding, separator, whether the first record
// is a header, and the columns from the header's names (日付, 支払金額, 入金金額,
// 内訳 and the names banks use: 取引日, 出金, お支払金額, 入金, お預り金額, 摘要,
// 金額, ...) or, without a header, from what the first records hold.
struct CsvImportGuess {
    CsvRefusal refusal = CsvRefusal::None;
    int line = 0; // UnclosedQuote, CellTooLong: the line of the cell
    CsvImportSettings settings;
};
CsvImportGuess guessCsvImport(QByteArrayView bytes);

// The columns and whether records[0] is a header, guessed from the records.
CsvColumns guessCsvColumns(const QList<CsvRecord> &records, bool *header);

// Why one record is not imported.
enum class CsvSkipReason {
    NotADate,    // the date cell is not a date
    NoAmount,    // no amount in either amount column (or an empty signed one)
    NotAnAmount, // an amount cell that is not a number
    BothAmounts, // a payment and a deposit in the same record
};

// One record as the import reads it: the entry, or why it is left out.
struct CsvRow {
    int line = 0;
    std::optional<EntryValues> entry;
    CsvSkipReason reason = CsvSkipReason::NotADate;
    QString cell; // NotADate, NotAnAmount: the cell as the file has it
};
CsvRow readCsvRow(const CsvRecord &record, const CsvColumns &columns);

// Every record of the file read with the settings, the header left out.
struct CsvImportRead {
    CsvRefusal refusal = CsvRefusal::None;
    int line = 0; // UnclosedQuote, CellTooLong: the line of the cell
    QList<CsvRow> rows;
};
CsvImportRead readCsvImport(QByteArrayView bytes, const CsvImportSettings &settings);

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

} // namespace pokori
