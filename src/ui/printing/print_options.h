#pragma once

#include "ledger/japanese_dates.h"
#include "ledger/month_sums.h"

namespace pokori {

// What the print options dialog asks, remembered between runs.
struct PrintOptions {
    bool wholeLedger = true; // false: only the months from `from` to `to`
    YearMonth from;
    YearMonth to;
    DateStyle dateStyle = DateStyle::Gregorian;
};

// The remembered choice of 西暦 or 和暦, shared by the printed page and the
// monthly totals.
DateStyle loadDateStyle();
void saveDateStyle(DateStyle style);

PrintOptions loadPrintOptions();
void savePrintOptions(const PrintOptions &options);

} // namespace pokori
