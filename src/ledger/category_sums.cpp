#include "ledger/category_sums.h"

#include "ledger/categories.h"
#include "ledger/ledger_table.h"

#include <algorithm>
#include <vector>

namespace pokori {

namespace {

// The 費目 a 内訳 names, as splitCategory reads it, counted among a month's
// handful of 費目: the name between 【 and the first 】 is looked up among
// those already counted, and taken apart (checked to be a name) only when it is
// new to the month.
CategorySum &categoryIn(QList<CategorySum> &categories, QStringView detail)
{
    QStringView name;
    if (!detail.isEmpty() && detail.front() == CategoryOpen) {
        const qsizetype limit = std::min<qsizetype>(detail.size(), 2 * MaxCategoryNameLength + 2);
        for (qsizetype i = 1; i < limit; ++i)
            if (detail[i] == CategoryClose) {
                name = detail.sliced(1, i - 1);
                break;
            }
    }
    const QList<CategorySum> &known = categories; // looked at without detaching
    for (qsizetype i = known.size() - 1; i >= 0; --i)
        if (known[i].category.size() == name.size() && known[i].category == name)
            return categories[i];
    if (!name.isEmpty() && !isCategoryName(name)) {
        name = {};
        for (qsizetype i = 0; i < known.size(); ++i)
            if (known[i].category.isEmpty())
                return categories[i];
    }
    CategorySum added;
    added.category = name.toString();
    categories.append(added);
    return categories.last();
}

// The year and month of a row's date: that of the row above when the date
// names the same month (most rows do), else read afresh.
YearMonth monthOf(QStringView date, QStringView dateAbove, const YearMonth &above)
{
    const auto isDigit = [](QChar c) { return c.unicode() >= u'0' && c.unicode() <= u'9'; };
    if (above.year != 0 && date.size() == 10 && dateAbove.size() == 10 && date[7] == u'/' &&
        isDigit(date[8]) && isDigit(date[9]) && date.first(7) == dateAbove.first(7))
        return above;
    return yearMonthOf(date).value_or(YearMonth{});
}

void appendMonths(const LedgerTable &table, QList<MonthCategories> &months, int from)
{
    const int n = table.Rows() - 1;
    QStringView dateAbove;
    YearMonth above;
    for (int r = from; r <= n; ++r) {
        const QString &date = table.TextMatrix(r, ColDate);
        const YearMonth key = monthOf(date, dateAbove, above);
        dateAbove = date;
        above = key;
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
        CategorySum &sum = categoryIn(month.categories, table.TextMatrix(r, ColDetail));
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
    // The months wholly above the change stay; the last of them goes on into
    // the rows below where they are of its month (an Add at the end costs the
    // rows added, not the month's).
    QList<MonthCategories> months;
    months.reserve(earlier.size() + 1);
    for (const MonthCategories &m : earlier) {
        if (m.lastRow >= fromRow || m.lastRow > n)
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

QList<CategorySum> categorySums(const QList<MonthCategories> &months, const CategoryPeriod &period)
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
    return totals;
}

void sortBySize(QList<CategorySum> &sums)
{
    // Size is what moved, in either direction; a negative amount (a refund
    // written as one) makes a 費目 smaller. Each size worked out once.
    struct Keyed {
        double size;
        bool uncategorised;
        qsizetype at;
    };
    std::vector<Keyed> keys;
    keys.reserve(std::size_t(sums.size()));
    for (qsizetype i = 0; i < sums.size(); ++i)
        keys.push_back({sums[i].deposits.toDouble() + sums[i].payments.toDouble(),
                        sums[i].category.isEmpty(), i});
    std::stable_sort(keys.begin(), keys.end(), [](const Keyed &a, const Keyed &b) {
        if (a.uncategorised != b.uncategorised)
            return b.uncategorised;
        return a.size > b.size;
    });
    bool inOrder = true;
    for (std::size_t i = 0; i < keys.size(); ++i)
        inOrder = inOrder && keys[i].at == qsizetype(i);
    if (inOrder)
        return;
    QList<CategorySum> sorted;
    sorted.reserve(sums.size());
    for (const Keyed &k : keys)
        sorted.append(std::move(sums[k.at]));
    sums = std::move(sorted);
}

QList<CategorySum> categoryTotals(const QList<MonthCategories> &months,
                                  const CategoryPeriod &period)
{
    QList<CategorySum> totals = categorySums(months, period);
    sortBySize(totals);
    return totals;
}

bool updateCategorySums(QList<CategorySum> &sums, const QList<MonthCategories> &before,
                        const QList<MonthCategories> &after, const CategoryPeriod &period)
{
    // The months both share at the start stay counted.
    qsizetype kept = 0;
    while (kept < before.size() && kept < after.size() && before[kept] == after[kept])
        ++kept;
    QList<CategorySum> next = sums;
    const auto find = [&next](const QString &name) {
        return std::find_if(next.begin(), next.end(),
                            [&](const CategorySum &t) { return t.category == name; });
    };
    for (qsizetype i = kept; i < before.size(); ++i) {
        const MonthCategories &m = before[i];
        if (!period.contains(m.year, m.month))
            continue;
        for (const CategorySum &c : m.categories) {
            const auto it = find(c.category);
            if (it == next.end() || c.deposits.decimals() > 0 || c.payments.decimals() > 0)
                return false;
            it->deposits -= c.deposits;
            it->payments -= c.payments;
            it->entries -= c.entries;
        }
    }
    // A 費目 with no entry left goes; named again later, it comes back where a
    // count from the top puts it, after those the kept months name.
    next.removeIf([](const CategorySum &c) { return c.entries == 0; });
    for (qsizetype i = kept; i < after.size(); ++i) {
        const MonthCategories &m = after[i];
        if (!period.contains(m.year, m.month))
            continue;
        for (const CategorySum &c : m.categories) {
            const auto it = find(c.category);
            if (it == next.end()) {
                next.append(c);
                continue;
            }
            it->deposits += c.deposits;
            it->payments += c.payments;
            it->entries += c.entries;
        }
    }
    sums = std::move(next);
    return true;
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
