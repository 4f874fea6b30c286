/*
 * Checks the ledger grid by itself: its header row, insertion and removal, the cursor with its
 * selection, and the signals sent on changes. Row 0 is the header and entries start at row 1, so a
 * table without entries still has one row. Each test builds its own LedgerTable, and signal spies
 * are attached only after the preparing edits, so they count just the call under test.
 */
#include "ledger/ledger_table.h"
#include "ledger/posting.h"

#include <QSignalSpy>
#include <QtTest>

using namespace pokori;
using namespace Qt::StringLiterals;

class TestLedgerTable : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void newTableHasHeaderRowOnly();
    void setUpWritesHeaderAndWidths();
    void addItemInsertsAndAnnounces();
    void removeItemOfOnlyRowLeavesHeader();
    void removeRowsKeepsCursorInside();
    void settingRowCollapsesSelection();
    void cellChangeIsAnnouncedOnce();
};

void TestLedgerTable::newTableHasHeaderRowOnly()
{
    LedgerTable t;
    QCOMPARE(t.Rows(), 1);
    QCOMPARE(t.Row(), 0);
    QCOMPARE(t.RowSel(), 0);
}

void TestLedgerTable::setUpWritesHeaderAndWidths()
{
    LedgerTable t;
    // Setting up reports success as 0 and adds no row: the header goes into the row a new table
    // already has.
    QCOMPARE(setUpLedgerTable(t), 0);
    const QStringList header{u"日付"_s, u"支払金額"_s, u"入金金額"_s, u"内訳"_s, u"差引残高"_s};
    for (int c = 0; c < 5; ++c)
        QCOMPARE(t.TextMatrix(0, c), header.at(c));
    QCOMPARE(t.ColWidth(ColDate), 990);
    QCOMPARE(t.ColWidth(ColDetail), 1030);
    QCOMPARE(t.ColWidth(ColPayment), LedgerTable::DefaultColWidth);
    QCOMPARE(t.Rows(), 1);
}

void TestLedgerTable::addItemInsertsAndAnnounces()
{
    LedgerTable t;
    t.AddItem(u"a"_s, 1);
    t.AddItem(u"c"_s, 2);
    QSignalSpy before(&t, &LedgerTable::rowsAboutToBeInserted);
    QSignalSpy after(&t, &LedgerTable::rowsInserted);
    // Inserting at an occupied row pushes the rest down: "c" moves from row 2 to row 3 and is not
    // overwritten.
    t.AddItem(u"b"_s, 2);
    QCOMPARE(t.Rows(), 4);
    QCOMPARE(t.TextMatrix(1, 0), u"a"_s);
    QCOMPARE(t.TextMatrix(2, 0), u"b"_s);
    QCOMPARE(t.TextMatrix(3, 0), u"c"_s);
    QCOMPARE(t.TextMatrix(2, 3), QString());
    QCOMPARE(before.size(), 1);
    // The signal carries the first and last new row, which are equal when one row goes in.
    QCOMPARE(before.at(0), (QVariantList{2, 2}));
    QCOMPARE(after.size(), 1);
}

void TestLedgerTable::removeItemOfOnlyRowLeavesHeader()
{
    LedgerTable t;
    setUpLedgerTable(t);
    t.AddItem(u"2003/08/01"_s, 1);
    QSignalSpy removed(&t, &LedgerTable::rowsRemoved);
    t.RemoveItem(1);
    QCOMPARE(t.Rows(), 1);
    QCOMPARE(t.TextMatrix(0, 0), u"日付"_s);
    QCOMPARE(removed.size(), 1);
}

void TestLedgerTable::removeRowsKeepsCursorInside()
{
    LedgerTable t;
    for (int i = 1; i <= 5; ++i)
        t.AddItem(QString::number(i), i);
    // The cursor is put on the last row so that the removal below takes away the row it stands on.
    t.setSelection(5, 4, 3, 0);
    // The second argument is a count: rows 2, 3 and 4 go, and "5" moves up to row 2, now the last.
    // A cursor left at 5 would point past the end.
    t.removeRows(2, 3);
    QCOMPARE(t.Rows(), 3);
    QCOMPARE(t.TextMatrix(2, 0), u"5"_s);
    QVERIFY(t.Row() <= 2);
    QVERIFY(t.RowSel() <= 2);
}

void TestLedgerTable::settingRowCollapsesSelection()
{
    LedgerTable t;
    for (int i = 1; i <= 3; ++i)
        t.AddItem(QString::number(i), i);
    t.setSelection(1, 0, 3, 4);
    // Moving the cursor row pulls the far corner of the selection back to the cursor, so code that
    // selects a range must call SetRow before SetRowSel and SetColSel.
    t.SetRow(2);
    QCOMPARE(t.RowSel(), 2);
    QCOMPARE(t.ColSel(), 0);
    t.SetRowSel(3);
    t.SetColSel(4);
    QCOMPARE(t.Row(), 2);
    QCOMPARE(t.RowSel(), 3);
    QCOMPARE(t.ColSel(), 4);
}

void TestLedgerTable::cellChangeIsAnnouncedOnce()
{
    LedgerTable t;
    t.AddItem(QString(), 1);
    QSignalSpy changed(&t, &LedgerTable::cellsChanged);
    t.SetTextMatrix(1, 3, u"ノート"_s);
    t.SetTextMatrix(1, 3, u"ノート"_s); // same text: nothing to announce
    QCOMPARE(changed.size(), 1);
    // The arguments describe a rectangle of cells; for a single cell both corners are the same.
    QCOMPARE(changed.at(0), (QVariantList{1, 3, 1, 3}));
}

QTEST_GUILESS_MAIN(TestLedgerTable)
#include "tst_ledger_table.moc"
