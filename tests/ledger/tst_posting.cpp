/*
 * Checks posting, removing and replacing ledger entries by comparing rows and running balances
 * with texts worked out by hand, or with a second table changed one entry at a time. A test fills
 * a table, makes the change, then reads back the EditResult and the cells. Row 0 holds the
 * headings and entries start at row 1, whereas the lists from rows() start at the first entry.
 * Tables are local to their test, so no state passes from one test to the next.
 */
#include "ledger/ledger_table.h"
#include "ledger/posting.h"

#include "ledger_samples.h"

#include <QSignalSpy>
#include <QtTest>

using namespace pokori;
using namespace Qt::StringLiterals;

using Rows = QList<QStringList>;
using samples::entry;
using samples::SetUpTable;

namespace {

QStringList column(const Rows &rows, int col)
{
    QStringList out;
    for (const QStringList &r : rows)
        out.append(r.value(col));
    return out;
}

} // namespace

// Qt Test pairs a test slot by name with the slot ending in _data, which runs first and supplies
// its rows, so the two must be renamed together. A failing QCOMPARE returns from the slot at once,
// skipping the checks after it.
class TestPosting : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void insertionPlace_data();
    void insertionPlace();
    void postedRowKeepsTextsAsTyped();
    void postingIntoEmptyTable_data();
    void postingIntoEmptyTable();
    void postingRewritesLoadedBalances();
    void fullLedgerIsRefused();
    void overflowLeavesTableUnchanged();
    void removeEntryRowRecomputes();
    void blockRemovalEqualsRepeatedRemoval_data();
    void blockRemovalEqualsRepeatedRemoval();
    void replaceMovesEntryToItsDate();
    void replaceOnlyEntry();
    void postEntriesEqualsPostingOneByOne_data();
    void postEntriesEqualsPostingOneByOne();
    void postEntriesRefusalsLeaveTable();
    void selectAllData();
    void dateText_data();
    void dateText();
};

// The new row goes directly above the first row with a later date, or at the end if there is none.
// For 2003/08/15 against 08/01, 08/15 and 08/20 the first later row is row 3, so the entry takes
// row 3 and 08/20 moves to row 4.
void TestPosting::insertionPlace_data()
{
    QTest::addColumn<QStringList>("dates");
    QTest::addColumn<QString>("newDate");
    QTest::addColumn<int>("expectedRow");

    const QStringList sorted{u"2003/08/01"_s, u"2003/08/15"_s, u"2003/08/20"_s};
    QTest::newRow("same date goes after it") << sorted << u"2003/08/15"_s << 3;
    QTest::newRow("before every row") << sorted << u"2003/07/31"_s << 1;
    QTest::newRow("after every row") << sorted << u"2003/09/01"_s << 4;
    QTest::newRow("same as first") << sorted << u"2003/08/01"_s << 2;
    QTest::newRow("same as last") << sorted << u"2003/08/20"_s << 4;
    QTest::newRow("just before the last row") << sorted << u"2003/08/19"_s << 3;
    QTest::newRow("into an empty ledger") << QStringList{} << u"2003/08/19"_s << 1;
    QTest::newRow("one row, before it") << QStringList{u"2003/08/20"_s} << u"2003/08/19"_s << 1;
    // 2003/09/01 in row 1 is already later than 2003/08/15, so the entry goes above it although
    // the earlier 2003/08/01 stands further down.
    QTest::newRow("unsorted table: before first later row")
        << QStringList{u"2003/09/01"_s, u"2003/08/01"_s} << u"2003/08/15"_s << 1;
    QTest::newRow("several rows of one day: after the last of them")
        << QStringList{u"2003/08/15"_s, u"2003/08/15"_s, u"2003/08/15"_s} << u"2003/08/15"_s << 4;
    QTest::newRow("text that is no date compares as text")
        << QStringList{u"2003/08/01"_s, u"日付"_s} << u"2003/09/01"_s << 2;
}

