#include "ledger/ledger_table.h"
#include "ledger/posting.h"

#include "ledger_samples.h"

#include <QSignalSpy>
#include <QtTest>

using namespace pokori;
using namespace Qt::StringLiterals;

using Rows = QList<QStringList>;
using samples::SetUpTable;

namespace {

// Balances no pass would give, as a file may hold them.
const Rows stored{{u"2004/04/01"_s, u""_s, u"500"_s, u"a"_s, u"7"_s},
                  {u"2004/04/02"_s, u"300"_s, u""_s, u"b"_s, u"8"_s},
                  {u"2004/04/03"_s, u"200"_s, u""_s, u"c"_s, u"9"_s},
                  {u"2004/04/04"_s, u"100"_s, u""_s, u"d"_s, u"10"_s}};

} // namespace

// Whole rows taken out and put back, as undo and redo do.
class TestEntryRows : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void blockGoesBackInOneStep_data()
    {
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("count");
        QTest::newRow("middle") << 2 << 2;
        QTest::newRow("first row") << 1 << 1;
        QTest::newRow("last rows") << 3 << 2;
        QTest::newRow("every row") << 1 << 4;
    }
    void blockGoesBackInOneStep()
    {
        QFETCH(int, first);
        QFETCH(int, count);
        SetUpTable t;
        t.setRows(stored);
        const QList<LedgerRow> taken = entryRows(t.table(), first, count);
        const QStringList balances = balanceTexts(t.table());
        QCOMPARE(removeEntryRows(t.table(), first, first + count - 1), EditResult::Done);
        QSignalSpy inserted(&t.table(), &LedgerTable::rowsInserted);
        // Put back with the balances it had: the table as it was, stored balances too.
        QCOMPARE(replaceEntryRows(t.table(), 1, 0, first, taken, &balances), EditResult::Done);
        QCOMPARE(t.rows(), stored);
        QCOMPARE(inserted.count(), 1);
        QCOMPARE(inserted.at(0).at(0).toInt(), first);
        QCOMPARE(inserted.at(0).at(1).toInt(), first + count - 1);
        // Put back with computed balances: the balances of a pass over the rows.
        QCOMPARE(removeEntryRows(t.table(), first, first + count - 1), EditResult::Done);
        QCOMPARE(replaceEntryRows(t.table(), 1, 0, first, taken), EditResult::Done);
        QCOMPARE(balanceTexts(t.table()), (QStringList{u"500"_s, u"200"_s, u"0"_s, u"-100"_s}));
    }

    void removeAndInsertAtOnce()
    {
        SetUpTable t;
        t.setRows(stored);
        const QList<LedgerRow> row = entryRows(t.table(), 4, 1);
        // Row 2 out, the former row 4 in at the top of what is left.
        QCOMPARE(replaceEntryRows(t.table(), 2, 1, 1, row), EditResult::Done);
        QCOMPARE(t.table().Rows(), 5);
        const QStringList details{
            t.table().TextMatrix(1, ColDetail), t.table().TextMatrix(2, ColDetail),
            t.table().TextMatrix(3, ColDetail), t.table().TextMatrix(4, ColDetail)};
        QCOMPARE(details, (QStringList{u"d"_s, u"a"_s, u"c"_s, u"d"_s}));
    }

    void refusalLeavesTheTable()
    {
        SetUpTable t;
        t.setRows({{u"2004/04/01"_s, u""_s, u"2147483647"_s, u"big"_s, u"2147483647"_s}});
        const QList<LedgerRow> more{{u"2004/04/02"_s, QString(), u"1"_s, u"one"_s, QString()}};
        const Rows before = t.rows();
        QCOMPARE(replaceEntryRows(t.table(), 1, 0, 2, more), EditResult::AmountsTooLarge);
        QCOMPARE(t.rows(), before);
        QList<LedgerRow> full(MaxDataRows, {u"2004/04/01"_s, u"1"_s, QString(), u"x"_s, QString()});
        QCOMPARE(replaceEntryRows(t.table(), 1, 0, 1, full), EditResult::LedgerFull);
        QCOMPARE(t.rows(), before);
    }
};

QTEST_MAIN(TestEntryRows)
#include "tst_entry_rows.moc"
