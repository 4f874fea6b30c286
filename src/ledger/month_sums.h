#pragma once

#include "ledger/decimal_sum.h"

#include <QList>
#include <QString>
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
    // The sums of the month's amounts as they are written, exactly: a payment
    // of 0.5 makes payments 0.5. The balances are the ledger's running balance
    // column, whose sums are rounded after every row, so broughtIn + deposits -
    // payments may differ from carriedOut by those roundings.
    DecimalSum deposits;
    DecimalSum payments;
    qint32 broughtIn = 0;  // the balance before the month's first row
    qint32 carriedOut = 0; // the balance after its last row (the running balance)
};

struct LedgerSums {
    QList<MonthSum> months;
    // The running balance after each data row: balances[r - 1] belongs to row r.
    QList<qint32> balances;
};

// The months of data rows 1 .. Rows() - 1 in the order the rows stand, with the
// balances the balance pass gives (the rows' stored balance texts are not read)
// and each month's exact sums of its amounts (monthAmounts).
// Nothing when a running sum or a balance leaves the 32-bit range, as the
// balance pass refuses then too.
std::optional<LedgerSums> computeMonthSums(const LedgerTable &table);

// The months as computeMonthSums gives them after a change that left rows
// 1 .. fromRow - 1 as they were: the months wholly before the one that holds
// row fromRow - 1 are taken from `earlier` (the months before the change),
// the rest are worked out again from the table's kept running sums. Costs the
// rows of the months the change reaches, not the ledger's. Where the table
// does not know its running sums, the months are worked out from the top.
std::optional<QList<MonthSum>> updateMonthSums(const LedgerTable &table,
                                               const QList<MonthSum> &earlier, int fromRow);

// What one row adds to its month's sums: its amount as written, in the column
// the balance pass reads it from (the deposit column when that is numeric).
struct RowSums {
    DecimalSum deposits;
    DecimalSum payments;
};
RowSums rowSums(const QString &payment, const QString &deposit);
// The usual amount texts, digits with or without thousands separators ("350",
// "1,000"), up to nine digits: the whole number rowSums reads from them, in
// one scan; -1 for any other text (rowSums then reads it the long way).
// Inline: the month passes ask it of every row.
inline qint64 plainAmount(const QString &text)
{
    const qsizetype n = text.size();
    if (n == 0 || n > 12)
        return -1;
    const QChar *p = text.constData();
    if (unsigned(p[0].unicode()) - u'0' > 9)
        return -1;
    qint64 value = 0;
    int digits = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const unsigned digit = unsigned(p[i].unicode()) - u'0';
        if (digit <= 9) {
            value = value * 10 + digit;
            ++digits;
        } else if (p[i] != u',') {
            return -1;
        }
    }
    return digits <= 9 ? value : -1;
}

// Year and month of a date text "yyyy/mm/dd" (the day is not checked: a month
// holds its rows whatever day they name); nothing for any other text.
struct YearMonth {
    int year = 0;
    int month = 0;
    friend bool operator==(const YearMonth &, const YearMonth &) = default;
    friend auto operator<=>(const YearMonth &, const YearMonth &) = default;
};
std::optional<YearMonth> yearMonthOf(QStringView dateText);

// One month of a calendar axis (the chart's): a month of the ledger, or a
// calendar month between two of them that has no entries.
struct CalendarMonth {
    int monthIndex = -1; // index into the months; -1: a month without entries
    int year = 0;        // 0 for the month of rows without a readable date
    int month = 0;
    qint32 balance = 0; // the month-end balance; for an empty month, the one before
    friend bool operator==(const CalendarMonth &, const CalendarMonth &) = default;
};
// The months in the order they stand, with every calendar month missing
// between two dated months put in as an empty month, so that the axis has no
// holes. A month that comes earlier than the one before it (rows read out of
// date order) and the month of unreadable dates get nothing put in before them.
QList<CalendarMonth> calendarAxis(const QList<MonthSum> &months);

// The months from `from` to `to` inclusive (as calendar months, whatever order
// they stand in); months of rows without a readable date are left out.
QList<MonthSum> monthsBetween(const QList<MonthSum> &months, YearMonth from, YearMonth to);

} // namespace pokori
