/*
 * Checks the search over a ledger's rows: which rows a query finds, how a step moves from one
 * match to the next, and how text is folded before it is compared. Queries go through the plain
 * findRows, which looks at the table afresh, and through LedgerFinder, which keeps folded text
 * between calls; the two must agree. The later tests keep one finder alive while the table changes
 * under it, since a stale fold shows only when the finder was used before the change. Row numbers
 * are those of the table, where row 0 is the header and entries start at 1.
 */
#include "commands/ledger_find.h"
#include "files/cp932.h"
#include "ledger/balances.h"
#include "ledger/ledger_table.h"
#include "ledger/posting.h"

#include "ledger_samples.h"

#include <QtTest>

using namespace pokori;
using namespace Qt::StringLiterals;

// Lets FindField stand in a QTest data column, which stores values by metatype. The macro
// specialises a template of Qt's, so it has to stay at global scope with the full name.
Q_DECLARE_METATYPE(pokori::FindField)

namespace {

// Eight rows written as the user or an old file may have them: the last two
// with amounts that are negative or no number at all.
QList<QStringList> eightRows()
{
    QList<QStringList> rows = samples::spelledRows();
    // Becomes table row 7: a negative payment, for the search by value.
    rows.append(QStringList{u"2026/12/20"_s, u"-500"_s, u""_s, u"返金"_s, u"-11540"_s});
    // Becomes table row 8: "abc" is no number, so only a search by text can find it.
    rows.append(QStringList{u"2026/12/21"_s, u"abc"_s, u""_s, u"金額が文字"_s, u"-11540"_s});
    return rows;
}

// Index 0 of this list lands in table row 1, so the expected rows below are one higher than the
// index here.
const QList<QStringList> Rows = eightRows();

} // namespace

