#include "ledger/passbook_pages.h"

#include <algorithm>

namespace pokori {

namespace {

class PageBuilder {
public:
    explicit PageBuilder(int linesPerPage) : m_lines(std::max(linesPerPage, MinLinesPerPage)) {}

    int free() const { return m_lines - m_used; }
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

QList<PassbookPage> passbookPages(const QList<MonthSum> &months, const QList<qint32> &balances,
                                  int linesPerPage, const std::function<int(int row)> &entryLines)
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
    }
    return pages.take();
}

} // namespace pokori