void TestPosting::insertionPlace()
{
    QFETCH(QStringList, dates);
    QFETCH(QString, newDate);
    QFETCH(int, expectedRow);
    SetUpTable w;
    // setRows() adds to the rows already there: the count below expects one row for each date, the
    // headings and the new entry.
    for (const QString &d : dates)
        w.setRows({{d, u"1"_s, u""_s, u"old"_s, u""_s}});
    QCOMPARE(PostEntry(w.table(), entry(newDate, false, u"5"_s, u"new"_s)), EditResult::Done);
    QCOMPARE(w.table().Rows(), dates.size() + 2);
    QCOMPARE(w.table().TextMatrix(expectedRow, ColDetail), u"new"_s);
    QCOMPARE(w.table().TextMatrix(expectedRow, ColDate), newDate);
}

// Amount and detail cells keep blanks, commas and decimals as typed, while the balance comes from
// the parsed amount and is written as a whole number.
void TestPosting::postedRowKeepsTextsAsTyped()
{
    SetUpTable w;
    QCOMPARE(PostEntry(w.table(), entry(u"2004/04/01"_s, false, u" 1,500"_s, u" "_s)),
             EditResult::Done);
    QCOMPARE(w.rows().at(0),
             (QStringList{u"2004/04/01"_s, u" 1,500"_s, u""_s, u" "_s, u"-1500"_s}));
    // -1500 plus 12.50 is -1487.5, and the expected balance is -1488; the deposit cell still reads
    // 12.50.
    QCOMPARE(PostEntry(w.table(), entry(u"2004/04/02"_s, true, u"12.50"_s, u"お年玉"_s)),
             EditResult::Done);
    QCOMPARE(w.rows().at(1),
             (QStringList{u"2004/04/02"_s, u""_s, u"12.50"_s, u"お年玉"_s, u"-1488"_s}));
}

void TestPosting::postingIntoEmptyTable_data()
{
    QTest::addColumn<bool>("income");
    QTest::addColumn<QString>("amount");
    QTest::addColumn<QString>("balance");
    QTest::newRow("deposit 1200") << true << u"1200"_s << u"1200"_s;
    QTest::newRow("payment 250") << false << u"250"_s << u"-250"_s;
}

void TestPosting::postingIntoEmptyTable()
{
    QFETCH(bool, income);
    QFETCH(QString, amount);
    QFETCH(QString, balance);
    SetUpTable w;
    PostEntry(w.table(), entry(u"2004/04/01"_s, income, amount, u"x"_s));
    QCOMPARE(w.table().Rows(), 2);
    QCOMPARE(w.table().TextMatrix(1, income ? ColDeposit : ColPayment), amount);
    QCOMPARE(w.table().TextMatrix(1, income ? ColPayment : ColDeposit), QString());
    QCOMPARE(w.table().TextMatrix(1, ColBalance), balance);
}

void TestPosting::postingRewritesLoadedBalances()
{
    // As a file brings them: balances that disagree with the amounts.
    SetUpTable w;
    w.setRows({{u"2004/04/01"_s, u""_s, u"1000"_s, u"a"_s, u"7"_s},
               {u"2004/04/03"_s, u"350"_s, u""_s, u"b"_s, u"8"_s},
               {u"2004/04/10"_s, u"120"_s, u""_s, u"c"_s, u"9"_s}});
    // The entry lands in row 2, yet the balance in row 1 must change too, from 7 to 1000. Balances
    // are worked out from the amounts down the table: 1000, 1000 + 100 = 1100, 1100 - 350 = 750,
    // 750 - 120 = 630.
    PostEntry(w.table(), entry(u"2004/04/02"_s, true, u"100"_s, u"d"_s));
    QCOMPARE(column(w.rows(), ColBalance), (QStringList{u"1000"_s, u"1100"_s, u"750"_s, u"630"_s}));
}

