// Posting, removal and correction work out only the balances from the first
// row a change reaches, from what the table keeps about the rows above, and
// look the place of a new entry up by halving while the table is in date
// order. Random edits, mixed with direct writes to cells, must leave exactly
// the table the plain rules give: a linear search for the place and a balance
// pass from the first row after every change.
#include "ledger/balances.h"
#include "ledger/ledger_table.h"
#include "ledger/posting.h"

#include <QRandomGenerator>
#include <QTest>

#include <array>
#include <vector>

using namespace pokori;
using namespace Qt::StringLiterals;

namespace {

using Row = LedgerTable::RowCells;

// The rules as written: every row read from the top on every change.
struct PlainLedger {
    std::vector<Row> rows;

    EditResult apply(int removeFirst, int removeCount, const EntryValues *entry, int insertAt = 0,
                     const QList<Row> &block = {})
    {
        std::vector<Row> next = rows;
        if (entry && removeCount == 0 && next.size() >= MaxDataRows)
            return EditResult::LedgerFull;
        next.erase(next.begin() + (removeFirst - 1),
                   next.begin() + (removeFirst - 1 + removeCount));
        if (entry) {
            Row row;
            row[ColDate] = dateText(entry->date);
            row[ColDetail] = entry->description;
            row[entry->income ? ColDeposit : ColPayment] = entry->amountText;
            std::size_t at = 0;
            while (at < next.size() && next[at][ColDate].compare(row[ColDate]) <= 0)
                ++at;
            next.insert(next.begin() + static_cast<std::ptrdiff_t>(at), row);
        }
        if (!block.isEmpty()) {
            if (next.size() + std::size_t(block.size()) > MaxDataRows)
                return EditResult::LedgerFull;
            next.insert(next.begin() + (insertAt - 1), block.cbegin(), block.cend());
        }
        const auto run = computeBalanceRun({}, 1, int(next.size()), [&](int r) {
            return readRowAmount(next[r - 1][ColPayment], next[r - 1][ColDeposit]);
        });
        if (!run)
            return EditResult::AmountsTooLarge;
        for (std::size_t r = 0; r < next.size(); ++r)
            next[r][ColBalance] = run->texts.at(qsizetype(r));
        rows = std::move(next);
        return EditResult::Done;
    }
};

const char *resultName(EditResult r)
{
    switch (r) {
    case EditResult::Done:
        return "Done";
    case EditResult::LedgerFull:
        return "LedgerFull";
    case EditResult::AmountsTooLarge:
        return "AmountsTooLarge";
    }
    return "?";
}

} // namespace

class TestIncrementalBalances : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void randomEditsMatchThePlainRules_data();
    void randomEditsMatchThePlainRules();
    void recomputeAfterDirectWritesRewritesEveryRow();
    void learnBalancesStopsAtTheFirstOtherBalance_data();
    void learnBalancesStopsAtTheFirstOtherBalance();
    void balanceText_data();
    void balanceText();
};

void TestIncrementalBalances::randomEditsMatchThePlainRules_data()
{
    QTest::addColumn<quint32>("seed");
    QTest::addColumn<bool>("loadedFirst");
    QTest::addColumn<bool>("largeAmounts");
    // Balances learnt between the edits, as the window does while it waits.
    QTest::addColumn<bool>("learn");
    QTest::newRow("posted from empty") << 1u << false << false << false;
    QTest::newRow("posted from empty, another run") << 7u << false << false << false;
    QTest::newRow("loaded with stale balances, out of order") << 2u << true << false << false;
    QTest::newRow("sums near the 32-bit limit, refusals") << 3u << false << true << false;
    QTest::newRow("loaded, large amounts") << 4u << true << true << false;
    QTest::newRow("posted, balances learnt between edits") << 5u << false << false << true;
    QTest::newRow("loaded, right balances then stale ones, learnt") << 6u << true << false << true;
    QTest::newRow("loaded, large amounts, learnt") << 8u << true << true << true;
}

