/*
 * Tests how ledger months are laid out on passbook pages with a fixed number of lines. Each layout
 * test fills a table, takes months and balances from computeMonthSums, and hands them to
 * passbookPages with a callback that tells how many lines an entry needs. Most results are
 * compared as text, one string per page, made by describe(). The totals by 費目 are checked first on
 * their own and then as blocks that follow each month. Table rows count from 1, while balances,
 * months and totals are lists that count from 0.
 */
#include "ledger/ledger_table.h"
#include "ledger/month_sums.h"
#include "ledger/passbook_pages.h"
#include "ledger_rows.h"

#include <QtTest>

using namespace pokori;
using namespace Qt::StringLiterals;

namespace {

// A page as "前月より繰越 0 | r1 | r2 | 月計 350/1000 | 次月繰越 650": entries as
// their table row, with [first+count] of their wrapped lines when they take
// more than one or go on from the previous page; 月計 as payments/deposits.
QString describe(const PassbookPage &page)
{
    QStringList parts;
    for (const PageLine &line : page.lines) {
        switch (line.kind) {
        case PageLineKind::MonthBroughtIn:
            parts.append(u"前月より繰越 %1"_s.arg(line.balance));
            break;
        case PageLineKind::Entry:
            // The last piece of a split entry can be a single line, so the line count alone would
            // show it as a whole entry. continued() keeps it apart, as in r1[6+1].
            if (line.lineCount > 1 || line.continued())
                parts.append(
                    u"r%1[%2+%3]"_s.arg(line.row).arg(line.firstTextLine).arg(line.lineCount));
            else
                parts.append(u"r%1"_s.arg(line.row));
            break;
        case PageLineKind::MonthTotal:
            parts.append(u"月計 %1/%2"_s.arg(line.payments.plainText(), line.deposits.plainText()));
            break;
        case PageLineKind::MonthCarriedOut:
            parts.append(u"次月繰越 %1"_s.arg(line.balance));
            break;
        case PageLineKind::PageCarriedOut:
            parts.append(u"次頁へ繰越 %1"_s.arg(line.balance));
            break;
        case PageLineKind::PageBroughtIn:
            parts.append(u"前頁より繰越 %1"_s.arg(line.balance));
            break;
        case PageLineKind::CategoryHeading:
            // The number is the position in the month list, counted from 0, not the calendar
            // month.
            parts.append(u"費目別 m%1"_s.arg(line.month));
            break;
        case PageLineKind::CategoryTotal:
            // An empty category is how rows without a 費目 are marked; the word 未分類 is put in only
            // for the text compared here.
            parts.append(u"%1 %2/%3"_s.arg(line.category.isEmpty() ? u"未分類"_s : line.category,
                                           line.payments.plainText(), line.deposits.plainText()));
            break;
        }
    }
    return parts.join(u" | "_s);
}

} // namespace

class TestPassbookPages : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void pages_data();
    void pages();
    void everyPageWithinItsLines();
    void categoryTotals_data();
    void categoryTotals();
    void categoryBlock_data();
    void categoryBlock();
};