void TestPosting::fullLedgerIsRefused()
{
    LedgerTable t;
    QList<std::array<QString, 5>> rows(MaxDataRows,
                                       {u"2004/04/01"_s, u"1"_s, QString(), u"x"_s, QString()});
    t.appendRows(rows);
    // Created after the filling, so it counts only what PostEntry() does. No signal may come: a
    // refusal has to happen before a row goes in, not by inserting it and taking it back.
    QSignalSpy inserted(&t, &LedgerTable::rowsAboutToBeInserted);
    QCOMPARE(PostEntry(t, entry(u"2004/04/01"_s, false, u"1"_s, u"y"_s)), EditResult::LedgerFull);
    QCOMPARE(t.Rows(), MaxDataRows + 1);
    QCOMPARE(inserted.size(), 0);
    // One row fewer and it goes in.
    t.RemoveItem(1);
    QCOMPARE(PostEntry(t, entry(u"2004/04/01"_s, false, u"1"_s, u"y"_s)), EditResult::Done);
    QCOMPARE(t.Rows(), MaxDataRows + 1);
}

// The running sums count, not just the last balance. 2147483000 + 1000 is 2147484000, over the
// limit of 2147483647, although the payment on the next row would bring the balance back to 1000.
void TestPosting::overflowLeavesTableUnchanged()
{
    SetUpTable w;
    const Rows before{{u"2004/04/01"_s, u""_s, u"2147483000"_s, u"a"_s, u"2147483000"_s},
                      {u"2004/04/05"_s, u"2147483000"_s, u""_s, u"b"_s, u"0"_s}};
    w.setRows(before);
    // The new deposit would push the deposit sum past 2^31 - 1 on row 2.
    QCOMPARE(PostEntry(w.table(), entry(u"2004/04/02"_s, true, u"1000"_s, u"c"_s)),
             EditResult::AmountsTooLarge);
    QCOMPARE(w.rows(), before);
    // Removing the payment leaves a balance that still fits: allowed.
    QCOMPARE(RemoveEntryRow(w.table(), 2), EditResult::Done);

    // Removing the -100 deposit would carry the deposit sum past 2^31 - 1.
    SetUpTable v;
    // The first row sits exactly at the limit, and the -100 makes room for the 100 below it.
    // Without row 2 the sum would be 2147483647 + 100 = 2147483747.
    const Rows edge{{u"2004/04/01"_s, u""_s, u"2147483647"_s, u"a"_s, u"2147483647"_s},
                    {u"2004/04/02"_s, u""_s, u"-100"_s, u"b"_s, u"2147483547"_s},
                    {u"2004/04/03"_s, u""_s, u"100"_s, u"c"_s, u"2147483647"_s}};
    v.setRows(edge);
    QCOMPARE(RemoveEntryRow(v.table(), 2), EditResult::AmountsTooLarge);
    QCOMPARE(v.rows(), edge);
    // The block is judged by what is left once all of it is gone, a lone deposit of 100, so it
    // goes through although row 2 could not be removed by itself.
    QCOMPARE(removeEntryRows(v.table(), 1, 2), EditResult::Done);
    QCOMPARE(v.rows(), (Rows{{u"2004/04/03"_s, u""_s, u"100"_s, u"c"_s, u"100"_s}}));
    // A correction that would overflow changes nothing either.
    SetUpTable c;
    c.setRows(edge);
    // A deposit of 1 in place of -100 takes the sum to 2147483648 on row 2, one too many. The old
    // entry must still be in its place after the refusal.
    QCOMPARE(replaceEntry(c.table(), 2, entry(u"2004/04/02"_s, true, u"1"_s, u"b"_s)),
             EditResult::AmountsTooLarge);
    QCOMPARE(c.rows(), edge);
}

void TestPosting::removeEntryRowRecomputes()
{
    SetUpTable w;
    w.setRows({{u"2004/04/01"_s, u""_s, u"500"_s, u"a"_s, u""_s},
               {u"2004/04/02"_s, u"300"_s, u""_s, u"b"_s, u""_s},
               {u"2004/04/03"_s, u"200"_s, u""_s, u"c"_s, u""_s},
               {u"2004/04/04"_s, u"50"_s, u""_s, u"d"_s, u""_s}});
    QCOMPARE(RemoveEntryRow(w.table(), 2), EditResult::Done);
    QCOMPARE(column(w.rows(), ColDetail), (QStringList{u"a"_s, u"c"_s, u"d"_s}));
    QCOMPARE(column(w.rows(), ColBalance), (QStringList{u"500"_s, u"300"_s, u"250"_s}));
    // Rows below a removed one move up, so removing row 1 three times takes out a, c and d in turn
    // and must leave the headings.
    QCOMPARE(RemoveEntryRow(w.table(), 1), EditResult::Done);
    QCOMPARE(RemoveEntryRow(w.table(), 1), EditResult::Done);
    QCOMPARE(RemoveEntryRow(w.table(), 1), EditResult::Done);
    QCOMPARE(w.table().Rows(), 1);
    QCOMPARE(w.table().TextMatrix(0, ColDate), u"日付"_s);
}

