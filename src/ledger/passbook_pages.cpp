#include "ledger/passbook_pages.h"

#include "ledger/categories.h"
#include "ledger/ledger_table.h"

#include <QHash>

#include <algorithm>

namespace pokori {

namespace {

class PageBuilder {
public:
    explicit PageBuilder(int linesPerPage) : m_lines(std::max(linesPerPage, MinLinesPerPage)) {}

    int free() const { return m_lines - m_used; }
    int lines() const { return m_lines; }
    bool pageEmpty() const { return m_used == 0; }

    void add(const PageLine &line)
    {
        m_page.lines.append(line);
        m_used += line.lineCount;
    }

    void endPage()
    {
        if (!m_page.lines.isEmpty())
            m_pages.append(m_page);
        m_page = {};
        m_used = 0;
    }

    // A page break inside a month: the balance goes over with the two carry lines.
    void breakInsideMonth(int month, qint32 balance)
    {
        add(carry(PageLineKind::PageCarriedOut, month, balance));
        endPage();
        add(carry(PageLineKind::PageBroughtIn, month, balance));
    }

    // Lines an entry may take on a page that opens with 前頁より繰越 and keeps
    // one line for 次頁へ繰越.
    int entryRoomOnFreshPage() const { return m_lines - 2; }

    static PageLine carry(PageLineKind kind, int month, qint32 balance)
    {
        PageLine line;
        line.kind = kind;
        line.month = month;
        line.balance = balance;
        return line;
    }

    QList<PassbookPage> take()
    {
        endPage();
        return std::move(m_pages);
    }

private:
    const int m_lines;
    int m_used = 0;
    PassbookPage m_page;
    QList<PassbookPage> m_pages;
};

} // namespace

namespace {

void addCategoryBlock(PageBuilder &pages, int month, const QList<CategoryTotal> &totals)
{
    PageLine heading;
    heading.kind = PageLineKind::CategoryHeading;
    heading.month = month;
    const int block = 1 + int(totals.size());
    // A block that fits a page is never split: one that does not fit here
    // starts on the next page. A taller one starts here while its heading
    // and a line still fit.
    if (!pages.pageEmpty() && pages.free() < block && (block <= pages.lines() || pages.free() < 2))
        pages.endPage();
    pages.add(heading);
    for (const CategoryTotal &total : totals) {
        if (pages.free() < 1) {
            pages.endPage();
            pages.add(heading);
        }
        PageLine line;
        line.kind = PageLineKind::CategoryTotal;
        line.month = month;
        line.category = total.category;
        line.payments = total.payments;
        line.deposits = total.deposits;
        pages.add(line);
    }
}

} // namespace

QList<CategoryTotal> monthCategoryTotals(const LedgerTable &table, const MonthSum &month)
{
    QList<CategoryTotal> totals;
    QHash<QString, qsizetype> index;
    CategoryTotal unsorted;
    bool anyUnsorted = false;
    for (int row = month.firstRow; row <= month.lastRow && row < table.Rows(); ++row) {
        const RowSums sums =
            rowSums(table.TextMatrix(row, ColPayment), table.TextMatrix(row, ColDeposit));
        const QStringView name = categoryOf(table.TextMatrix(row, ColDetail));
        CategoryTotal *total = &unsorted;
        if (name.isEmpty()) {
            anyUnsorted = true;
        } else {
            const QString key = name.toString();
            auto it = index.constFind(key);
            if (it == index.cend()) {
                it = index.insert(key, totals.size());
                totals.append({key, {}, {}});
            }
            total = &totals[*it];
        }
        total->payments += sums.payments;
        total->deposits += sums.deposits;
    }
    std::stable_sort(
        totals.begin(), totals.end(), [](const CategoryTotal &a, const CategoryTotal &b) {
            return (a.payments + a.deposits).toDouble() > (b.payments + b.deposits).toDouble();
        });
    if (anyUnsorted)
        totals.append(unsorted);
    return totals;
}

QList<PassbookPage> passbookPages(const QList<MonthSum> &months, const QList<qint32> &balances,
                                  int linesPerPage, const std::function<int(int row)> &entryLines)
{
    return passbookPages(months, balances, linesPerPage, entryLines, {});
}

QList<PassbookPage> passbookPages(const QList<MonthSum> &months, const QList<qint32> &balances,
                                  int linesPerPage, const std::function<int(int row)> &entryLines,
                                  const QList<QList<CategoryTotal>> &categoryTotals)
{
    PageBuilder pages(linesPerPage);
    for (int m = 0; m < months.size(); ++m) {
        const MonthSum &month = months[m];
        // A month starts where its opening line, a first entry line and a
        // carry line still fit; otherwise on the next page.
        if (!pages.pageEmpty() && pages.free() < 3)
            pages.endPage();
        pages.add(PageBuilder::carry(PageLineKind::MonthBroughtIn, m, month.broughtIn));

        qint32 balance = month.broughtIn; // after the last entry begun on this page
        for (int row = month.firstRow; row <= month.lastRow; ++row) {
            const int total = std::max(1, entryLines(row));
            int done = 0;
            while (done < total) {
                const int left = total - done;
                const int room = pages.free() - 1; // one line stays for 次頁へ繰越
                // An entry that fits a fresh page is moved there whole rather
                // than split; only a taller one is split.
                if (left > room &&
                    (room <= 0 || (done == 0 && left <= pages.entryRoomOnFreshPage()))) {
                    pages.breakInsideMonth(m, balance);
                    continue;
                }
                PageLine line;
                line.kind = PageLineKind::Entry;
                line.month = m;
                line.row = row;
                line.firstTextLine = done;
                line.lineCount = std::min(left, room);
                line.balance = balances.value(row - 1);
                pages.add(line);
                if (done == 0)
                    balance = line.balance;
                done += line.lineCount;
            }
        }

        // 月計 and 次月繰越 stay together.
        if (pages.free() < 2)
            pages.breakInsideMonth(m, balance);
        PageLine total;
        total.kind = PageLineKind::MonthTotal;
        total.month = m;
        total.deposits = month.deposits;
        total.payments = month.payments;
        pages.add(total);
        pages.add(PageBuilder::carry(PageLineKind::MonthCarriedOut, m, month.carriedOut));
        if (m < categoryTotals.size() && !categoryTotals[m].isEmpty())
            addCategoryBlock(pages, m, categoryTotals[m]);
    }
    return pages.take();
}

} // namespace pokori