void TestPassbookPages::pages_data()
{
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QList<int>>("entryLines"); // per row; 1 where not given
    QTest::addColumn<int>("linesPerPage");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("empty ledger, no page") << QStringList{} << QList<int>{} << 10 << QStringList{};
    QTest::newRow("one entry") << QStringList{u"2026/04/01 - 1000"_s} << QList<int>{} << 10
                               << QStringList{
                                      u"前月より繰越 0 | r1 | 月計 0/1000 | 次月繰越 1000"_s};
    // A page that breaks inside a month gives up its last line to the carry: 1 brought in + 3
    // entries + 1 carried = 5. The next page opens by repeating the 300.
    QTest::newRow("month across a page break")
        << QStringList{u"2026/04/01 - 100"_s, u"2026/04/02 - 100"_s, u"2026/04/03 - 100"_s,
                       u"2026/04/04 50 -"_s}
        << QList<int>{} << 5
        << QStringList{u"前月より繰越 0 | r1 | r2 | r3 | 次頁へ繰越 300"_s,
                       u"前頁より繰越 300 | r4 | 月計 50/300 | 次月繰越 250"_s};
    // One line is left after r3, but 月計 and 次月繰越 need two and are not parted. Both move on, and
    // the free line takes the page carry.
    QTest::newRow("月計 and 次月繰越 go over together")
        << QStringList{u"2026/04/01 - 100"_s, u"2026/04/02 - 100"_s, u"2026/04/03 - 100"_s}
        << QList<int>{} << 5
        << QStringList{u"前月より繰越 0 | r1 | r2 | r3 | 次頁へ繰越 300"_s,
                       u"前頁より繰越 300 | 月計 0/300 | 次月繰越 300"_s};
    QTest::newRow("months go on on the same page; empty months skipped; year boundary")
        << QStringList{u"2025/11/01 - 1000"_s, u"2025/11/20 200 -"_s, u"2026/01/03 300 -"_s}
        << QList<int>{} << 12
        << QStringList{u"前月より繰越 0 | r1 | r2 | 月計 200/1000 | 次月繰越 800 | "
                       u"前月より繰越 800 | r3 | 月計 300/0 | 次月繰越 500"_s};
    // The first month uses 6 of 8 lines. The 2 left would take 前月より繰越 and r4 but not the carry
    // that a break after them needs, so the month starts on the next page. No page carry is
    // written, because 次月繰越 and 前月より繰越 already hand on the 900.
    QTest::newRow("era boundary, next month opens the next page")
        << QStringList{u"2019/04/28 - 500"_s, u"2019/04/29 - 500"_s, u"2019/04/30 100 -"_s,
                       u"2019/05/01 40 -"_s}
        << QList<int>{} << 8
        << QStringList{u"前月より繰越 0 | r1 | r2 | r3 | 月計 100/1000 | 次月繰越 900"_s,
                       u"前月より繰越 900 | r4 | 月計 40/0 | 次月繰越 860"_s};
    // After two lines, 4 of 6 are free, but one is kept for the carry, so an entry of 4 lines does
    // not fit. A fresh page offers 6 - 2 = 4, just enough, and the entry is moved without being
    // split.
    QTest::newRow("a wrapped entry that fits a fresh page moves there whole")
        << QStringList{u"2026/04/01 - 100"_s, u"2026/04/02 30 -"_s} << QList<int>{1, 4} << 6
        << QStringList{u"前月より繰越 0 | r1 | 次頁へ繰越 100"_s,
                       u"前頁より繰越 100 | r2[0+4] | 次頁へ繰越 70"_s,
                       u"前頁より繰越 70 | 月計 30/100 | 次月繰越 70"_s};
    // Between its two carry lines a page of 5 has room for 3, so 7 lines are split 3 + 3 + 1. The
    // entry's amount is in the balance from its first piece on, which is why each carry says 100.
    QTest::newRow("an entry taller than a page is split, never cut")
        << QStringList{u"2026/04/01 - 100"_s} << QList<int>{7} << 5
        << QStringList{u"前月より繰越 0 | r1[0+3] | 次頁へ繰越 100"_s,
                       u"前頁より繰越 100 | r1[3+3] | 次頁へ繰越 100"_s,
                       u"前頁より繰越 100 | r1[6+1] | 月計 0/100 | 次月繰越 100"_s};
    // abc counts as a payment of 0. In row 3 the deposit x is no number, so the payment of 200
    // stands and the carry is 1000 - 200 = 800.
    QTest::newRow("non-numeric amounts carry as the balance counts them")
        << QStringList{u"2026/04/01 - 1000"_s, u"2026/04/02 abc -"_s, u"2026/04/03 200 x"_s,
                       u"2026/04/04 100 -"_s}
        << QList<int>{} << 5
        << QStringList{u"前月より繰越 0 | r1 | r2 | r3 | 次頁へ繰越 800"_s,
                       u"前頁より繰越 800 | r4 | 月計 300/1000 | 次月繰越 700"_s};
    // A page of 1 line could not hold even the carries, so the request is raised to the least
    // size; the full first page here has 5 lines.
    QTest::newRow("fewer lines than the least page count as the least")
        << QStringList{u"2026/04/01 - 1"_s, u"2026/04/02 - 1"_s, u"2026/04/03 - 1"_s,
                       u"2026/04/04 - 1"_s}
        << QList<int>{} << 1
        << QStringList{u"前月より繰越 0 | r1 | r2 | r3 | 次頁へ繰越 3"_s,
                       u"前頁より繰越 3 | r4 | 月計 0/4 | 次月繰越 4"_s};
}

