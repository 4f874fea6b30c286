#pragma once

#include "ledger/decimal_sum.h"
#include "ledger/month_sums.h"

#include <QList>
#include <QString>
#include <QStringView>

namespace pokori {

class LedgerTable;

// What the entries of one 費目 add up to: their amounts as written, exactly, in
// the column the balance pass reads them from (as a month's sums).
struct CategorySum {
    QString category; // empty for 未分類
    DecimalSum deposits;
    DecimalSum payments;
    int entries = 0;
    friend bool operator==(const CategorySum &, const CategorySum &) = default;
};

// The 費目 of one month of the ledger: the same runs of consecutive rows of one
// year and month as computeMonthSums gives, each with its 費目 in the order
// the month's rows first name them.
struct MonthCategories {
    int year = 0; // 0 (and month 0) for rows whose date is not "yyyy/mm/dd"
    int month = 0;
    int firstRow = 0; // table rows, both inclusive
    int lastRow = 0;
    QList<CategorySum> categories;
    friend bool operator==(const MonthCategories &, const MonthCategories &) = default;
};

// The 費目 sums of every month of data rows 1 .. Rows() - 1, counted from the top.
QList<MonthCategories> computeCategoryMonths(const LedgerTable &table);

// The same after a change that left rows 1 .. fromRow - 1 as they were: the
// months that end above row fromRow are taken from `earlier`, the last of them
// carried on into the rows from fromRow where they are of its month, the rest
// counted again. Costs the rows from the change to the end of the months it
// reaches, not the ledger's.
QList<MonthCategories> updateCategoryMonths(const LedgerTable &table,
                                            const QList<MonthCategories> &earlier, int fromRow);

// Which months a 費目 view sums: every month (the undated rows too), one
// calendar year, or one calendar month (its runs wherever they stand).
struct CategoryPeriod {
    enum class Kind { AllMonths, Year, Month };
    Kind kind = Kind::AllMonths;
    int year = 0;
    int month = 0;
    bool contains(int year, int month) const;
    friend bool operator==(const CategoryPeriod &, const CategoryPeriod &) = default;
};

// The 費目 of the period, biggest first (payments and deposits together),
// 未分類 last; 費目 of equal size in the order the ledger first names them.
QList<CategorySum> categoryTotals(const QList<MonthCategories> &months,
                                  const CategoryPeriod &period);

// The same in two steps, for a view that keeps them: the period's sums in the
// order the ledger first names the 費目, then that order sorted as above.
QList<CategorySum> categorySums(const QList<MonthCategories> &months, const CategoryPeriod &period);
void sortBySize(QList<CategorySum> &sums);
// The period's sums (categorySums of `before`) made those of `after`, where
// the months from `from` on changed: only those months are taken out and put
// in again. False, leaving `sums` as they were, where that could not give what
// a count from the top gives (a sum taken out had decimal places, which a
// total keeps): then count again.
bool updateCategorySums(QList<CategorySum> &sums, const QList<MonthCategories> &before,
                        const QList<MonthCategories> &after, const CategoryPeriod &period);

// The data rows of the period whose 費目 is `category` (empty: 未分類), in
// table order.
QList<int> categoryRows(const LedgerTable &table, const QList<MonthCategories> &months,
                        const CategoryPeriod &period, QStringView category);

// The calendar years and months that hold entries, in calendar order (the
// choices a 費目 view offers besides every month).
QList<YearMonth> datedMonths(const QList<MonthCategories> &months);

} // namespace pokori
