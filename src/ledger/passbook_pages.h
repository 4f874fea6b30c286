#pragma once

#include "ledger/month_sums.h"

#include <QList>
#include <QString>

#include <functional>

namespace pokori {

class LedgerTable;

// The kinds of line on a passbook page.
enum class PageLineKind {
    MonthBroughtIn,  // 前月より繰越: the balance a month opens with
    Entry,           // one entry, or the part of a long one that fits the page
    MonthTotal,      // 月計: the month's payments and deposits
    MonthCarriedOut, // 次月繰越: the balance the month closes with
    PageCarriedOut,  // 次頁へ繰越: a page that ends inside a month
    PageBroughtIn,   // 前頁より繰越: the next page goes on with the balance
    CategoryHeading, // 費目別の集計 of a month: heads the block on each page it stands on
    CategoryTotal,   // one 費目's payments and deposits in the month
};

struct PageLine {
    PageLineKind kind = PageLineKind::Entry;
    int month = 0;         // index into the months the pages were made from
    int row = 0;           // Entry: the table row
    int firstTextLine = 0; // Entry: the first of the entry's wrapped lines on this page
    int lineCount = 1;     // how many lines the line takes
    qint32 balance = 0;    // Entry: the balance after it; carry lines: the balance carried
    DecimalSum deposits;   // MonthTotal, CategoryTotal
    DecimalSum payments;   // MonthTotal, CategoryTotal
    QString category;      // CategoryTotal: the 費目, empty for 未分類

    // An entry is continued from the previous page when its first text line is not here.
    bool continued() const { return kind == PageLineKind::Entry && firstTextLine > 0; }
};

struct PassbookPage {
    QList<PageLine> lines;
};

// Fewer lines than this leave no room for a carry line, an entry and the next carry.
inline constexpr int MinLinesPerPage = 5;

// Lays the months out on pages of linesPerPage lines (at least MinLinesPerPage).
// Every month opens with 前月より繰越 and closes with 月計 and 次月繰越; a page that
// ends inside a month ends with 次頁へ繰越 and the next opens with 前頁より繰越.
// entryLines(row) is how many lines an entry takes (its description wrapped);
// an entry taller than a page is split over pages, never cut. balances are the
// running balances of LedgerSums (balances[row - 1] for a row).
QList<PassbookPage> passbookPages(const QList<MonthSum> &months, const QList<qint32> &balances,
                                  int linesPerPage, const std::function<int(int row)> &entryLines);

// One 費目's sums in a month, the amounts as written (as 月計 adds them).
struct CategoryTotal {
    QString category; // empty for 未分類
    DecimalSum payments;
    DecimalSum deposits;
};

// The 費目 totals of a month's rows: biggest first (payments and deposits
// together), ties in the order the 費目 first appear, 未分類 last.
QList<CategoryTotal> monthCategoryTotals(const LedgerTable &table, const MonthSum &month);

// The same pages with a block of 費目 totals after each month's 次月繰越:
// categoryTotals[m] for months[m] (none, or an empty list, for no block). The
// block is a heading line and a line per 費目; it stays on one page when it
// fits on one (moving to the next page whole when this one has no room),
// and a taller block goes on over pages, its heading repeated on each.
QList<PassbookPage> passbookPages(const QList<MonthSum> &months, const QList<qint32> &balances,
                                  int linesPerPage, const std::function<int(int row)> &entryLines,
                                  const QList<QList<CategoryTotal>> &categoryTotals);

} // namespace pokori
