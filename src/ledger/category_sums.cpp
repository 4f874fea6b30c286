#include "ledger/category_sums.h"

#include "ledger/categories.h"
#include "ledger/ledger_table.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace pokori {

namespace {

// Whether two texts are the same, compared as their UTF-16 units in one go
// (most rows ask it of their month and of their 費目).
bool sameUnits(const QChar *a, const QChar *b, qsizetype n)
{
    return std::memcmp(a, b, std::size_t(n) * sizeof(QChar)) == 0;
}

// What tells two 費目 names apart at a glance: their length and first and
// last units. Names with equal keys are compared in full.
quint32 nameKey(QStringView name)
{
    if (name.isEmpty())
        return 0;
    return quint32(name.size()) << 24 ^ quint32(name.front().unicode()) << 8 ^
           quint32(name.back().unicode());
}

// The 費目 a 内訳 names, as splitCategory reads it, counted among a month's
// handful of 費目 (`keys` the nameKey of each): the name between 【 and the
// first 】 is looked up among those already counted, and taken apart
// (checked to be a name) only when it is new to the pass (`names`, those
// found to be names so far). Its index in
// `categories`, appended there (and its key to `keys`) when new.
qsizetype categoryIn(QList<CategorySum> &categories, std::vector<quint32> &keys,
                     QList<QString> &names, const QString &detail)
{
    QStringView name;
    if (!detail.isEmpty() && detail.front() == CategoryOpen) {
        const qsizetype limit = std::min<qsizetype>(detail.size(), 2 * MaxCategoryNameLength + 2);
        const QChar *d = detail.constData();
        for (qsizetype i = 1; i < limit; ++i)
            if (d[i] == CategoryClose) {
                name = QStringView(d + 1, i - 1);
                break;
            }
    }
    const QList<CategorySum> &known = categories; // looked at without detaching
    const quint32 key = nameKey(name);
    for (qsizetype i = qsizetype(keys.size()) - 1; i >= 0; --i) {
        if (keys[std::size_t(i)] != key)
            continue;
        const QString &c = known[i].category;
        if (c.size() == name.size() && sameUnits(c.constData(), name.data(), name.size()))
            return i;
    }
    // A name already found to be one (in an earlier month) is not checked again.
    const auto isKnownName = [&names, &name] {
        for (const QString &n : std::as_const(names))
            if (n.size() == name.size() && sameUnits(n.constData(), name.data(), name.size()))
                return true;
        return false;
    };
    if (!name.isEmpty() && !isKnownName()) {
        if (isCategoryName(name))
            names.append(name.toString());
        else
            name = {};
    }
    if (name.isEmpty()) {
        for (qsizetype i = 0; i < known.size(); ++i)
            if (known[i].category.isEmpty())
                return i;
    }
    CategorySum added;
    added.category = name.toString();
    categories.append(added);
    keys.push_back(nameKey(name));
    return categories.size() - 1;
}

// The year and month of a row's date: that of the row above when the date
// names the same month (most rows do), else read afresh.
YearMonth monthOf(const QString &date, QStringView dateAbove, const YearMonth &above)
{
    const auto isDigit = [](QChar c) { return c.unicode() >= u'0' && c.unicode() <= u'9'; };
    const QChar *d = date.constData();
    if (above.year != 0 && date.size() == 10 && dateAbove.size() == 10 && d[7] == u'/' &&
        isDigit(d[8]) && isDigit(d[9]) && sameUnits(d, dateAbove.data(), 7))
        return above;
    return yearMonthOf(date).value_or(YearMonth{});
}

void appendMonths(const LedgerTable &table, QList<MonthCategories> &months, int from)
{
    const int n = table.Rows() - 1;
    QStringView dateAbove;
    YearMonth above;
    // The usual amounts (whole, see plainAmount) of the month in hand, a pair
    // (deposits, payments) for each of its 費目: added to their sums as whole
    // numbers once the month ends, rather than a row at a time.
    std::vector<std::pair<qint64, qint64>> whole;
    std::vector<quint32> keys;
    QList<QString> names; // the names found to be 費目 names so far
    MonthCategories *month = nullptr;
    const auto endMonth = [&] {
        if (!month)
            return;
        for (std::size_t i = 0; i < whole.size(); ++i) {
            CategorySum &sum = month->categories[qsizetype(i)];
            if (whole[i].first != 0)
                sum.deposits += DecimalSum::fromWhole(whole[i].first);
            if (whole[i].second != 0)
                sum.payments += DecimalSum::fromWhole(whole[i].second);
        }
        whole.clear();
    };
    for (int r = from; r <= n; ++r) {
        const QString &date = table.TextMatrix(r, ColDate);
        const YearMonth key = monthOf(date, dateAbove, above);
        dateAbove = date;
        above = key;
        if (!month || month->year != key.year || month->month != key.month) {
            endMonth();
            // The first row may go on with the last month counted.
            if (months.isEmpty() || months.last().year != key.year ||
                months.last().month != key.month) {
                MonthCategories next;
                next.year = key.year;
                next.month = key.month;
                next.firstRow = r;
                months.append(next);
            }
            month = &months.last();
            whole.assign(std::size_t(month->categories.size()), {0, 0});
            keys.clear();
            for (const CategorySum &c : std::as_const(month->categories))
                keys.push_back(nameKey(c.category));
        }
        month->lastRow = r;
        const qsizetype at =
            categoryIn(month->categories, keys, names, table.TextMatrix(r, ColDetail));
        if (std::size_t(at) == whole.size())
            whole.emplace_back(0, 0);
        CategorySum &sum = month->categories[at];
        ++sum.entries;
        const QString &deposit = table.TextMatrix(r, ColDeposit);
        const QString &payment = table.TextMatrix(r, ColPayment);
        if (const qint64 value = plainAmount(deposit.isEmpty() ? payment : deposit); value >= 0) {
            (deposit.isEmpty() ? whole[std::size_t(at)].second : whole[std::size_t(at)].first) +=
                value;
        } else {
            const RowSums row = rowSums(payment, deposit);
            sum.deposits += row.deposits;
            sum.payments += row.payments;
        }
    }
    endMonth();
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