void TestIncrementalBalances::randomEditsMatchThePlainRules()
{
    QFETCH(quint32, seed);
    QFETCH(bool, loadedFirst);
    QFETCH(bool, largeAmounts);
    QFETCH(bool, learn);
    QRandomGenerator random(seed);

    LedgerTable table;
    setUpLedgerTable(table);
    PlainLedger plain;
    if (loadedFirst) {
        // As a file may hold them: dates out of order, balances that are wrong.
        QList<Row> loaded;
        for (int i = 0; i < 12; ++i) {
            const bool deposit = i % 3 == 0;
            loaded.append({u"2004/0%1/1%2"_s.arg(1 + (i * 5) % 9).arg(i % 10),
                           deposit ? QString() : u"%1"_s.arg(100 + i),
                           deposit ? u"1,000"_s : QString(), u"項目"_s, u"999"_s});
        }
        if (learn) {
            // The first rows as a pass writes them, so there is something to learn.
            const auto right = computeBalanceRun({}, 1, 6, [&](int r) {
                return readRowAmount(loaded[r - 1][ColPayment], loaded[r - 1][ColDeposit]);
            });
            for (int r = 0; r < 6; ++r)
                loaded[r][ColBalance] = right->texts.at(r);
        }
        table.appendRows(loaded);
        plain.rows.assign(loaded.cbegin(), loaded.cend());
    }

    const QStringList amounts = largeAmounts
                                    ? QStringList{u"1,000,000,000"_s, u"2000000000"_s,  u"-5e"_s,
                                                  u"700000000.5"_s,   u"-1500000000"_s, u"1"_s}
                                    : QStringList{u"100"_s, u"2.5"_s,   u"0.5"_s, u"1,200"_s,
                                                  u"-30"_s, u"100.5"_s, u"0"_s,   u" 7 "_s};
    const auto randomEntry = [&] {
        EntryValues e;
        e.date = QDate(2004, 1 + int(random.bounded(3)), 1 + int(random.bounded(4)) * 7);
        e.income = random.bounded(2) == 0;
        e.amountText = amounts.at(random.bounded(int(amounts.size())));
        e.description = u"内訳%1"_s.arg(random.bounded(100));
        return e;
    };

    for (int step = 0; step < 400; ++step) {
        const int n = table.Rows() - 1;
        const int kind = int(random.bounded(10));
        QString what;
        if (n == 0 || kind <= 3) {
            const EntryValues e = randomEntry();
            what = u"post %1"_s.arg(e.amountText);
            const EditResult expected = plain.apply(1, 0, &e);
            QCOMPARE(resultName(PostEntry(table, e)), resultName(expected));
        } else if (kind == 4) {
            const int row = 1 + int(random.bounded(n));
            what = u"remove %1"_s.arg(row);
            const EditResult expected = plain.apply(row, 1, nullptr);
            QCOMPARE(resultName(RemoveEntryRow(table, row)), resultName(expected));
        } else if (kind == 5) {
            const int first = 1 + int(random.bounded(n));
            const int last = first + int(random.bounded(std::min(4, n - first + 1)));
            what = u"remove %1..%2"_s.arg(first).arg(last);
            const EditResult expected = plain.apply(first, last - first + 1, nullptr);
            QCOMPARE(resultName(removeEntryRows(table, first, last)), resultName(expected));
        } else if (kind == 6) {
            const int row = 1 + int(random.bounded(n));
            EntryValues e = randomEntry();
            // Often the same date and amount: nothing below the row changes.
            if (random.bounded(2) == 0) {
                e.date = parseDateText(table.TextMatrix(row, ColDate));
                if (!e.date.isValid())
                    e.date = QDate(2004, 2, 2);
            }
            what = u"correct %1"_s.arg(row);
            const EditResult expected = plain.apply(row, 1, &e);
            QCOMPARE(resultName(replaceEntry(table, row, e)), resultName(expected));
        } else if (kind == 7) {
            // What undo and redo do: a block taken out, another put back in
            // its place, balances worked out afresh.
            const int first = 1 + int(random.bounded(n));
            const int count = int(random.bounded(std::min(3, n - first + 1) + 1));
            QList<Row> block;
            for (int i = int(random.bounded(3)); i > 0; --i) {
                const EntryValues e = randomEntry();
                Row row;
                row[ColDate] = dateText(e.date);
                row[e.income ? ColDeposit : ColPayment] = e.amountText;
                row[ColDetail] = e.description;
                block.append(row);
            }
            const int at = 1 + int(random.bounded(n - count + 1));
            what =
                u"replace rows %1+%2 by %3 at %4"_s.arg(first).arg(count).arg(block.size()).arg(at);
            const EditResult expected = plain.apply(first, count, nullptr, at, block);
            QCOMPARE(resultName(replaceEntryRows(table, first, count, at, block)),
                     resultName(expected));
        } else if (kind == 8) {
            // A cell written directly, as the reader does: nothing is recomputed
            // until the next change.
            const int row = 1 + int(random.bounded(n));
            const int col = int(random.bounded(LedgerTable::ColumnCount));
            const QString text =
                col == ColDate
                    ? u"2004/0%1/0%2"_s.arg(1 + random.bounded(3)).arg(1 + random.bounded(9))
                    : amounts.at(random.bounded(int(amounts.size())));
            what = u"write (%1, %2)"_s.arg(row).arg(col);
            table.SetTextMatrix(row, col, text);
            plain.rows[std::size_t(row - 1)][std::size_t(col)] = text;
        } else {
            what = u"recompute"_s;
            const auto run = computeBalanceRun({}, 1, n, [&](int r) {
                return readRowAmount(plain.rows[std::size_t(r - 1)][ColPayment],
                                     plain.rows[std::size_t(r - 1)][ColDeposit]);
            });
            QCOMPARE(RecomputeBalances(table, n), run.has_value());
            if (run)
                for (int r = 1; r <= n; ++r)
                    plain.rows[std::size_t(r - 1)][ColBalance] = run->texts.at(r - 1);
        }

        if (learn && random.bounded(3) == 0) {
            learnBalances(table);
            QVERIFY(table.balancesKnownThrough() <= table.Rows() - 1);
        }
        QCOMPARE(table.Rows() - 1, int(plain.rows.size()));
        for (int r = 1; r < table.Rows(); ++r) {
            for (int c = 0; c < LedgerTable::ColumnCount; ++c) {
                if (table.TextMatrix(r, c) != plain.rows[std::size_t(r - 1)][std::size_t(c)])
                    QFAIL(qPrintable(
                        u"step %1 (%2): row %3 column %4 reads \"%5\", not \"%6\""_s.arg(step)
                            .arg(what)
                            .arg(r)
                            .arg(c)
                            .arg(table.TextMatrix(r, c),
                                 plain.rows[std::size_t(r - 1)][std::size_t(c)])));
            }
        }
    }
}

