/*
 * Checks the steps from a counted wallet to a correcting entry: reading a typed count, totalling
 * the counts, finding the ledger's balance through a date and turning the difference into a
 * deposit or a payment. Each step is tested alone from plain values, so a failure points at one
 * function. Only the balance test needs a table, which it sets up and fills anew for every row.
 */
#include "ledger/wallet_count.h"

#include "ledger/posting.h"
#include "ledger_rows.h"

#include <QtTest>

using namespace pokori;
using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(std::optional<int>)

class TestWalletCount : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void readsCounts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("expected"); // -1: refused
        QTest::newRow("a whole number") << u"3"_s << 3;
        QTest::newRow("zero") << u"0"_s << 0;
        QTest::newRow("blanks around") << u" 12 "_s << 12;
        QTest::newRow("full-width digits") << u"１２"_s << 12;
        QTest::newRow("the largest") << u"9999"_s << 9999;
        // Too large a count is refused, not cut down to 9,999.
        QTest::newRow("one more than the largest") << u"10000"_s << -1;
        QTest::newRow("a decimal") << u"1.5"_s << -1;
        // Refused although its value would be whole: the point itself is what rules it out.
        QTest::newRow("a decimal point alone after digits") << u"2."_s << -1;
        QTest::newRow("a full-width decimal point") << u"1．5"_s << -1;
        QTest::newRow("a decimal comma") << u"1,5"_s << -1;
        QTest::newRow("negative") << u"-1"_s << -1;
        QTest::newRow("a sign") << u"+1"_s << -1;
        QTest::newRow("empty") << QString() << -1;
        QTest::newRow("letters") << u"三"_s << -1;
    }
    void readsCounts()
    {
        QFETCH(QString, text);
        QFETCH(int, expected);
        const std::optional<int> count = readWalletCount(text);
        // An empty optional becomes -1 to match the column of the refused rows.
        QCOMPARE(count.value_or(-1), expected);
    }

    void totals()
    {
        // The empty braces set the counts to zero, which the first check relies on.
        WalletCounts counts{};
        QCOMPARE(walletTotal(counts), 0);
        counts = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
        // One in each of the ten places gives the sum of their values, 18,666.
        QCOMPARE(walletTotal(counts), 18666);
        counts.fill(MaxWalletCount);
        // Every place at its largest count gives 18,666 * 9,999 = 186,641,334, worked out in
        // qint64.
        QCOMPARE(walletTotal(counts), qint64(18666) * MaxWalletCount);
    }

    void balanceThroughADate_data()
    {
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QString>("date");
        QTest::addColumn<qint64>("expected");
        QTest::newRow("empty ledger") << QStringList() << u"2026/12/31"_s << qint64(0);
        QTest::newRow("every row") << QStringList{u"2026/12/01 - 3000"_s, u"2026/12/05 450 -"_s}
                                   << u"2026/12/31"_s << qint64(2550);
        QTest::newRow("the date itself counts")
            << QStringList{u"2026/12/01 - 3000"_s, u"2026/12/31 450 -"_s} << u"2026/12/31"_s
            << qint64(2550);
        QTest::newRow("later entries are left out")
            << QStringList{u"2026/12/01 - 3000"_s, u"2027/01/01 450 -"_s} << u"2026/12/31"_s
            << qint64(3000);
        // The later row stands first and must not end the sum: 3,000 - 1,000 is 2,000, with the
        // digit group in "1,000" read as well.
        QTest::newRow("rows out of date order")
            << QStringList{u"2027/02/01 - 100"_s, u"2026/12/01 - 3000"_s, u"2026/12/02 1,000 -"_s}
            << u"2026/12/31"_s << qint64(2000);
        // The two must come to 2; with each half rounded up they would come to 1 + 2 = 3.
        QTest::newRow("halves rounded as the balance pass does")
            << QStringList{u"2026/12/01 - 0.5"_s, u"2026/12/01 - 1.5"_s} << u"2026/12/31"_s
            << qint64(2);
    }
    void balanceThroughADate()
    {
        QFETCH(QStringList, rows);
        QFETCH(QString, date);
        QFETCH(qint64, expected);
        LedgerTable table;
        // The table is set up before rows go in, the same order that samples::SetUpTable keeps.
        setUpLedgerTable(table);
        fillLedger(table, rows);
        // Wrapping the expected value makes an empty result a failure, even where 0 is expected.
        QCOMPARE(balanceThrough(table, date), std::optional<qint64>(expected));
    }

    void difference_data()
    {
        QTest::addColumn<qint64>("counted");
        QTest::addColumn<qint64>("balance");
        QTest::addColumn<bool>("deposit");
        QTest::addColumn<qint64>("amount");
        QTest::newRow("equal") << qint64(2550) << qint64(2550) << false << qint64(0);
        QTest::newRow("more in the wallet: a deposit")
            << qint64(3000) << qint64(2550) << true << qint64(450);
        QTest::newRow("less in the wallet: a payment")
            << qint64(2000) << qint64(2550) << false << qint64(550);
        // 0 - (-300) is 300 too much in the wallet, hence a deposit.
        QTest::newRow("a book below zero") << qint64(0) << qint64(-300) << true << qint64(300);
    }
    void difference()
    {
        QFETCH(qint64, counted);
        QFETCH(qint64, balance);
        QFETCH(bool, deposit);
        QFETCH(qint64, amount);
        const CashDifference d = cashDifference(counted, balance);
        QCOMPARE(d.amount, amount);
        // Equal amounts have no direction, so the flag is left unchecked then.
        if (amount != 0)
            QCOMPARE(d.deposit, deposit);
    }
};

QTEST_GUILESS_MAIN(TestWalletCount)
#include "tst_wallet_count.moc"
