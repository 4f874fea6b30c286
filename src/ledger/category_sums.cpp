#include "ledger/category_sums.h"

#include "ledger/categories.h"
#include "ledger/ledger_table.h"

#include <algorithm>
#include <cstring>
#include <vector>

namespace pokori {

namespace {

// Whether two texts are the same, compared as their UTF-16 units in one go
// (most rows ask it of their month and of their 費目). A 費目's name is a
// few units: compared here rather than by a call.
bool sameUnits(const QChar *a, const QChar *b, qsizetype n)
{
    if (n > 8)
        return std::memcmp(a, b, std::size_t(n) * sizeof(QChar)) == 0;
    unsigned differ = 0;
    for (qsizetype i = 0; i < n; ++i)
        differ |= unsigned(a[i].unicode() ^ b[i].unicode());
    return differ == 0;
}

// Whether two dates have the same first seven units, "yyyy/mm", read as
// three words.
bool sameYearMonth(const QChar *a, const QChar *b)
{
    quint64 a8, b8;
    quint32 a4, b4;
    quint16 a2, b2;
    std::memcpy(&a8, a, 8);
    std::memcpy(&b8, b, 8);
    std::memcpy(&a4, a + 4, 4);
    std::memcpy(&b4, b + 4, 4);
    std::memcpy(&a2, a + 6, 2);
    std::memcpy(&b2, b + 6, 2);
    return ((a8 ^ b8) | (a4 ^ b4) | quint64(a2 ^ b2)) == 0;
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

// The 費目 of the month in hand, found by their nameKey: an open-addressed
// table of their indices (one more than each, 0 for a free slot), at least
// twice as large as the 費目 it holds, so that a row finds its 費目 in one
// or two looks whatever its place among them.
class MonthIndex {
public:
    void reset(const QList<CategorySum> &categories)
    {
        m_keys.clear();
        std::size_t size = 16;
        m_shift = 28;
        while (size < 2 * std::size_t(categories.size()) + 2) {
            size *= 2;
            --m_shift;
        }
        m_slots.assign(size, 0);
        for (const CategorySum &c : categories)
            add(nameKey(c.category));
    }
    // The index of the 費目 named `name` (`key` its nameKey), or -1.
    qsizetype find(const QList<CategorySum> &categories, quint32 key, QStringView name) const
    {
        const std::size_t mask = m_slots.size() - 1;
        for (std::size_t at = slotOf(key) & mask;; at = (at + 1) & mask) {
            const int held = m_slots[at];
            if (held == 0)
                return -1;
            const qsizetype i = held - 1;
            if (m_keys[std::size_t(i)] != key)
                continue;
            const QString &c = categories[i].category;
            if (c.size() == name.size() && sameUnits(c.constData(), name.data(), name.size()))
                return i;
        }
    }
    void add(quint32 key)
    {
        m_keys.push_back(key);
        if (2 * m_keys.size() + 2 > m_slots.size()) {
            // Larger, the keys placed again.
            m_slots.assign(m_slots.size() * 2, 0);
            --m_shift;
            for (std::size_t i = 0; i < m_keys.size(); ++i)
                place(m_keys[i], int(i) + 1);
            return;
        }
        place(key, int(m_keys.size()));
    }

private:
    // The top bits of the key times 2^32 / φ (Fibonacci hashing): every bit
    // of the key counts there, its length's too, the only difference of
    // names alike at both ends ("おこづかい", "お手伝い").
    std::size_t slotOf(quint32 key) const { return std::size_t((key * 0x9E3779B1u) >> m_shift); }
    void place(quint32 key, int held)
    {
        const std::size_t mask = m_slots.size() - 1;
        std::size_t at = slotOf(key) & mask;
        while (m_slots[at] != 0)
            at = (at + 1) & mask;
        m_slots[at] = held;
    }

    std::vector<quint32> m_keys; // of each 費目, by index
    std::vector<int> m_slots;
    int m_shift = 28; // 32 less the bits of the slots' count
};

// The 費目 a 内訳 names, as splitCategory reads it, counted among a month's
// handful of 費目 (`index` finds those counted so far): the name between 【
// and the first 】 is looked up among them, and taken apart (checked to be a
// name) only when it is new to the pass (`names`, those found to be names so
// far). Its index in `categories`, appended there (and to `index`) when new.
qsizetype categoryIn(QList<CategorySum> &categories, MonthIndex &index, QList<QString> &names,
                     const QString &detail)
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
    if (const qsizetype i = index.find(known, nameKey(name), name); i >= 0)
        return i;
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
        if (const qsizetype i = index.find(known, nameKey(name), name); i >= 0)
            return i;
    }
    CategorySum added;
    added.category = name.toString();
    categories.append(added);
    index.add(nameKey(name));
    return categories.size() - 1;
}

// The year and month of a row's date: that of the row above when the date
// names the same month (most rows do), else read afresh.
YearMonth monthOf(const QString &date, QStringView dateAbove, const YearMonth &above)
{
    const auto isDigit = [](QChar c) { return c.unicode() >= u'0' && c.unicode() <= u'9'; };
    const QChar *d = date.constData();
    if (above.year != 0 && date.size() == 10 && dateAbove.size() == 10 && d[7] == u'/' &&
        isDigit(d[8]) && isDigit(d[9]) && sameYearMonth(d, dateAbove.data()))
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
    MonthIndex index;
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
            index.reset(month->categories);
        }
        month->lastRow = r;
        const qsizetype at =
            categoryIn(month->categories, index, names, table.TextMatrix(r, ColDetail));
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
