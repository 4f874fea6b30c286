#pragma once

#include "files/ledger_file.h"

#include <QByteArray>
#include <QString>
#include <QStringView>

namespace pokori {

class LedgerTable;

// The text encodings a ledger can be exported in.
enum class CsvEncoding {
    // UTF-8 starting with a byte-order mark, by which both LibreOffice and
    // Excel recognise UTF-8 and keep the Japanese intact.
    Utf8WithBom,
    // CP932, for older spreadsheet programs on Japanese Windows.
    Cp932,
};

// A ledger as comma-separated values for spreadsheets (RFC 4180):
//
// - the header row of the table, then every data row, five fields each in
//   column order, every line ended by CR LF;
// - a field holding a comma, a double quote, CR or LF is put in double quotes,
//   its double quotes doubled; every other field stands as it is;
// - an amount or balance cell that reads as a number is written as a plain
//   number a spreadsheet takes as one: no blanks, no group separators, no "+",
//   a "0" before a leading ".", no trailing "." ("+1,000." gives 1000);
// - an amount or balance cell that does not read as a number (only files from
//   elsewhere hold one) is written as its text, unchanged, so nothing is lost
//   and the spreadsheet shows it as text; an empty cell stays empty;
// - dates and descriptions are written as they are, except that a text a
//   spreadsheet would run as a formula gets a leading "'" (csvNeutralised): a
//   text cell (date, description, an amount or balance that is not a number)
//   beginning with "=", "+", "-", "@", a tab or CR, after any run of "'". A
//   number in an amount or balance column never does ("-500" stays a number).
//
// Unencodable (with row, column and character) when a cell holds a character
// the encoding cannot store, a lone surrogate in either encoding; out is then
// empty.
//
// With categoryColumn, a sixth column 費目 stands before 内訳: each entry's
// 費目 (empty for 未分類) and its 内訳 without the leading 【費目】; the rest
// is written as above. A failure's column is then still the table's.
WriteResult encodeLedgerCsv(const LedgerTable &table, CsvEncoding encoding, QByteArray &out,
                            bool categoryColumn = false);

// Writes the table as CSV to path, replacing the file atomically like the
// ledger file: on any failure the file at path is as it was before.
WriteResult writeLedgerCsv(const LedgerTable &table, const QString &path, CsvEncoding encoding,
                           bool categoryColumn = false);

// The header of the 費目 column, as the export writes it.
inline const QString CsvCategoryHeader = QStringLiteral("費目");

// The plain number of an amount text that reads as a number, or the text
// itself when it does not.
QString csvAmountText(QStringView cell);

// A text cell as it is written: with one "'" put before it when it begins,
// after any number of "'" (none included), with "=", "+", "-", "@", a tab or
// CR; otherwise as it is. "=1+1" gives "'=1+1", "'=1" gives "''=1", "'90" and
// "a=b" stay.
QString csvNeutralised(QStringView text);

// The reverse, for a reader of such a file: a field of one or more "'"
// followed by "=", "+", "-", "@", a tab or CR loses its first "'"; any other
// field stays. csvWithoutNeutralising(csvNeutralised(t)) == t for every t.
QString csvWithoutNeutralising(QStringView field);

} // namespace pokori
