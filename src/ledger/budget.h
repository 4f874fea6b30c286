#pragma once

#include "ledger/decimal_sum.h"
#include "ledger/month_sums.h"

#include <QDate>
#include <QList>
#include <QString>

#include <optional>

namespace pokori {

class LedgerTable;

// What the user means to spend in a month: the whole month's amount (一か月の
// 予算) and, for some 費目, their own.
struct Budget {
    struct ForCategory {
        QString category;
        DecimalSum amount;
        friend bool operator==(const ForCategory &, const ForCategory &) = default;
    };
    std::optional<DecimalSum> monthly;
    QList<ForCategory> categories; // in the order the user set them
    bool isEmpty() const { return !monthly && categories.isEmpty(); }
    friend bool operator==(const Budget &, const Budget &) = default;
};

// One budget against what was spent of it.
struct BudgetUse {
    DecimalSum budget;
    DecimalSum spent;
    DecimalSum remaining() const { return budget - spent; }
    bool overspent() const { return remaining().isNegative(); }
};

// A month's budgets against its payments.
struct MonthBudgetUse {
    YearMonth month;
    std::optional<BudgetUse> whole; // when there is a monthly budget
    struct ForCategory {
        QString category;
        BudgetUse use;
    };
    QList<ForCategory> categories; // one per 費目 budget, in the budget's order
};

// The calendar month of a date.
YearMonth monthOfDate(QDate date);

// What is left of the budget in `month`: spent is the sum of the payments of
// every data row dated in that month (whatever day of it, so a payment written
// ahead for the 25th counts from the day it is written), read as the balance
// pass reads them. Deposits do not count: おこづかい coming in is what the
// budget is made of, not spending taken back; a refund written as a negative
// payment does lower what was spent. A 費目 budget counts the payments whose
// 内訳 carries that 費目. Rows without a readable date count for no month.
MonthBudgetUse budgetUse(const LedgerTable &table, const Budget &budget, YearMonth month);

// The same for several months in one pass over the table, in the order given.
QList<MonthBudgetUse> budgetUses(const LedgerTable &table, const Budget &budget,
                                 const QList<YearMonth> &months);

} // namespace pokori