void TestPassbookPages::pages()
{
    QFETCH(QStringList, rows);
    QFETCH(QList<int>, entryLines);
    QFETCH(int, linesPerPage);
    QFETCH(QStringList, expected);

    LedgerTable table;
    fillLedger(table, rows);
    const auto sums = computeMonthSums(table);
    QVERIFY(sums);
    // Row r finds its height at index r - 1, and rows beyond the end of the list get the default
    // of one line.
    const auto pages = passbookPages(sums->months, sums->balances, linesPerPage,
                                     [&](int row) { return entryLines.value(row - 1, 1); });
    QStringList got;
    for (const PassbookPage &page : pages)
        got.append(describe(page));
    QCOMPARE(got, expected);
}

// A long ledger with entries of varied heights: no page overflows, every entry
// line appears once in order, and each page's carry lines agree.
void TestPassbookPages::everyPageWithinItsLines()
{
    LedgerTable table;
    QStringList rows;
    // Makes ten months of 20 entries each: i = 45 falls on 2026/03/06, with a payment of 45.
    for (int i = 0; i < 200; ++i)
        rows.append(u"2026/%1/%2 %3 -"_s.arg(1 + i / 20, 2, 10, QLatin1Char('0'))
                        .arg(1 + i % 20, 2, 10, QLatin1Char('0'))
                        .arg(i));
    fillLedger(table, rows);
    const auto sums = computeMonthSums(table);
    QVERIFY(sums);
    // Heights run from 1 to 4 lines, so breaks fall at varying places. On a page of 9 lines the
    // two carries leave 7, enough for the tallest entry.
    const auto heightOf = [](int row) { return 1 + row % 4; };
    const int linesPerPage = 9;
    const auto pages = passbookPages(sums->months, sums->balances, linesPerPage, heightOf);

    // The entry line expected next, kept across pages. A line that is lost, repeated or out of
    // order fails the comparison at the next entry line.
    int nextRow = 1, nextLine = 0;
    // Set only while the page before ended with a carry. A page that ended with a closed month
    // leaves it empty, and the first line of the next page is then not checked.
    std::optional<qint32> carried;
    for (const PassbookPage &page : pages) {
        int used = 0;
        for (const PageLine &line : page.lines)
            used += line.lineCount;
        QVERIFY(used <= linesPerPage);
        if (carried) {
            QCOMPARE(page.lines.first().kind, PageLineKind::PageBroughtIn);
            QCOMPARE(page.lines.first().balance, *carried);
        }
        carried.reset();
        if (page.lines.last().kind == PageLineKind::PageCarriedOut)
            carried = page.lines.last().balance;
        for (const PageLine &line : page.lines) {
            if (line.kind != PageLineKind::Entry)
                continue;
            QCOMPARE(line.row, nextRow);
            QCOMPARE(line.firstTextLine, nextLine);
            nextLine += line.lineCount;
            // The row moves on only when the pieces seen so far add up to the entry's full height.
            if (nextLine == heightOf(line.row)) {
                ++nextRow;
                nextLine = 0;
            }
        }
    }
    // 201 is one past the last row, so all 200 entries were seen to their last line; without this,
    // entries missing at the end would go unnoticed.
    QCOMPARE(nextRow, 201);
}

namespace {

// Rows as "date payment deposit 内訳" ("-" for an empty amount).
void fillWithDetails(LedgerTable &table, const QStringList &rows)
{
    QStringList amounts;
    QStringList details;
    for (const QString &row : rows) {
        // The first three words make the row for fillLedger, and the rest is joined again with
        // blanks, so a 内訳 may contain blanks itself.
        const QStringList parts = row.split(u' ');
        amounts.append(parts.mid(0, 3).join(u' '));
        details.append(parts.mid(3).join(u' '));
    }
    fillLedger(table, amounts);
    // Details are written after fillLedger has made the rows. Row 0 is the heading, so row r takes
    // detail r - 1.
    for (int r = 1; r < table.Rows(); ++r)
        table.SetTextMatrix(r, ColDetail, details.value(r - 1));
}

} // namespace