// Most tests are pairs: the function ending in _data fills a table of cases, and the one without
// it runs once for each case.
class TestLedgerFind : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The expected rows depend on the order and spelling in samples::spelledRows(); a change there
    // has to be followed here.
    void finds_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<FindField>("field");
        QTest::addColumn<bool>("fold");
        QTest::addColumn<QList<int>>("rows");

        const auto detail = FindField::Detail;
        const auto date = FindField::Date;
        const auto amount = FindField::Amount;
        QTest::newRow("内訳: part of a description")
            << u"ジュ"_s << detail << true << QList<int>{1, 3, 4};
        QTest::newRow("内訳: half-width kana finds full-width")
            << u"ｼﾞｭｰｽ"_s << detail << true << QList<int>{1, 3, 4};
        QTest::newRow("内訳: case and width do not count")
            << u"book off"_s << detail << true << QList<int>{5, 6};
        QTest::newRow("内訳: full-width query, ASCII cell")
            << u"ｂｏｏｋ"_s << detail << true << QList<int>{5, 6};
        // Rows 1, 3 and 4 are found with folding, 1 and 3 without: row 4 has the same word in
        // another width.
        QTest::newRow("内訳: exact when asked")
            << u"ジュース"_s << detail << false << QList<int>{1, 3};
        QTest::newRow("内訳: case counts when asked")
            << u"Book"_s << detail << false << QList<int>{5};
        QTest::newRow("内訳: nothing") << u"本屋"_s << detail << true << QList<int>{};
        // Each cell contains the empty string, so without a rule of its own this query would match
        // all eight rows.
        QTest::newRow("内訳: the empty text finds nothing")
            << QString() << detail << true << QList<int>{};
        QTest::newRow("内訳 does not look at dates") << u"2026"_s << detail << true << QList<int>{};
        QTest::newRow("日付: a month") << u"2026/02"_s << date << true << QList<int>{4, 5, 6};
        // Folded to "12/2", which is part of 2026/12/20 and 2026/12/21, rows 7 and 8. Dates are
        // searched as text, not compared as days.
        QTest::newRow("日付: full-width digits")
            << u"１２／２"_s << date << true << QList<int>{7, 8};
        QTest::newRow("日付 does not look at descriptions")
            << u"ジュース"_s << date << true << QList<int>{};
        // A query that reads as a number is compared by value, so 120 finds row 4 although that
        // cell is written １２０.
        QTest::newRow("金額: a value, payment or deposit")
            << u"120"_s << amount << true << QList<int>{1, 4};
        QTest::newRow("金額: full-width finds half-width")
            << u"１２０"_s << amount << true << QList<int>{1, 4};
        QTest::newRow("金額: the value, not a part of it")
            << u"1500"_s << amount << true << QList<int>{3};
        QTest::newRow("金額: separators do not count")
            << u"5000"_s << amount << true << QList<int>{2};
        QTest::newRow("金額: a deposit") << u"5,000"_s << amount << true << QList<int>{2};
        // The query has the minus sign U+2212 and the cell an ASCII hyphen; both have to come out
        // as the value -500.
        QTest::newRow("金額: negative") << u"−500"_s << amount << true << QList<int>{7};
        // "AB" is no number, so the search falls back to folded text: "ab" is part of "abc" in row
        // 8.
        QTest::newRow("金額: text finds text") << u"AB"_s << amount << true << QList<int>{8};
        // Without folding the spelling counts, and row 1, found above by its value, drops out.
        QTest::newRow("金額: exact when asked") << u"１２０"_s << amount << false << QList<int>{4};
        QTest::newRow("金額 does not look at balances")
            << u"3380"_s << amount << true << QList<int>{};
    }
    void finds()
    {
        QFETCH(QString, text);
        QFETCH(FindField, field);
        QFETCH(bool, fold);
        QFETCH(QList<int>, rows);
        samples::SetUpTable t;
        t.setRows(Rows);
        const FindQuery query{text, field, fold};
        QCOMPARE(findRows(t.table(), query), rows);
        // The cached finder answers as the plain function does.
        LedgerFinder finder(t.table());
        QCOMPARE(finder.findRows(query), rows);
        // Asked twice on purpose: the first call may fill the cache, the second may answer from
        // it.
        QCOMPARE(finder.findRows(query), rows);
    }

    // Row numbers refer to the seven descriptions set in findsInCategories: 1 食べもの・おやつ, 2 文房具, 3
    // おやつ, 4 ガチャ, 5 文房具 with no text after it, 6 without brackets, 7 with empty brackets.
    void findsInCategories_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("fold");
        QTest::addColumn<bool>("kana");
        QTest::addColumn<QList<int>>("rows");
        QTest::newRow("a whole name") << u"文房具"_s << true << true << QList<int>{2, 5};
        // Row 6 has おやつ in its description too, but outside brackets, so it does not count.
        QTest::newRow("part of a name") << u"おやつ"_s << true << true << QList<int>{1, 3};
        // The cell says ガチャ in katakana; the next case turns only the kana switch off and finds
        // nothing.
        QTest::newRow("katakana as hiragana") << u"がちゃ"_s << true << true << QList<int>{4};
        QTest::newRow("kana kept apart") << u"がちゃ"_s << true << false << QList<int>{};
        QTest::newRow("width folded") << u"ｶﾞﾁｬ"_s << true << true << QList<int>{4};
        QTest::newRow("not folded") << u"ｶﾞﾁｬ"_s << false << false << QList<int>{};
        QTest::newRow("not in the description") << u"ジュース"_s << true << true << QList<int>{};
        // The word 未分類 stands in none of the cells. It is a query with a meaning of its own: rows
        // whose brackets are missing (6) or empty (7).
        QTest::newRow("未分類: the rows without")
            << u"未分類"_s << true << true << QList<int>{6, 7};
        QTest::newRow("未分類, not folded") << u"未分類"_s << false << false << QList<int>{6, 7};
        QTest::newRow("the brackets are not the name") << u"【"_s << true << true << QList<int>{};
        // Rows 6 and 7 have no category, yet the empty text must not find them; asking for 未分類 is
        // the way to do that.
        QTest::newRow("empty") << QString() << true << true << QList<int>{};
    }
    void findsInCategories()
    {
        QFETCH(QString, text);
        QFETCH(bool, fold);
        QFETCH(bool, kana);
        QFETCH(QList<int>, rows);
        samples::SetUpTable t;
        // Only the description differs between the rows, so a match can't come from another
        // column.
        const auto row = [](const QString &detail) {
            return QStringList{u"2026/12/01"_s, u"100"_s, u""_s, detail, u""_s};
        };
        t.setRows({row(u"【食べもの・おやつ】ジュース"_s), row(u"【文房具】ペン"_s),
                   row(u"【おやつ】ガム"_s), row(u"【ガチャ】"_s), row(u"【文房具】"_s),
                   row(u"文房具とおやつ"_s), row(u"【】ジュース"_s)});
        const FindQuery query{text, FindField::Category, fold, kana};
        QCOMPARE(findRows(t.table(), query), rows);
        LedgerFinder finder(t.table());
        QCOMPARE(finder.findRows(query), rows);
        // 内訳 still finds a 費目 as the text it is.
        const FindQuery detail{u"文房具"_s, FindField::Detail, fold, kana};
        // Rows 2 and 5 have the word in brackets, row 6 in plain text. It is spelled alike in all
        // three, so the result is the same whatever fold and kana are.
        QCOMPARE(finder.findRows(detail), (QList<int>{2, 5, 6}));
    }

    // A description as typed on Linux and as it reads back after a save (the
    // file keeps one CP932 code for marks that look alike), and a query typed
    // again: what looks the same is found, before and after the save.
    void findsWhatTheUserSees_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("query");
        QTest::addColumn<bool>("fold");
        QTest::addColumn<bool>("kana");
        QTest::addColumn<bool>("found");
        QTest::newRow("wave dash") << u"5〜6月分"_s << u"5〜6"_s << true << true << true;
        QTest::newRow("wave dash, full-width tilde typed")
            << u"5〜6月分"_s << u"5～6"_s << true << true << true;
        // With both switches off the query must still match the cell as read back, where the file
        // may have put another mark for the wave dash. Look-alike marks are thus levelled even in
        // an exact search.
        QTest::newRow("wave dash, exact") << u"5〜6月分"_s << u"5〜6"_s << false << false << true;
        QTest::newRow("minus sign") << u"−500円の返金"_s << u"−500"_s << true << true << true;
        QTest::newRow("minus sign, exact")
            << u"−500円の返金"_s << u"−500"_s << false << false << true;
        QTest::newRow("em dash") << u"本—上巻"_s << u"本—上"_s << true << true << true;
        QTest::newRow("horizontal bar typed") << u"本—上巻"_s << u"本―上"_s << true << true << true;
        QTest::newRow("double vertical line") << u"A‖B"_s << u"A‖B"_s << true << true << true;
        QTest::newRow("parallel typed") << u"A‖B"_s << u"A∥B"_s << true << true << true;
        QTest::newRow("yen sign") << u"¥500の本"_s << u"¥500"_s << true << true << true;
        QTest::newRow("full-width yen typed")
            << u"¥500の本"_s << u"￥500"_s << true << true << true;
        QTest::newRow("yen sign, exact") << u"¥500の本"_s << u"¥500"_s << false << false << true;
        QTest::newRow("hiragana finds katakana")
            << u"ジュース"_s << u"じゅーす"_s << true << true << true;
        QTest::newRow("katakana finds hiragana")
            << u"おやつ"_s << u"オヤツ"_s << true << true << true;
        // Needs both switches: width folding turns ｼﾞｭｰｽ into ジュース, kana folding turns that into
        // じゅーす.
        QTest::newRow("hiragana finds half-width katakana")
            << u"ｼﾞｭｰｽ"_s << u"じゅーす"_s << true << true << true;
        QTest::newRow("part of a word")
            << u"自販機のジュース"_s << u"じゅ"_s << true << true << true;
        // The two switches are independent: with case and width counted, kana alone can still be
        // folded.
        QTest::newRow("kana folded with case and width counted")
            << u"ジュース"_s << u"じゅーす"_s << false << true << true;
        QTest::newRow("kana count when asked")
            << u"ジュース"_s << u"じゅーす"_s << true << false << false;
        QTest::newRow("another word") << u"ジュース"_s << u"じゅく"_s << true << true << false;
    }
    void findsWhatTheUserSees()
    {
        QFETCH(QString, typed);
        QFETCH(QString, query);
        QFETCH(bool, fold);
        QFETCH(bool, kana);
        QFETCH(bool, found);
        // Stands for saving and opening again: encode maps the marks to their CP932 codes, decode
        // gives back the one character chosen for each code.
        const QString readBack = cp932::decode(cp932::encode(typed));
        // An empty result would leave nothing to search, and the case that expects no match would
        // pass for the wrong reason.
        QVERIFY(!readBack.isEmpty());
        for (const QString &cell : {typed, readBack}) {
            samples::SetUpTable t;
            // Row 1 never matches, so a search that returned every row would be noticed.
            t.setRows({{u"2026/12/01"_s, u"100"_s, u""_s, u"お茶"_s, u"-100"_s},
                       {u"2026/12/02"_s, u"100"_s, u""_s, cell, u"-200"_s}});
            // The field is left at its default, which searches descriptions; the two switches are
            // then set by name.
            FindQuery q{query};
            q.ignoreCaseAndWidth = fold;
            q.ignoreKana = kana;
            const QList<int> rows = found ? QList<int>{2} : QList<int>{};
            QCOMPARE(findRows(t.table(), q), rows);
            LedgerFinder finder(t.table());
            QCOMPARE(finder.findRows(q), rows);
            QCOMPARE(finder.findRows(q), rows);
        }
    }

    // The matches are in ascending order. "from" is any table row, a match or not; "number" is the
    // position among the matches counted from 1, as a user would read "2 of 3".
    void steps_data()
    {
        QTest::addColumn<QList<int>>("matches");
        QTest::addColumn<int>("from");
        QTest::addColumn<bool>("forward");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("number");
        QTest::addColumn<bool>("wrapped");

        const QList<int> m = {3, 7, 9};
        QTest::newRow("from the header row: the first") << m << 0 << true << 3 << 1 << false;
        // The search is strictly past the starting row; otherwise repeating the command would stay
        // on row 3 for ever.
        QTest::newRow("from a match: the next") << m << 3 << true << 7 << 2 << false;
        QTest::newRow("from between: the next") << m << 5 << true << 7 << 2 << false;
        QTest::newRow("from the last: wraps to the first") << m << 9 << true << 3 << 1 << true;
        QTest::newRow("past the last: wraps") << m << 12 << true << 3 << 1 << true;
        QTest::newRow("back from a match") << m << 7 << false << 3 << 1 << false;
        QTest::newRow("back from between") << m << 8 << false << 7 << 2 << false;
        QTest::newRow("back from the first: wraps to the last")
            << m << 3 << false << 9 << 3 << true;
        // Lands on row 9 as the case before does, but wrapped is false: from the header no match
        // has been passed yet, so going to the last one is a start and not a wrap.
        QTest::newRow("back from the header row: the last") << m << 0 << false << 9 << 3 << false;
        // The only match is reached again by going round, so the step goes nowhere and says it
        // wrapped.
        QTest::newRow("one match, from itself") << QList<int>{4} << 4 << true << 4 << 1 << true;
    }
    void steps()
    {
        QFETCH(QList<int>, matches);
        QFETCH(int, from);
        QFETCH(bool, forward);
        QFETCH(int, row);
        QFETCH(int, number);
        QFETCH(bool, wrapped);
        const std::optional<FindStep> step = stepThroughMatches(matches, from, forward);
        // Has to come before the lines below, which dereference the optional.
        QVERIFY(step);
        QCOMPARE(step->row, row);
        QCOMPARE(step->number, number);
        QCOMPARE(step->count, matches.size());
        QCOMPARE(step->wrapped, wrapped);
    }

    // With no matches there is no row to name, so the result is an empty optional in both
    // directions, wherever the search starts.
    void noMatchNoStep()
    {
        QVERIFY(!stepThroughMatches({}, 0, true));
        QVERIFY(!stepThroughMatches({}, 5, false));
    }

    // What the finder has folded must follow every change of the table:
    // posting, removal, a corrected cell, a whole new ledger.
    void followsTheTable()
    {
        samples::SetUpTable t;
        t.setRows(Rows);
        LedgerTable &table = t.table();
        LedgerFinder finder(table);
        // Only the text is given, so this also relies on the defaults: descriptions, with width
        // folded.
        const FindQuery juice{u"ｼﾞｭｰｽ"_s};
        // Not only a first check: it makes the finder fold the rows, so that there is something to
        // go stale in the steps below.
        QCOMPARE(finder.findRows(juice), (QList<int>{1, 3, 4}));

        // A posting above the matches moves them down.
        QCOMPARE(PostEntry(table, samples::entry(u"2025/12/31"_s, false, u"150"_s, u"ジュース"_s)),
                 EditResult::Done);
        // The posting is dated before the others and goes in as row 1. The old matches 1, 3 and 4
        // become 2, 4 and 5, and the new row matches too.
        QCOMPARE(finder.findRows(juice), (QList<int>{1, 2, 4, 5}));
        // A removal moves them up.
        RemoveEntryRow(table, 2);
        // Row 2, the first of the old matches, is gone; 4 and 5 move up to 3 and 4, and the posted
        // row stays at 1.
        QCOMPARE(finder.findRows(juice), (QList<int>{1, 3, 4}));
        // A cell written anew is folded anew.
        table.SetTextMatrix(6, ColDetail, u"ジュースとパン"_s);
        table.SetTextMatrix(1, ColDetail, u"お茶"_s);
        // Row 6 gained the word and row 1 lost it, so both directions of a change are covered.
        QCOMPARE(finder.findRows(juice), (QList<int>{3, 4, 6}));
        table.SetTextMatrix(3, ColPayment, u"１２０"_s);
        // Row 4 had 120 all along; row 3 has it since the line above, in full-width digits. The
        // posted row 1 has 150.
        QCOMPARE(finder.findRows({u"120"_s, FindField::Amount}), (QList<int>{3, 4}));
        // Removing every row, then a new ledger of other rows.
        table.removeRows(1, table.Rows() - 1);
        QCOMPARE(finder.findRows(juice), QList<int>{});
        t.setRows({{u"2027/01/01"_s, u"1"_s, u""_s, u"ジュース"_s, u"-1"_s}});
        QCOMPARE(finder.findRows(juice), QList<int>{1});
        // After all that, still what the plain function finds.
        for (const FindQuery &q :
             {juice, FindQuery{u"2027"_s, FindField::Date}, FindQuery{u"1"_s, FindField::Amount}})
            QCOMPARE(finder.findRows(q), findRows(table, q));
    }

    // A whole ledger handed over at once (as Open does), and the balance pass
    // that rewrites a column a find never reads.
    void followsABatchAndBalances()
    {
        samples::SetUpTable t;
        LedgerTable &table = t.table();
        // Made while the table has no entries, so it must notice rows that arrive later in one
        // piece.
        LedgerFinder finder(table);
        LedgerTable::RowBatch batch = table.newRows(3);
        batch.append() = {u"2026/01/01"_s, u"100"_s, u""_s, u"ﾊﾟﾝ"_s, u""_s};
        batch.append() = {u"2026/01/02"_s, u"200"_s, u""_s, u"お茶"_s, u""_s};
        batch.append() = {u"2026/01/03"_s, u"300"_s, u""_s, u"パン"_s, u""_s};
        table.appendRows(std::move(batch));
        // Row 1 is spelled ﾊﾟﾝ in half-width, so the match shows that the batch was folded and not
        // just copied.
        QCOMPARE(finder.findRows({u"パン"_s}), (QList<int>{1, 3}));
        RecomputeBalances(table, table.Rows() - 1);
        // Payments of 100, 200 and 300 leave a balance of -600 in row 3. Finding nothing shows
        // that an amount search reads payments and deposits only.
        QCOMPARE(finder.findRows({u"-600"_s, FindField::Amount}), QList<int>{});
        QCOMPARE(finder.findRows({u"パン"_s}), (QList<int>{1, 3}));
    }

    // A ledger read from a file shares the strings of cells that repeat, and
    // the finder folds each shared text once: with more shared texts than it
    // keeps, with cells changed and others made to share afterwards, it
    // finds what the plain function finds.
    void findsInSharedCells()
    {
        samples::SetUpTable t;
        LedgerTable &table = t.table();
        QStringList details, amounts;
        for (int i = 0; i < 3000; ++i) {
            // Every third text is in half-width katakana, so a query has to match two spellings of
            // the same word.
            details.append(i % 3 == 0 ? u"ｼﾞｭｰｽ%1"_s.arg(i) : u"ジュース%1"_s.arg(i));
            amounts.append(QString::number(100 + i % 500));
        }
        LedgerTable::RowBatch batch = table.newRows(6000);
        for (int r = 0; r < 6000; ++r) {
            // Each text in two rows far apart, and the same date in runs of four.
            const int i = r % 3000;
            // at(i) hands out the same implicitly shared string for r and r + 3000, while the date
            // is built anew for each row. The days run from 01 to 28: r = 0 to 3 gives 01, r = 4
            // to 7 gives 02.
            batch.append() = {u"2026/01/%1"_s.arg(1 + r / 4 % 28, 2, 10, QChar(u'0')),
                              amounts.at(i), QString(), details.at(i), QString()};
        }
        table.appendRows(std::move(batch));
        LedgerFinder finder(table);
        // The first matches 12, 120 to 129 and 1200 to 1299: 111 texts in two rows each, 222 rows.
        // The second matches a single text, in rows 3000 and 6000.
        const QList<FindQuery> queries{{u"じゅーす12"_s},
                                       {u"ジュース2999"_s},
                                       {u"ｼﾞｭｰｽ"_s, FindField::Detail, true, false},
                                       {u"１２０"_s, FindField::Amount},
                                       {u"2026/01/07"_s, FindField::Date}};
        for (const FindQuery &q : queries)
            QCOMPARE(finder.findRows(q), findRows(table, q));

        // One of two rows sharing a text is changed; another row takes up a
        // text others already share.
        // (Rows 13 and 3013 hold ｼﾞｭｰｽ12.)
        table.SetTextMatrix(13, ColDetail, u"お茶"_s);
        // Row 14 held ジュース13 and now has the string of row 3013, so a text folded earlier must be
        // found for a row that did not have it then.
        table.SetTextMatrix(14, ColDetail, table.TextMatrix(3013, ColDetail));
        // Row 15 had 114 and joins the matches of the １２０ query.
        table.SetTextMatrix(15, ColPayment, u"１２０"_s);
        for (const FindQuery &q : queries)
            QCOMPARE(finder.findRows(q), findRows(table, q));
        // Checked by row as well, since the loop above only shows that both functions agree. Row
        // 13 is out, row 14 is in, and row 3013 stays although its partner changed.
        const QList<int> found = finder.findRows({u"じゅーす12"_s});
        QVERIFY(!found.contains(13));
        QVERIFY(found.contains(14));
        QVERIFY(found.contains(3013));
    }

    void folding_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("folded");
        // The voiced mark is a character of its own in half-width, so five characters become four:
        // positions in folded text do not hold in the original.
        QTest::newRow("half-width katakana with voiced marks") << u"ｼﾞｭｰｽ"_s << u"ジュース"_s;
        QTest::newRow("full-width digits") << u"１２０"_s << u"120"_s;
        QTest::newRow("full-width Latin, upper case") << u"ＡＢＣ"_s << u"abc"_s;
        QTest::newRow("ideographic space") << u"a　b"_s << u"a b"_s;
        // Turning one kana into the other is left to foldKana, so that a query can ask for either
        // folding alone.
        QTest::newRow("hiragana stays hiragana") << u"じゅーす"_s << u"じゅーす"_s;
        QTest::newRow("kanji unchanged") << u"自販機"_s << u"自販機"_s;
        QTest::newRow("wave dash as the file reads it") << u"5〜6"_s << u"5~6"_s;
        QTest::newRow("full-width tilde") << u"5～6"_s << u"5~6"_s;
        QTest::newRow("minus sign") << u"−1"_s << u"-1"_s;
        // Goes to the horizontal bar and not to the ASCII hyphen, so a dash and a minus sign stay
        // different.
        QTest::newRow("em dash as the file reads it") << u"—"_s << u"―"_s;
        QTest::newRow("double vertical line as the file reads it") << u"‖"_s << u"∥"_s;
        // Three characters, ¥, ￥ and one escaped backslash, become three backslashes.
        QTest::newRow("yen signs as the byte 0x5C") << u"¥￥\\"_s << u"\\\\\\"_s;
    }
    void folding()
    {
        QFETCH(QString, text);
        QFETCH(QString, folded);
        QCOMPARE(foldForFind(text), folded);
    }

    void kanaFolding_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("folded");
        // The long mark ー stays as it is: it is used with both kana and has no hiragana form.
        QTest::newRow("katakana") << u"ジュース"_s << u"じゅーす"_s;
        // Hiragana lie 0x60 below their katakana in Unicode: ァ U+30A1 goes to ぁ U+3041, ヶ U+30F6
        // to ゖ U+3096.
        QTest::newRow("small kana and ヶ") << u"ァヵヶ"_s << u"ぁゕゖ"_s;
        QTest::newRow("iteration marks") << u"ヽヾ"_s << u"ゝゞ"_s;
        // The same shift from U+30F7 would give U+3097, which is no character, so ヷ has to be left
        // out of it.
        QTest::newRow("ヷ has no hiragana") << u"ヷ"_s << u"ヷ"_s;
        QTest::newRow("hiragana, kanji and Latin stay") << u"お茶と本 abc"_s << u"お茶と本 abc"_s;
    }
    void kanaFolding()
    {
        QFETCH(QString, text);
        QFETCH(QString, folded);
        QCOMPARE(foldKana(text), folded);
    }
};

// The moc include has to follow the class, because Q_OBJECT is used in a .cpp file and its
// generated code needs the full definition.
QTEST_GUILESS_MAIN(TestLedgerFind)
#include "tst_ledger_find.moc"