void TestPosting::blockRemovalEqualsRepeatedRemoval_data()
{
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("last");
    QTest::newRow("one row") << 3 << 3;
    QTest::newRow("middle block") << 2 << 4;
    QTest::newRow("top block") << 1 << 2;
    QTest::newRow("bottom block") << 4 << 6;
    QTest::newRow("every row") << 1 << 6;
}

// RemoveEntryRow() is the yardstick for removeEntryRows(), whose first and last rows are both
// included. Half amounts and texts that are no numbers are there so that a difference in rounding
// or parsing would show in the balances.
void TestPosting::blockRemovalEqualsRepeatedRemoval()
{
    QFETCH(int, first);
    QFETCH(int, last);
    const Rows rows{{u"2004/04/01"_s, u""_s, u"1000.5"_s, u"a"_s, u"s"_s},
                    {u"2004/04/02"_s, u"300.5"_s, u""_s, u"b"_s, u"s"_s},
                    {u"2004/04/03"_s, u"0.5"_s, u""_s, u"c"_s, u"s"_s},
                    {u"2004/04/04"_s, u""_s, u"2.5"_s, u"d"_s, u"s"_s},
                    {u"2004/04/05"_s, u"abc"_s, u"x"_s, u"e"_s, u"s"_s},
                    {u"2004/04/06"_s, u"1.5"_s, u""_s, u"f"_s, u"s"_s}};
    SetUpTable one, block;
    one.setRows(rows);
    block.setRows(rows);
    // Removes at first each time, not at i, because the next row of the block has moved up into
    // that place.
    for (int i = first; i <= last; ++i)
        QCOMPARE(RemoveEntryRow(one.table(), first), EditResult::Done);
    QCOMPARE(removeEntryRows(block.table(), first, last), EditResult::Done);
    QCOMPARE(block.rows(), one.rows());
    QCOMPARE(block.table().Rows(), rows.size() - (last - first + 1) + 1);
}

// Correcting a date places the entry anew: 2004/04/05 falls between b and c, so a moves from row 1
// to row 2. The balances follow the new order: -350, -350 + 1000 = 650, 650 - 120 = 530.
void TestPosting::replaceMovesEntryToItsDate()
{
    SetUpTable w;
    w.setRows({{u"2004/04/01"_s, u""_s, u"1000"_s, u"a"_s, u""_s},
               {u"2004/04/03"_s, u"350"_s, u""_s, u"b"_s, u""_s},
               {u"2004/04/10"_s, u"120"_s, u""_s, u"c"_s, u""_s}});
    QCOMPARE(replaceEntry(w.table(), 1, entry(u"2004/04/05"_s, true, u"1000"_s, u"a"_s)),
             EditResult::Done);
    QCOMPARE(column(w.rows(), ColDetail), (QStringList{u"b"_s, u"a"_s, u"c"_s}));
    QCOMPARE(column(w.rows(), ColBalance), (QStringList{u"-350"_s, u"650"_s, u"530"_s}));
}

void TestPosting::replaceOnlyEntry()
{
    SetUpTable w;
    w.setRows({{u"2004/04/01"_s, u"1"_s, u""_s, u"a"_s, u""_s}});
    QCOMPARE(replaceEntry(w.table(), 1, entry(u"2004/05/01"_s, true, u"9"_s, u"b"_s)),
             EditResult::Done);
    QCOMPARE(w.rows(), (Rows{{u"2004/05/01"_s, u""_s, u"9"_s, u"b"_s, u"9"_s}}));
}

