/*
 * Checks that LedgerGridModel presents a LedgerTable to Qt views and reports its changes. The
 * tests edit the table, never the model, and read the outcome back through the model's data and
 * signals. Table row 0 serves as the horizontal header, so model row r is table row r + 1. Signal
 * spies and the model tester have to be in place before the edits they watch, because they see
 * nothing that happened earlier.
 */
#include "ledger/ledger_table.h"
#include "ledger/posting.h"
#include "ui/ledger/ledger_grid_model.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QtTest>

using namespace pokori;
using namespace Qt::StringLiterals;

class TestLedgerGridModel : public QObject {
    Q_OBJECT

private:
    // All entries fall in August 2003, so day alone decides their order. income puts the amount in
    // the deposit column, otherwise it goes to the payment column.
    static EntryValues entry(int day, bool income, const QString &amount, const QString &detail)
    {
        return {QDate(2003, 8, day), income, amount, detail};
    }

private Q_SLOTS:
    void headerRowIsTheHorizontalHeader()
    {
        LedgerTable table;
        LedgerGridModel model(table);
        // The tester checks the model's consistency as it signals changes; in QtTest mode a breach
        // fails the running test.
        QAbstractItemModelTester tester(&model,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy headerSpy(&model, &QAbstractItemModel::headerDataChanged);
        // Called after the model exists, so the header texts have to reach views through
        // headerDataChanged.
        setUpLedgerTable(table);

        QCOMPARE(model.rowCount(), 0);
        QCOMPARE(model.columnCount(), 5);
        QVERIFY(headerSpy.count() >= 1);
        const QStringList expected = {u"日付"_s, u"支払金額"_s, u"入金金額"_s, u"内訳"_s,
                                      u"差引残高"_s};
        for (int c = 0; c < 5; ++c)
            QCOMPARE(model.headerData(c, Qt::Horizontal).toString(), expected.at(c));
        // QAbstractItemModel numbers the rows by default, so the model must answer for this
        // orientation itself to leave them unlabelled.
        QVERIFY(!model.headerData(0, Qt::Vertical).isValid());
    }

    void followsPostingsAndRemovalsRowByRow()
    {
        LedgerTable table;
        setUpLedgerTable(table);
        LedgerGridModel model(table);
        QAbstractItemModelTester tester(&model,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        QSignalSpy reset(&model, &QAbstractItemModel::modelReset);

        QCOMPARE(PostEntry(table, entry(20, true, u"1000"_s, u"a"_s)), EditResult::Done);
        QCOMPARE(PostEntry(table, entry(1, false, u"300"_s, u"b"_s)), EditResult::Done);
        QCOMPARE(model.rowCount(), 2);
        // The second entry went in front: model row 0 is table row 1.
        QCOMPARE(inserted.count(), 2);
        // rowsInserted carries parent, first row and last row, so the inner at(1) is the first row
        // inserted.
        QCOMPARE(inserted.at(1).at(1).toInt(), 0);
        QCOMPARE(model.index(0, ColDate).data().toString(), u"2003/08/01"_s);
        QCOMPARE(model.index(0, ColPayment).data().toString(), u"300"_s);
        // 1000 - 300 = 700: a payment placed before the deposit changes the balance of the row
        // after it, which dataChanged has to announce.
        QCOMPARE(model.index(1, ColBalance).data().toString(), u"700"_s);
        QVERIFY(changed.count() > 0);

        // Table row 1 is the payment of the 1st. Dated the 25th it belongs behind the deposit of
        // the 20th, so it moves from model row 0 to model row 1.
        QCOMPARE(replaceEntry(table, 1, entry(25, false, u"300"_s, u"b"_s)), EditResult::Done);
        QCOMPARE(model.index(1, ColDetail).data().toString(), u"b"_s);
        QCOMPARE(removeEntryRows(table, 1, 2), EditResult::Done);
        QCOMPARE(model.rowCount(), 0);
        // The spy has been counting since before the replacement, so the number covers both edits.
        QCOMPARE(removed.count(), 2);
        // A reset makes a view drop its selection, so edits must arrive as row and data changes
        // instead.
        QCOMPARE(reset.count(), 0);
    }

    void appendedBlockArrivesInOneInsertion()
    {
        LedgerTable table;
        setUpLedgerTable(table);
        LedgerGridModel model(table);
        QAbstractItemModelTester tester(&model,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        QList<std::array<QString, 5>> rows(3, {u"2003/08/01"_s, u"1"_s, {}, u"x"_s, u"-1"_s});
        table.appendRows(rows);
        // One signal spanning rows 0 to 2, not one signal per row.
        QCOMPARE(inserted.count(), 1);
        QCOMPARE(inserted.at(0).at(1).toInt(), 0);
        QCOMPARE(inserted.at(0).at(2).toInt(), 2);
        QCOMPARE(model.rowCount(), 3);
    }

    void cellsCannotBeEditedInPlace()
    {
        LedgerTable table;
        setUpLedgerTable(table);
        PostEntry(table, entry(1, true, u"5"_s, u"x"_s));
        LedgerGridModel model(table);
        const QModelIndex cell = model.index(0, ColDetail);
        QVERIFY(!(model.flags(cell) & Qt::ItemIsEditable));
        QVERIFY(model.flags(cell) & Qt::ItemIsSelectable);
        // Flags keep a view from opening an editor, but code can still call setData directly, so
        // that has to refuse too and leave the table's text alone.
        QVERIFY(!model.setData(cell, u"changed"_s));
        QCOMPARE(table.TextMatrix(1, ColDetail), u"x"_s);
    }

    void amountsAreRightAligned_data()
    {
        QTest::addColumn<int>("col");
        QTest::addColumn<bool>("right");
        QTest::newRow("date") << ColDate << false;
        QTest::newRow("payment") << ColPayment << true;
        QTest::newRow("deposit") << ColDeposit << true;
        QTest::newRow("detail") << ColDetail << false;
        QTest::newRow("balance") << ColBalance << true;
    }
    void amountsAreRightAligned()
    {
        QFETCH(int, col);
        QFETCH(bool, right);
        LedgerTable table;
        setUpLedgerTable(table);
        PostEntry(table, entry(1, true, u"5"_s, u"x"_s));
        LedgerGridModel model(table);
        const auto align = model.index(0, col).data(Qt::TextAlignmentRole).value<Qt::Alignment>();
        // Only the right-hand flag is tested, so a vertical flag in the same value makes no
        // difference.
        QCOMPARE(bool(align & Qt::AlignRight), right);
    }
};

QTEST_MAIN(TestLedgerGridModel)
#include "tst_ledger_grid_model.moc"
