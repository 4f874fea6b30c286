#pragma once

#include "ledger/japanese_dates.h"
#include "ledger/month_sums.h"

namespace pokori {

class LedgerDocument;

// What the print options dialog asks, remembered between runs. The date style
// is the program's one 日付の表示 setting, which the monthly totals show too.
struct PrintOptions {
    bool wholeLedger = true; // false: only the months from `from` to `to`
    YearMonth from;
    YearMonth to;
    DateStyle dateStyle = DateStyle::Gregorian;
    QString title; // the page's title; empty stands for the ledger's default
    // 費目別の集計を付ける: a block of each month's 費目 totals after its 次月繰越.
    bool categoryTotals = false;
};

PrintOptions loadPrintOptions();
void savePrintOptions(const PrintOptions &options);

// The page title of a ledger until another is chosen: its file's name without
// ".m&m", or おこづかい帳 for a ledger with no file (an empty path).
QString defaultPageTitle(const QString &ledgerPath);
// The title last chosen for the ledger, else its default. Kept with the
// ledger's own data; a title chosen before it was kept there is read from
// the settings, where earlier versions kept titles by the file's path.
QString loadPageTitle(const LedgerDocument &ledger);
// Remembers the title with the ledger (a ledger with no file keeps it until
// its first save takes it along); the default keeps nothing.
void savePageTitle(LedgerDocument &ledger, const QString &title);

} // namespace pokori
