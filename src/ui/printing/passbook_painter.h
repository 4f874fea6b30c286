#pragma once

#include "ledger/japanese_dates.h"
#include "ledger/month_sums.h"

#include <QList>
#include <QString>

#include <functional>

class QPagedPaintDevice;

namespace pokori {

class LedgerTable;

// What a passbook page shows: the ledger's rows, its sums, the months chosen.
struct PassbookSource {
    const LedgerTable *table = nullptr;
    LedgerSums sums;        // of the whole ledger
    QList<MonthSum> months; // the months to print, in the order they stand
    QString title;          // the page's title, large at its head
    QString fileName;       // the ledger file's name, small in the header; empty without one
    QString rangeText;      // the printed range as the header names it
    DateStyle dateStyle = DateStyle::Gregorian;
    bool categoryTotals = false; // each month's 費目 totals after its 次月繰越
};

// Told how far the work is (done of total); returns false to stop it.
using PassbookProgress = std::function<bool(int done, int total)>;

enum class PaintOutcome { Done, Cancelled, Failed };

// Pages counted from 1, both inclusive; 0 for "from the first" and "to the last".
struct PageRange {
    int from = 0;
    int to = 0;
};

// Lays the passbook out on the device's page size and paints every page: the
// printer, the print preview and the PDF all come through here. The layout
// step reports rows laid out, the painting step pages painted. Only the pages
// in `range` are painted (a printer dialog may ask for some), each still
// numbered as one of all.
// `pagesPainted`, when given, learns how many pages were painted.
PaintOutcome paintPassbook(QPagedPaintDevice &device, const PassbookSource &source,
                           const PassbookProgress &layoutProgress,
                           const PassbookProgress &pageProgress, PageRange range = {},
                           int *pagesPainted = nullptr);

// The pages keep every text they have shaped, for the next page and the next
// document; this forgets them (a benchmark's cold start).
void forgetShapedTexts();

} // namespace pokori
