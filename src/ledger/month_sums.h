#pragma once

#include <QList>
#include <QStringView>
#include <QtGlobal>

#include <optional>

namespace pokori {

class LedgerTable;

// One month of the ledger: a run of consecutive data rows whose dates share a
// year and month. Rows read from a file may stand out of date order; then a
// month can appear more than once, each run on its own.
struct MonthSum {
    int year = 0;     // 0 (and month 0) for rows whose date is not "yyyy/mm/dd"
    int month = 0;    // 1 .. 12
    int firstRow = 0; // table rows, both inclusive
    int lastRow = 0;
    // The month's share of the two running sums: what the rounded deposit and
    // payment sums grew by over its rows. So broughtIn + deposits - payments is
    // carriedOut exactly, as on the ledger's balance column.
    qint64 deposits = 0;
    qint64 payments = 0;
    qint32 broughtIn = 0;  // the balance before the month's first row
    qint32 carriedOut = 0; // the balance after its last row
};

struct LedgerSums {
    QList<MonthSum> months;
    // The running balance after each data row: balances[r - 1] belongs to row r.
    QList<qint32> balances;
};

// The months of data rows 1 .. Rows() - 1 in the order the rows stand, with the
// balances the balance pass gives (the rows' stored balance texts are not read).
// Nothing when a running sum or a balance leaves the 32-bit range, as the
// balance pass refuses then too.
std::optional<LedgerSums> computeMonthSums(const LedgerTable &table);

// Year and month of a date text "yyyy/mm/dd" (the day is not checked: a month
// holds its rows whatever day they name); nothing for any other text.
struct YearMonth {
    int year = 0;
    int month = 0;
    friend bool operator==(const YearMonth &, const YearMonth &) = default;
    friend auto operator<=>(const YearMonth &, const YearMonth &) = default;
};
std::optional<YearMonth> yearMonthOf(QStringView dateText);

// The months from `from` to `to` inclusive (as calendar months, whatever order
// they stand in); months of rows without a readable date are left out.
QList<MonthSum> monthsBetween(const QList<MonthSum> &months, YearMonth from, YearMonth to);

} // namespace pokori