// firstChanged is the topmost row that takes a new entry. In the second case 2003/08/01 follows
// the table's own row of that day and lands in row 2, while the two of 2003/08/15 go further down.
void TestPosting::postEntriesEqualsPostingOneByOne_data()
{
    QTest::addColumn<Rows>("table");
    QTest::addColumn<QStringList>("dates"); // of the entries, in the order given
    QTest::addColumn<int>("firstChanged");
    const Rows ordered{{u"2003/08/01"_s, u"100"_s, u""_s, u"a"_s, u"-100"_s},
                       {u"2003/08/15"_s, u""_s, u"900"_s, u"b"_s, u"800"_s},
                       {u"2003/08/15"_s, u"50"_s, u""_s, u"c"_s, u"750"_s},
                       {u"2003/08/20"_s, u"1.5"_s, u""_s, u"d"_s, u"748"_s}};
    QTest::newRow("empty table, dates unordered")
        << Rows{} << QStringList{u"2003/08/20"_s, u"2003/08/01"_s, u"2003/08/20"_s} << 1;
    QTest::newRow("same dates keep the order given and follow the table's")
        << ordered << QStringList{u"2003/08/15"_s, u"2003/08/15"_s, u"2003/08/01"_s} << 2;
    QTest::newRow("all after every row")
        << ordered << QStringList{u"2003/09/02"_s, u"2003/09/01"_s} << 5;
    QTest::newRow("before every row") << ordered << QStringList{u"2003/07/01"_s} << 1;
    QTest::newRow("entries already in date order, some of one day")
        << ordered
        << QStringList{u"2003/08/10"_s, u"2003/08/15"_s, u"2003/08/15"_s, u"2003/08/30"_s} << 2;
    // Rows out of date order, as a file may hold them.
    const Rows unordered{{u"2003/09/01"_s, u"1"_s, u""_s, u"a"_s, u"x"_s},
                         {u"2003/08/01"_s, u""_s, u"2"_s, u"b"_s, u"x"_s},
                         {u"2003/10/01"_s, u"3"_s, u""_s, u"c"_s, u"x"_s},
                         {u"2003/07/01"_s, u"4"_s, u""_s, u"d"_s, u"x"_s},
                         {u"2003/12/01"_s, u"5"_s, u""_s, u"e"_s, u"x"_s}};
    QTest::newRow("unordered table")
        << unordered << QStringList{u"2003/09/15"_s, u"2003/08/15"_s, u"2003/11/01"_s,
                                    u"2003/09/01"_s, u"2004/01/01"_s, u"2003/06/30"_s}
        << 1;
    QTest::newRow("unordered table, entries after its first rows")
        << unordered << QStringList{u"2003/10/01"_s, u"2003/09/15"_s} << 3;
}

void TestPosting::postEntriesEqualsPostingOneByOne()
{
    QFETCH(Rows, table);
    QFETCH(QStringList, dates);
    QFETCH(int, firstChanged);
    QList<EntryValues> entries;
    for (int i = 0; i < dates.size(); ++i)
        entries.append(
            entry(dates.at(i), i % 2 == 1, QString::number(10 * (i + 1)), u"e%1"_s.arg(i)));
    SetUpTable one, all;
    one.setRows(table);
    all.setRows(table);
    // The sort must be stable, or entries of one day could change places and spoil the comparison.
    // Dates order correctly as text because year, month and day have fixed widths. Given 08/15,
    // 08/15, 08/01, the order becomes e2, e0, e1.
    QList<EntryValues> sorted = entries;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const EntryValues &a, const EntryValues &b) { return a.date < b.date; });
    for (const EntryValues &e : sorted)
        QCOMPARE(PostEntry(one.table(), e), EditResult::Done);
    // Starts after setRows(), so the one signal expected below stands for all new entries
    // together, even where they land in separate places.
    QSignalSpy inserted(&all.table(), &LedgerTable::rowsInserted);
    int first = 0;
    QCOMPARE(postEntries(all.table(), entries, &first), EditResult::Done);
    QCOMPARE(all.rows(), one.rows());
    QCOMPARE(first, firstChanged);
    QCOMPARE(inserted.size(), 1);
    // No entry above the first row reached moved (their balances, when the
    // table's were not computed, are).
    for (int r = 1; r < first; ++r)
        QCOMPARE(all.rows().at(r - 1).mid(0, ColBalance), table.at(r - 1).mid(0, ColBalance));
}