void TestPassbookPages::categoryTotals_data()
{
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<QStringList>("expected"); // "費目 payments/deposits"

    // Size is judged on deposits as well as payments: おこづかい with 1000 received comes before 本・マンガ
    // with 500 spent. The two おやつ rows add up to 120 + 80 = 200.
    QTest::newRow("biggest first, 未分類 last")
        << QStringList{u"2026/04/01 - 1000 【おこづかい】4月分"_s,
                       u"2026/04/02 120 - 【おやつ】ジュース"_s,
                       u"2026/04/03 80 - 【おやつ】あめ"_s,
                       u"2026/04/04 500 - 【本・マンガ】まんが"_s, u"2026/04/05 30 - 消しゴム"_s}
        << QStringList{u"おこづかい 0/1000"_s, u"本・マンガ 500/0"_s, u"おやつ 200/0"_s,
                       u"未分類 30/0"_s};
    // b stays ahead of a because it was met first; equal totals are not put in order by name.
    QTest::newRow("ties keep the order they first appear in")
        << QStringList{u"2026/04/01 100 - 【b】x"_s, u"2026/04/02 100 - 【a】y"_s}
        << QStringList{u"b 100/0"_s, u"a 100/0"_s};
    // Payment and deposit are summed apart and not set off against each other, so the returned
    // item leaves 300/300 and not 0/0.
    QTest::newRow("a refund in a 費目 counts on both sides")
        << QStringList{u"2026/04/01 300 - 【服】シャツ"_s, u"2026/04/02 - 300 【服】返品"_s}
        << QStringList{u"服 300/300"_s};
    QTest::newRow("sums exact as written")
        << QStringList{u"2026/04/01 0.5 - 【おやつ】あめ"_s,
                       u"2026/04/02 1,000.25 - 【おやつ】ケーキ"_s}
        << QStringList{u"おやつ 1000.75/0"_s};
    // Empty, unclosed, eleven characters long, or with a blank inside: none of these brackets
    // names a 費目. The four rows fall into one group, 10 + 20 + 30 + 40 = 100.
    QTest::newRow("a bracket that is no 費目 is 未分類")
        << QStringList{u"2026/04/01 10 - 【】から"_s, u"2026/04/02 20 - 【とじない"_s,
                       u"2026/04/03 30 - 【名前が十一文字以上ある】x"_s,
                       u"2026/04/04 40 - 【空白 あり】x"_s}
        << QStringList{u"未分類 100/0"_s};
    QTest::newRow("only 未分類") << QStringList{u"2026/04/01 10 - ノート"_s}
                                 << QStringList{u"未分類 10/0"_s};
}

void TestPassbookPages::categoryTotals()
{
    QFETCH(QStringList, rows);
    QFETCH(QStringList, expected);
    LedgerTable table;
    fillWithDetails(table, rows);
    const auto sums = computeMonthSums(table);
    QVERIFY(sums);
    // Only the first month is totalled below, so the rows of a case must all lie in the same
    // month.
    QCOMPARE(sums->months.size(), 1);
    QStringList got;
    for (const CategoryTotal &t : monthCategoryTotals(table, sums->months.first()))
        got.append(u"%1 %2/%3"_s.arg(t.category.isEmpty() ? u"未分類"_s : t.category,
                                     t.payments.plainText(), t.deposits.plainText()));
    QCOMPARE(got, expected);
}

