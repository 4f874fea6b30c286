#include "ledger/category_sums.h"

#include "ledger/categories.h"
#include "ledger/ledger_table.h"

#include <algorithm>

namespace pokori {

namespace {

// A month holds a handful of 費目, and its rows mostly name the last one met
// again: a look back from the end finds it at once.
CategorySum &categoryIn(QList<CategorySum> &categories, QStringView name)
{
    for (qsizetype i = categories.size() - 1; i >= 0; --i)
        if (categories[i].category == name)
            return categories[i];
    CategorySum added;
    added.category = name.toString();
    categories.append(added);
    return categories.last();
}

void appendMonths(const LedgerTable &table, QList<MonthCategories> &months, int from)
{
    const int n = table.Rows() - 1;
    for (int r = from; r <= n; ++r) {
        const YearMonth key = yearMonthOf(table.TextMatrix(r, ColDate)).value_or(YearMonth{});
        if (months.isEmpty() || months.last().year != key.year ||
            months.last().month != key.month) {
            MonthCategories month;
            month.year = key.year;
            month.month = key.month;
            month.firstRow = r;
            months.append(month);
        }
        MonthCategories &month = months.last();
        month.lastRow = r;
        CategorySum &sum = categoryIn(month.categories, categoryOf(table.TextMatrix(r, ColDetail)));
        const RowSums row =
            rowSums(table.TextMatrix(r, ColPayment), table.TextMatrix(r, ColDeposit));
        sum.deposits += row.deposits;
        sum.payments += row.payments;
        ++sum.entries;
    }
}

} // namespace

QList<MonthCategories> computeCategoryMonths(const LedgerTable &table)
{
    QList<MonthCategories> months;
    appendMonths(table, months, 1);
    return months;
}

QList<MonthCategories> updateCategoryMonths(const LedgerTable &table,
                                            const QList<MonthCategories> &earlier, int fromRow)
{
    const int n = table.Rows() - 1;
    // The month that holds the row above the change may go on into it.
    QList<MonthCategories> months;
    for (const MonthCategories &m : earlier) {
        if (m.lastRow >= fromRow - 1 || m.lastRow >= n)
            break;
        months.append(m);
    }
    appendMonths(table, months, months.isEmpty() ? 1 : months.constLast().lastRow + 1);
    return months;
}

bool CategoryPeriod::contains(int y, int m) const
{
    switch (kind) {
    case Kind::AllMonths:
        return true;
    case Kind::Year:
        return y != 0 && y == year;
    case Kind::Month:
        return y != 0 && y == year && m == month;
    }
    return false;
}

QList<CategorySum> categoryTotals(const QList<MonthCategories> &months,
                                  const CategoryPeriod &period)
{
    QList<CategorySum> totals;
    for (const MonthCategories &m : months) {
        if (!period.contains(m.year, m.month))
            continue;
        for (const CategorySum &c : m.categories) {
            auto it = std::find_if(totals.begin(), totals.end(),
                                   [&](const CategorySum &t) { return t.category == c.category; });
            if (it == totals.end()) {
                totals.append(c);
                continue;
            }
            it->deposits += c.deposits;
            it->payments += c.payments;
            it->entries += c.entries;
        }
    }
    // Size is what moved, in either direction; a negative amount (a refund
    // written as one) makes a 費目 smaller.
    const auto size = [](const CategorySum &c) {
        return c.deposits.toDouble() + c.payments.toDouble();
    };
    std::stable_sort(totals.begin(), totals.end(), [&](const CategorySum &a, const CategorySum &b) {
        if (a.category.isEmpty() != b.category.isEmpty())
            return b.category.isEmpty();
        return size(a) > size(b);
    });
    return totals;
}

QList<int> categoryRows(const LedgerTable &table, const QList<MonthCategories> &months,
                        const CategoryPeriod &period, QStringView category)
{
    QList<int> rows;
    const int n = table.Rows() - 1;
    for (const MonthCategories &m : months) {
        if (!period.contains(m.year, m.month))
            continue;
        const bool named =
            std::any_of(m.categories.begin(), m.categories.end(),
                        [&](const CategorySum &c) { return c.category == category; });
        if (!named)
            continue;
        for (int r = m.firstRow; r <= std::min(m.lastRow, n); ++r)
            if (categoryOf(table.TextMatrix(r, ColDetail)) == category)
                rows.append(r);
    }
    return rows;
}

QList<YearMonth> datedMonths(const QList<MonthCategories> &months)
{
    QList<YearMonth> dated;
    for (const MonthCategories &m : months)
        if (m.year != 0)
            dated.append({m.year, m.month});
    std::sort(dated.begin(), dated.end());
    dated.erase(std::unique(dated.begin(), dated.end()), dated.end());
    return dated;
}

} // namespace pokori
