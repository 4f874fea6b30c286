/*
 * Checks the pass that fills the balance column from the payments and deposits of a ledger table.
 * Rows are written with a marker text as their balance, the pass runs over them, and the column is
 * read back. A pass that succeeds must replace every marker, and one that fails must leave them
 * all. The expected numbers show that the sums of deposits and payments are each rounded to a
 * whole number, halves to even, after every row.
 */
#include "ledger/balances.h"
#include "ledger/ledger_table.h"

#include <QtTest>

using namespace pokori;
using namespace Qt::StringLiterals;

// A row as (payment, deposit); the balance pass reads nothing else.
using Amounts = QList<QPair<QString, QString>>;

namespace {

void fill(LedgerTable &t, const Amounts &rows)
{
    for (const auto &[payment, deposit] : rows) {
        // Row 0 exists in a new table and holds no entry, so the first entry lands in row 1 and
        // each later one at the end.
        const int r = t.Rows();
        t.AddItem(u"2004/04/01"_s, r);
        t.SetTextMatrix(r, ColPayment, payment);
        t.SetTextMatrix(r, ColDeposit, deposit);
        t.SetTextMatrix(r, ColBalance, u"stale"_s);
    }
}

QStringList balances(const LedgerTable &t)
{
    QStringList out;
    for (int r = 1; r < t.Rows(); ++r)
        out.append(t.TextMatrix(r, ColBalance));
    return out;
}

} // namespace

class TestBalances : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void pass_data();
    void pass();
    void overflowWritesNothing_data();
    void overflowWritesNothing();
    void zeroRowsWritesNothing();
};

void TestBalances::pass_data()
{
    QTest::addColumn<Amounts>("rows");
    QTest::addColumn<QStringList>("expected");

    // Deposits stand at 900 and payments at 300, giving 600. The last payment makes 500.5, which
    // rounds to the even 500, and 900 - 500 is 400.
    QTest::newRow("deposit, payment, payment 200.5 rounds P to 500")
        << Amounts{{u""_s, u"900"_s}, {u"300"_s, u""_s}, {u"200.5"_s, u""_s}}
        << QStringList{u"900"_s, u"600"_s, u"400"_s};
    // The rounded sum is carried on: 100.5 becomes 100, and 100 + 0.5 becomes 100 again. Rounding
    // only at the end would give 101.
    QTest::newRow("100.5 rounds to even 100, then 0.5 stays 100")
        << Amounts{{u""_s, u"100.5"_s}, {u""_s, u"0.5"_s}} << QStringList{u"100"_s, u"100"_s};
    QTest::newRow("101.5 rounds to even 102")
        << Amounts{{u""_s, u"101.5"_s}} << QStringList{u"102"_s};
    QTest::newRow("-2.5 rounds to even -2") << Amounts{{u""_s, u"-2.5"_s}} << QStringList{u"-2"_s};
    QTest::newRow("payments 2.5 then 1 give -2 then -3")
        << Amounts{{u"2.5"_s, u""_s}, {u"1"_s, u""_s}} << QStringList{u"-2"_s, u"-3"_s};
    QTest::newRow("negative deposit lowers, negative payment raises")
        << Amounts{{u""_s, u"-500"_s}, {u"-500"_s, u""_s}} << QStringList{u"-500"_s, u"0"_s};
    QTest::newRow("group separators count as typed")
        << Amounts{{u""_s, u"1,000"_s}, {u"1,500"_s, u""_s}} << QStringList{u"1000"_s, u"-500"_s};
    // A numeric deposit hides the payment beside it, so the balance is 200 and not -100.
    QTest::newRow("numeric in both columns counts as deposit only")
        << Amounts{{u"300"_s, u"200"_s}} << QStringList{u"200"_s};
    QTest::newRow("deposit column not numeric: payment decides")
        << Amounts{{u"300"_s, u"abc"_s}} << QStringList{u"-300"_s};
    QTest::newRow("neither column numeric counts as payment of 0")
        << Amounts{{u""_s, u"1000"_s}, {u"x"_s, u"y"_s}, {u"100"_s, u""_s}}
        << QStringList{u"1000"_s, u"1000"_s, u"900"_s};
    QTest::newRow("zero is written 0") << Amounts{{u"0"_s, u""_s}} << QStringList{u"0"_s};
    QTest::newRow("sums at the 32-bit edges")
        << Amounts{{u""_s, u"2147483647"_s}, {u"2147483647"_s, u""_s}}
        << QStringList{u"2147483647"_s, u"0"_s};
}

void TestBalances::pass()
{
    // The alias is needed in this macro, since the comma inside the pair type would split its
    // arguments.
    QFETCH(Amounts, rows);
    QFETCH(QStringList, expected);
    LedgerTable t;
    fill(t, rows);
    QVERIFY(RecomputeBalances(t, t.Rows() - 1));
    QCOMPARE(balances(t), expected);
}

void TestBalances::overflowWritesNothing_data()
{
    QTest::addColumn<Amounts>("rows");
    QTest::newRow("deposit sum beyond 2^31-1")
        << Amounts{{u""_s, u"2147483647"_s}, {u""_s, u"1"_s}};
    QTest::newRow("payment sum below -2^31")
        << Amounts{{u"-2147483648"_s, u""_s}, {u"-1"_s, u""_s}};
    // Each sum fits in 32 bits, but 2147483647 - (-1) is 2147483648, one more than a balance may
    // be.
    QTest::newRow("balance beyond range with sums inside")
        << Amounts{{u""_s, u"2147483647"_s}, {u"-1"_s, u""_s}};
    QTest::newRow("amount too large for a double") << Amounts{{u""_s, QString(400, u'9')}};
    // The half rounds to the even neighbour 2147483648, which is out of range.
    QTest::newRow("rounding pushes over the edge") << Amounts{{u""_s, u"2147483647.5"_s}};
}

void TestBalances::overflowWritesNothing()
{
    QFETCH(Amounts, rows);
    LedgerTable t;
    fill(t, rows);
    QVERIFY(!RecomputeBalances(t, t.Rows() - 1));
    // Even rows whose own balance would fit keep the marker, so nothing may be written before the
    // whole pass is known to succeed.
    for (const QString &b : balances(t))
        QCOMPARE(b, u"stale"_s);
}

void TestBalances::zeroRowsWritesNothing()
{
    LedgerTable t;
    // A count of zero is a success and must leave row 0 alone.
    QVERIFY(RecomputeBalances(t, 0));
    QCOMPARE(t.Rows(), 1);
    QCOMPARE(t.TextMatrix(0, ColBalance), QString());
}

QTEST_GUILESS_MAIN(TestBalances)
#include "tst_balances.moc"
