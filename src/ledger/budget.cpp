/*
 * Measures how much of a budget each month's payments use up. One entry per month asked for is
 * laid out first, holding the budgeted amounts, and a single pass over the table then adds each
 * matching row's payment to its month's entry. The table and the budget are only read, and the
 * entries come back in the order the months were given.
 */
#include "ledger/budget.h"

#include "ledger/categories.h"
#include "ledger/ledger_table.h"

#include <QHash>

#include <array>
#include <cstdint>
#include <cstring>

namespace pokori {

YearMonth monthOfDate(QDate date) { return YearMonth{date.year(), date.month()}; }

MonthBudgetUse budgetUse(const LedgerTable &table, const Budget &budget, YearMonth month)
{
    // One month in gives exactly one entry out, so the list is not empty here.
    return budgetUses(table, budget, {month}).constFirst();
}

QList<MonthBudgetUse> budgetUses(const LedgerTable &table, const Budget &budget,
                                 const QList<YearMonth> &months)
{
    QList<MonthBudgetUse> uses;
    uses.reserve(months.size());
    QHash<int, qsizetype> monthIndex; // year * 100 + month -> index into uses
    for (const YearMonth &month : months) {
        MonthBudgetUse use;
        use.month = month;
        if (budget.monthly)
            use.whole = BudgetUse{*budget.monthly, {}};
        for (const Budget::ForCategory &category : budget.categories)
            use.categories.append({category.category, BudgetUse{category.amount, {}}});
        // 2024 and 3 give 202403. If a month is repeated, insert replaces the index, so only its
        // last entry collects payments.
        monthIndex.insert(month.year * 100 + month.month, uses.size());
        uses.append(use);
    }
    if (uses.isEmpty())
        return uses;

    // The status line asks for one month after every edit: its rows are
    // told by their first eight characters (a date reads as a month only as
    // "YYYY/MM/DD"), compared as two words, without reading each date or
    // looking it up.
    bool onlyOne = false;
    std::array<std::uint64_t, 2> prefix{};
    if (uses.size() == 1 && months.constFirst().year >= 0 && months.constFirst().year <= 9999) {
        const QString text =
            QString::asprintf("%04d/%02d/", months.constFirst().year, months.constFirst().month);
        // A month that needs more than two digits makes a longer text, and the pass then relies on
        // the hash alone.
        if (text.size() == 8) {
            std::memcpy(prefix.data(), text.constData(), sizeof prefix);
            onlyOne = true;
        }
    }

    const int n = table.Rows() - 1;
    for (int r = 1; r <= n; ++r) {
        const QString &date = table.TextMatrix(r, ColDate);
        if (onlyOne) {
            // Also keeps the 16-byte copy below inside the text, which has 20 bytes.
            if (date.size() != 10)
                continue;
            std::array<std::uint64_t, 2> head;
            std::memcpy(head.data(), date.constData(), sizeof head);
            if (head != prefix)
                continue;
        }
        const auto month = yearMonthOf(date);
        if (!month)
            continue;
        const auto found = monthIndex.constFind(month->year * 100 + month->month);
        if (found == monthIndex.cend())
            continue;
        const DecimalSum paid =
            rowSums(table.TextMatrix(r, ColPayment), table.TextMatrix(r, ColDeposit)).payments;
        if (paid == DecimalSum())
            continue;
        MonthBudgetUse &use = uses[*found];
        // Added before the category is looked at, so a payment without a category, or with an
        // unbudgeted one, still counts towards the whole month.
        if (use.whole)
            use.whole->spent += paid;
        if (use.categories.isEmpty())
            continue;
        const QStringView category = categoryOf(table.TextMatrix(r, ColDetail));
        if (category.isEmpty())
            continue;
        for (MonthBudgetUse::ForCategory &each : use.categories)
            if (each.category == category)
                each.use.spent += paid;
    }
    return uses;
}

} // namespace pokori