// A balance written over by hand is rewritten by the next full pass, and so
// by the next change that reaches back to it.
void TestIncrementalBalances::recomputeAfterDirectWritesRewritesEveryRow()
{
    LedgerTable table;
    setUpLedgerTable(table);
    for (int i = 0; i < 5; ++i)
        QCOMPARE(PostEntry(table, {QDate(2004, 1, 1 + i), true, u"100"_s, u"a"_s}),
                 EditResult::Done);
    table.SetTextMatrix(2, ColBalance, u"wrong"_s);
    QCOMPARE(PostEntry(table, {QDate(2004, 2, 1), false, u"50"_s, u"b"_s}), EditResult::Done);
    QCOMPARE(table.TextMatrix(2, ColBalance), u"200"_s);
    QCOMPARE(table.TextMatrix(6, ColBalance), u"450"_s);
}

// Learning takes the rows whose balances read as a pass gives them, stops at
// the first that does not, and changes no text; the next change then gives
// what a pass from the top gives.
void TestIncrementalBalances::learnBalancesStopsAtTheFirstOtherBalance_data()
{
    QTest::addColumn<QStringList>("payments");
    QTest::addColumn<QStringList>("deposits");
    QTest::addColumn<QStringList>("balances");
    QTest::addColumn<int>("knownThrough");
    // Row 5 (deposit 100) follows each; its balance shows the sums learnt.
    QTest::newRow("whole amounts") << QStringList{QString(), QString(), u"50"_s, QString()}
                                   << QStringList{u"100"_s, u"100"_s, QString(), u"100"_s}
                                   << QStringList{u"100"_s, u"200"_s, u"150"_s, u"9999"_s} << 3;
    // Commas, blanks, signs, fractions and text take the general reading.
    QTest::newRow("amounts in other forms")
        << QStringList{QString(), u" 50 "_s, QString(), u"0.5"_s, u"abc"_s, QString()}
        << QStringList{u"1,000"_s, QString(), u"+100"_s, QString(), QString(), u"-30"_s}
        << QStringList{u"1000"_s, u"950"_s, u"1050"_s, u"1050"_s, u"1050"_s, u"9999"_s} << 5;
    QTest::newRow("a whole payment beside a deposit in another form")
        << QStringList{u"100"_s, u"100"_s, u"1,000,000"_s}
        << QStringList{u"1,000"_s, u"x"_s, u"2.5"_s} << QStringList{u"1000"_s, u"900"_s, u"902"_s}
        << 3;
}

