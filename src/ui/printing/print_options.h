#pragma once

#include "ledger/japanese_dates.h"
#include "ledger/month_sums.h"

namespace pokori {

// What the print options dialog asks, remembered between runs. The date style
// is the program's one 日付の表示 setting, which the monthly totals show too.
struct PrintOptions {
    bool wholeLedger = true; // false: only the months from `from` to `to`
    YearMonth from;
    YearMonth to;
    DateStyle dateStyle = DateStyle::Gregorian;
    QString title; // the page's title; empty stands for the ledger's default
};

PrintOptions loadPrintOptions();
void savePrintOptions(const PrintOptions &options);

// The page title of a ledger until another is chosen: its file's name without
// ".m&m", or おこづかい帳 for a ledger with no file (an empty path).
QString defaultPageTitle(const QString &ledgerPath);
// The title last chosen for the ledger file at that path, else its default.
QString loadPageTitle(const QString &ledgerPath);
// Remembers the title for that file; the default, or no file, keeps nothing.
void savePageTitle(const QString &ledgerPath, const QString &title);

} // namespace pokori
