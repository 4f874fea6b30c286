/*
 * Checks decimal sums that keep fractions exact where doubles would drift. The first table reads
 * one amount text and compares its plain, grouped and double forms; the second adds and subtracts
 * a list of amounts and compares the plain text and the sign. Both show that a sum remembers how
 * many decimal places it has, up to 18.
 */
#include "ledger/amount.h"
#include "ledger/decimal_sum.h"

#include <QtTest>

using namespace pokori;
using namespace Qt::StringLiterals;

class TestDecimalSum : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void readsAmountTexts_data();
    void readsAmountTexts();
    void sums_data();
    void sums();
};

void TestDecimalSum::readsAmountTexts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("plain");
    QTest::addColumn<QString>("grouped");
    QTest::newRow("whole") << u"1000"_s << u"1000"_s << u"1,000"_s;
    QTest::newRow("grouped and blanks") << u" 1,234,567.5 "_s << u"1234567.5"_s << u"1,234,567.5"_s;
    QTest::newRow("a half") << u"0.5"_s << u"0.5"_s << u"0.5"_s;
    QTest::newRow("no whole part") << u".25"_s << u"0.25"_s << u"0.25"_s;
    QTest::newRow("point without digits") << u"5."_s << u"5"_s << u"5"_s;
    QTest::newRow("trailing zeros kept") << u"12.50"_s << u"12.50"_s << u"12.50"_s;
    QTest::newRow("plus sign") << u"+20"_s << u"20"_s << u"20"_s;
    QTest::newRow("negative fraction") << u"-0.75"_s << u"-0.75"_s << u"-0.75"_s;
    QTest::newRow("negative") << u"-1,500.25"_s << u"-1500.25"_s << u"-1,500.25"_s;
    // Zero carries no sign, so the minus is gone from both texts.
    QTest::newRow("minus zero") << u"-0"_s << u"0"_s << u"0"_s;
    QTest::newRow("18 places") << u"0.123456789012345678"_s << u"0.123456789012345678"_s
                               << u"0.123456789012345678"_s;
    QTest::newRow("beyond 18 places, rounded up")
        << u"0.1234567890123456786"_s << u"0.123456789012345679"_s << u"0.123456789012345679"_s;
    // The value is 2.5 units of the 18th place, and the half goes to the even digit 2.
    QTest::newRow("beyond 18 places, a half to even")
        << u"0.0000000000000000025"_s << u"0.000000000000000002"_s << u"0.000000000000000002"_s;
    // Rounding up the 18th place carries through every nine, and the 18 places stay as zeros.
    QTest::newRow("carried into the whole part")
        << u"0.9999999999999999999"_s << u"1.000000000000000000"_s << u"1.000000000000000000"_s;
}

void TestDecimalSum::readsAmountTexts()
{
    QFETCH(QString, text);
    QFETCH(QString, plain);
    QFETCH(QString, grouped);
    QVERIFY(IsNumericText(text));
    const auto sum = DecimalSum::fromAmountText(text);
    QVERIFY(sum);
    QCOMPARE(sum->plainText(), plain);
    QCOMPARE(sum->groupedText(), grouped);
    // The double is compared with the plain text and not the typed one, so both sides start from
    // the value already rounded to 18 places.
    QCOMPARE(sum->toDouble(), ParseAmount(plain));
}

// Each row: amounts to add (a leading "-" on the list item subtracts).
void TestDecimalSum::sums_data()
{
    QTest::addColumn<QStringList>("terms");
    QTest::addColumn<QString>("plain");
    QTest::newRow("nothing") << QStringList{} << u"0"_s;
    // The same sum in doubles gives 0.30000000000000004.
    QTest::newRow("0.1 + 0.2 is 0.3") << QStringList{u"0.1"_s, u"0.2"_s} << u"0.3"_s;
    QTest::newRow("halves add up") << QStringList{u"0.5"_s, u"0.5"_s, u"0.5"_s} << u"1.5"_s;
    QTest::newRow("places of the longest") << QStringList{u"1"_s, u"2.50"_s} << u"3.50"_s;
    QTest::newRow("below zero") << QStringList{u"0.5"_s, u"sub 1.25"_s} << u"-0.75"_s;
    // The places outlast the value: 0.25 - 0.25 keeps two of them, and the result is not negative.
    QTest::newRow("back to zero") << QStringList{u"0.25"_s, u"sub 0.25"_s} << u"0.00"_s;
    QTest::newRow("negative amounts") << QStringList{u"-0.5"_s, u"-0.5"_s} << u"-1.0"_s;
    QTest::newRow("a full ledger of halves") << QStringList(32767, u"0.5"_s) << u"16383.5"_s;
}

void TestDecimalSum::sums()
{
    QFETCH(QStringList, terms);
    QFETCH(QString, plain);
    DecimalSum sum;
    for (QString term : terms) {
        // The word "sub " marks a term to subtract and is cut off before reading. A minus sign
        // belongs to the amount itself, so "-0.5" twice is added and gives -1.0.
        const bool subtract = term.startsWith(u"sub "_s);
        if (subtract)
            term.remove(0, 4);
        const auto amount = DecimalSum::fromAmountText(term);
        QVERIFY(amount);
        if (subtract)
            sum -= *amount;
        else
            sum += *amount;
    }
    QCOMPARE(sum.plainText(), plain);
    // The sign query must agree with the text, so a sum that comes back to zero counts as not
    // negative.
    QCOMPARE(sum.isNegative(), plain.startsWith(u'-'));
}

QTEST_GUILESS_MAIN(TestDecimalSum)
#include "tst_decimal_sum.moc"