// Learning takes the rows whose balances read as a pass gives them, stops at
// the first that does not, and changes no text; the next change then gives
// what a pass from the top gives.
void TestIncrementalBalances::learnBalancesStopsAtTheFirstOtherBalance()
{
    QFETCH(QStringList, payments);
    QFETCH(QStringList, deposits);
    QFETCH(QStringList, balances);
    QFETCH(int, knownThrough);
    LedgerTable table;
    setUpLedgerTable(table);
    QList<Row> rows;
    const int n = int(balances.size());
    for (int i = 0; i < n; ++i)
        rows.append(
            {u"2004/01/0%1"_s.arg(i + 1), payments.at(i), deposits.at(i), u"a"_s, balances.at(i)});
    table.appendRows(rows);
    QCOMPARE(table.balancesKnownThrough(), 0);
    learnBalances(table);
    QCOMPARE(table.balancesKnownThrough(), knownThrough);
    for (int r = 1; r <= n; ++r)
        QCOMPARE(table.TextMatrix(r, ColBalance), balances.at(r - 1));
    learnBalances(table);
    QCOMPARE(table.balancesKnownThrough(), knownThrough);

    PlainLedger plain;
    for (const Row &row : rows)
        plain.rows.push_back(row);
    const EntryValues entry{QDate(2004, 2, 1), true, u"100"_s, u"b"_s};
    QCOMPARE(PostEntry(table, entry), EditResult::Done);
    QCOMPARE(plain.apply(1, 0, &entry), EditResult::Done);
    QCOMPARE(table.balancesKnownThrough(), n + 1);
    for (int r = 1; r <= n + 1; ++r)
        QCOMPARE(table.TextMatrix(r, ColBalance), plain.rows[std::size_t(r - 1)][ColBalance]);
}

void TestIncrementalBalances::balanceText_data()
{
    QTest::addColumn<qint32>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("zero") << 0 << u"0"_s;
    QTest::newRow("positive") << 1200 << u"1200"_s;
    QTest::newRow("negative") << -250 << u"-250"_s;
    QTest::newRow("largest") << std::numeric_limits<qint32>::max() << u"2147483647"_s;
    QTest::newRow("least") << std::numeric_limits<qint32>::min() << u"-2147483648"_s;
}

void TestIncrementalBalances::balanceText()
{
    QFETCH(qint32, value);
    QFETCH(QString, text);
    QCOMPARE(pokori::balanceText(value), text);
}

QTEST_GUILESS_MAIN(TestIncrementalBalances)
#include "tst_incremental_balances.moc"
