/*
 * Holds the check for numeric text and the two readers of amounts to one grammar. A table of texts
 * says which ones count as numbers and what they are worth, and a single test body runs once for
 * each row. Two further tests take what a table cannot show: a process whose locale uses a decimal
 * comma, and texts whose values lie outside the range of a double.
 */
#include "ledger/amount.h"

#include <QLocale>
#include <QtTest>

#include <cmath>

using namespace pokori;
using namespace Qt::StringLiterals;

class TestAmount : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void numeric_data();
    void numeric();
    void germanLocaleDoesNotChangeTheReading();
    void hugeAmountsParseToInfinityOrZero();
};

void TestAmount::numeric_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("numeric");
    QTest::addColumn<double>("value");

    QTest::newRow("integer") << u"1200"_s << true << 1200.0;
    QTest::newRow("leading zeros") << u"000120"_s << true << 120.0;
    QTest::newRow("fifteen digits, exact") << u"999,999,999,999,999"_s << true << 999999999999999.0;
    // The text is 2^53 + 1, which no double can hold. It lies halfway between two doubles and goes
    // to the even one, 9007199254740992.
    QTest::newRow("sixteen digits, rounded as a double")
        << u"9007199254740993"_s << true << 9007199254740992.0;
    QTest::newRow("negative zero") << u"-0"_s << true << -0.0;
    QTest::newRow("group separators") << u"1,000.50"_s << true << 1000.5;
    // Commas count for nothing once a digit has been seen, so "1,,0,0," reads as the digits 100.
    QTest::newRow("separators anywhere after first digit") << u"1,,0,0,"_s << true << 100.0;
    QTest::newRow("trailing point") << u"5."_s << true << 5.0;
    QTest::newRow("leading point") << u".5"_s << true << 0.5;
    QTest::newRow("negative") << u"-20"_s << true << -20.0;
    QTest::newRow("plus sign") << u"+7"_s << true << 7.0;
    QTest::newRow("blanks around") << u"  250.75 "_s << true << 250.75;
    QTest::newRow("blanks around signed") << u" -1,500 "_s << true << -1500.0;
    QTest::newRow("zero") << u"0"_s << true << 0.0;
    QTest::newRow("fraction") << u"12.5"_s << true << 12.5;
    QTest::newRow("leading zeros") << u"007"_s << true << 7.0;

    // From here to the tab and currency rows the texts are refused, and their 0.0 only fills the
    // column: the value is compared for numeric rows alone.
    QTest::newRow("empty") << QString() << false << 0.0;
    QTest::newRow("blanks only") << u"   "_s << false << 0.0;
    QTest::newRow("two points") << u"1.2.3"_s << false << 0.0;
    QTest::newRow("point alone") << u"."_s << false << 0.0;
    QTest::newRow("sign alone") << u"-"_s << false << 0.0;
    QTest::newRow("leading separator") << u",100"_s << false << 0.0;
    QTest::newRow("separator after point") << u"1.0,0"_s << false << 0.0;
    QTest::newRow("blank after sign") << u"- 5"_s << false << 0.0;
    QTest::newRow("blank inside") << u"1 000"_s << false << 0.0;
    QTest::newRow("two signs") << u"+-5"_s << false << 0.0;
    QTest::newRow("letters") << u"abc"_s << false << 0.0;
    QTest::newRow("exponent") << u"1e3"_s << false << 0.0;
    QTest::newRow("hex") << u"0x10"_s << false << 0.0;
    QTest::newRow("full-width digits") << u"１２３"_s << false << 0.0;
    // The suffix on the second literal covers the joined pair, so the text is an ideographic space
    // followed by 5.
    QTest::newRow("full-width blank") << u"\u3000"
                                         u"5"_s
                                      << false << 0.0;
    QTest::newRow("tab") << u"\t5"_s << false << 0.0;
    QTest::newRow("newline") << u"5\n"_s << false << 0.0;
    QTest::newRow("currency") << u"¥100"_s << false << 0.0;
    QTest::newRow("inf") << u"inf"_s << false << 0.0;
    QTest::newRow("nan") << u"nan"_s << false << 0.0;
    // The comma is a separator and never a decimal sign, so this is 15 and not 1.5.
    QTest::newRow("comma decimal") << u"1,5"_s << true << 15.0;
}

void TestAmount::numeric()
{
    QFETCH(QString, text);
    QFETCH(bool, numeric);
    QFETCH(double, value);
    QCOMPARE(IsNumericText(text), numeric);
    QCOMPARE(readAmount(text).has_value(), numeric);
    if (numeric) {
        // QCOMPARE on doubles allows a small relative difference, except that an expected 0.0
        // needs a zero.
        QCOMPARE(ParseAmount(text), value);
        QCOMPARE(*readAmount(text), value);
    }
}

void TestAmount::germanLocaleDoesNotChangeTheReading()
{
    const char *savedC = std::setlocale(LC_ALL, nullptr);
    // The string setlocale returns may be overwritten by the next call, so it is copied before the
    // locale changes.
    const std::string savedCopy = savedC ? savedC : "C";
    // A decimal comma in the C library's locale is what would break a reading
    // that leant on strtod; without that locale the test shows nothing.
    if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8"))
        QSKIP("the de_DE.UTF-8 locale is not installed (locale-gen de_DE.UTF-8)");
    const QLocale saved;
    QLocale::setDefault(QLocale(QLocale::German));
    const double v = ParseAmount(u"1,234.5");
    // Both locales go back before the comparison, because a failing QCOMPARE returns at once and
    // would leave German settings to the tests that follow.
    std::setlocale(LC_ALL, savedCopy.c_str());
    QLocale::setDefault(saved);
    QCOMPARE(v, 1234.5);
}

void TestAmount::hugeAmountsParseToInfinityOrZero()
{
    // Every numeric text converts, however long.
    const QString huge = QString(400, u'9');
    QVERIFY(IsNumericText(huge));
    QVERIFY(std::isinf(ParseAmount(huge)));
    QVERIFY(std::isinf(ParseAmount(u"-"_s + huge)));
    // This is 10^-401, far below the smallest double above zero, so it reads as 0.
    const QString tiny = u"0."_s + QString(400, u'0') + u"1"_s;
    QVERIFY(IsNumericText(tiny));
    QCOMPARE(ParseAmount(tiny), 0.0);
}

QTEST_GUILESS_MAIN(TestAmount)
#include "tst_amount.moc"