// A batch goes in whole or not at all. The payment of 1 would fit by itself, but the deposit after
// it takes the sum to 2147484000, so neither may stay in the table.
void TestPosting::postEntriesRefusalsLeaveTable()
{
    SetUpTable w;
    const Rows rows{{u"2004/04/01"_s, u""_s, u"2147483000"_s, u"a"_s, u"2147483000"_s}};
    w.setRows(rows);
    QCOMPARE(postEntries(w.table(), {entry(u"2004/04/02"_s, false, u"1"_s, u"b"_s),
                                     entry(u"2004/04/03"_s, true, u"1000"_s, u"c"_s)}),
             EditResult::AmountsTooLarge);
    QCOMPARE(w.rows(), rows);

    // One free row is left: two entries are refused together, and the first of them alone still
    // fits.
    LedgerTable t;
    t.appendRows(QList<std::array<QString, 5>>(
        MaxDataRows - 1, {u"2004/04/01"_s, u"1"_s, QString(), u"x"_s, QString()}));
    const QList<EntryValues> two{entry(u"2004/04/01"_s, false, u"1"_s, u"y"_s),
                                 entry(u"2004/04/01"_s, false, u"1"_s, u"z"_s)};
    QCOMPARE(postEntries(t, two), EditResult::LedgerFull);
    QCOMPARE(t.Rows(), MaxDataRows);
    QCOMPARE(postEntries(t, two.mid(0, 1)), EditResult::Done);
    QCOMPARE(t.Rows(), MaxDataRows + 1);
}

// The selection covers the data rows and all five columns, 0 to 4, without the headings, although
// the rows here fill only their first cell.
void TestPosting::selectAllData()
{
    SetUpTable w;
    w.setRows({{u"a"_s}, {u"b"_s}, {u"c"_s}});
    SelectAllData(w.table());
    QCOMPARE(w.table().Row(), 1);
    QCOMPARE(w.table().Col(), 0);
    QCOMPARE(w.table().RowSel(), 3);
    QCOMPARE(w.table().ColSel(), 4);
}

// A date needs four, two and two ASCII digits with slashes between, and must exist in the calendar
// from 1601/01/01 to 9999/12/31. Other texts give a null QDate.
void TestPosting::dateText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDate>("date");
    QTest::newRow("ordinary") << u"2004/04/01"_s << QDate(2004, 4, 1);
    QTest::newRow("first allowed") << u"1601/01/01"_s << QDate(1601, 1, 1);
    QTest::newRow("last allowed") << u"9999/12/31"_s << QDate(9999, 12, 31);
    QTest::newRow("leap day") << u"2004/02/29"_s << QDate(2004, 2, 29);
    QTest::newRow("no leap day") << u"2003/02/29"_s << QDate();
    QTest::newRow("before range") << u"1600/12/31"_s << QDate();
    QTest::newRow("header text") << u"日付"_s << QDate();
    QTest::newRow("dashes") << u"2004-04-01"_s << QDate();
    QTest::newRow("short month") << u"2004/4/01"_s << QDate();
    QTest::newRow("month 13") << u"2004/13/01"_s << QDate();
    QTest::newRow("blank") << u" 2004/04/0"_s << QDate();
    // QChar::isDigit() is true for these digits, so a parser relying on it would accept them.
    QTest::newRow("full-width digits") << u"２００４/０４/０１"_s << QDate();
    QTest::newRow("empty") << QString() << QDate();
}

// Valid dates must also turn back into the same text. The slot hides the function of the same
// name, so that call needs pokori:: in front.
void TestPosting::dateText()
{
    QFETCH(QString, text);
    QFETCH(QDate, date);
    QCOMPARE(parseDateText(text), date);
    if (date.isValid())
        QCOMPARE(pokori::dateText(date), text);
}

QTEST_GUILESS_MAIN(TestPosting)
#include "tst_posting.moc"