void TestPassbookPages::categoryBlock_data()
{
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<int>("linesPerPage");
    QTest::addColumn<QStringList>("expected");

    const QStringList twoMonths{u"2026/04/01 - 1000 【おこづかい】"_s,
                                u"2026/04/02 120 - 【おやつ】ジュース"_s,
                                u"2026/05/01 50 - 消しゴム"_s};
    // The m number leads back to the month: m0 is April and m1 is May. Together they take 8 + 6 =
    // 14 of the 20 lines.
    QTest::newRow("after each month's 次月繰越")
        << twoMonths << 20
        << QStringList{u"前月より繰越 0 | r1 | r2 | 月計 120/1000 | 次月繰越 880 | 費目別 m0 | "
                       u"おこづかい 0/1000 | おやつ 120/0 | 前月より繰越 880 | r3 | 月計 50/0 | "
                       u"次月繰越 830 | 費目別 m1 | 未分類 50/0"_s};
    // April uses 5 of 7 lines and its block needs 3, so the heading is not left behind without its
    // totals. No page carry is written before the block, since the month is already closed by
    // 次月繰越.
    QTest::newRow("a block with no room moves to the next page whole")
        << twoMonths << 7
        << QStringList{u"前月より繰越 0 | r1 | r2 | 月計 120/1000 | 次月繰越 880"_s,
                       u"費目別 m0 | おこづかい 0/1000 | おやつ 120/0 | 前月より繰越 880 | r3 | "
                       u"月計 50/0 | 次月繰越 830"_s,
                       u"費目別 m1 | 未分類 50/0"_s};
    QTest::newRow("a block that just fits stays")
        << QStringList{u"2026/04/01 - 1000 【おこづかい】"_s} << 7
        << QStringList{u"前月より繰越 0 | r1 | 月計 0/1000 | 次月繰越 1000 | 費目別 m0 | "
                       u"おこづかい 0/1000"_s};
    // The payments fall from 70 to 10, so the order by size is also c0 to c6. They add up to 280,
    // and with no deposits the balance ends at -280.
    QStringList many;
    for (int i = 0; i < 7; ++i)
        many.append(u"2026/04/%1 %2 - 【c%3】x"_s.arg(i + 1, 2, 10, QLatin1Char('0'))
                        .arg(70 - 10 * i)
                        .arg(i));
    // Heading and seven totals need 8 lines, more than any page of 5 offers. The block starts on a
    // fresh page and is split into 4 and 3 totals, each piece under its own heading.
    QTest::newRow("a block taller than a page goes on, its heading repeated")
        << many << 5
        << QStringList{u"前月より繰越 0 | r1 | r2 | r3 | 次頁へ繰越 -180"_s,
                       u"前頁より繰越 -180 | r4 | r5 | r6 | 次頁へ繰越 -270"_s,
                       u"前頁より繰越 -270 | r7 | 月計 280/0 | 次月繰越 -280"_s,
                       u"費目別 m0 | c0 70/0 | c1 60/0 | c2 50/0 | c3 40/0"_s,
                       u"費目別 m0 | c4 30/0 | c5 20/0 | c6 10/0"_s};
}

void TestPassbookPages::categoryBlock()
{
    QFETCH(QStringList, rows);
    QFETCH(int, linesPerPage);
    QFETCH(QStringList, expected);
    LedgerTable table;
    fillWithDetails(table, rows);
    const auto sums = computeMonthSums(table);
    QVERIFY(sums);
    // The totals have to stand in the order of the months, one list for each, because
    // passbookPages gets no other link between the two.
    QList<QList<CategoryTotal>> totals;
    for (const MonthSum &m : sums->months)
        totals.append(monthCategoryTotals(table, m));
    const auto lines = [](int) { return 1; };
    const auto pages = passbookPages(sums->months, sums->balances, linesPerPage, lines, totals);
    QStringList got;
    for (const PassbookPage &page : pages) {
        int used = 0;
        for (const PageLine &line : page.lines)
            used += line.lineCount;
        // The layout raises a small request to MinLinesPerPage, so the limit checked has to be
        // raised in the same way.
        QVERIFY(used <= std::max(linesPerPage, MinLinesPerPage));
        got.append(describe(page));
    }
    QCOMPARE(got, expected);
    // Without the totals the pages are those of the plain layout.
    QStringList plain, without;
    // The first call leaves the totals out and the second passes an empty list; both have to give
    // the same pages.
    for (const PassbookPage &page :
         passbookPages(sums->months, sums->balances, linesPerPage, lines))
        plain.append(describe(page));
    for (const PassbookPage &page :
         passbookPages(sums->months, sums->balances, linesPerPage, lines, {}))
        without.append(describe(page));
    QCOMPARE(without, plain);
}

QTEST_APPLESS_MAIN(TestPassbookPages)
#include "tst_passbook_pages.moc"
