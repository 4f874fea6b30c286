/*
 * Checks how amounts are shown with a comma between groups of three digits, through two entry
 * points. One takes a 64-bit integer, the other the text a user typed, which is tidied if numeric
 * and returned as it stands if not. Each has its own table of rows.
 */
#include "ledger/amount_format.h"

#include <QtTest>

using namespace pokori;
using namespace Qt::StringLiterals;

class TestAmountFormat : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void sums_data();
    void sums();
    void texts_data();
    void texts();
};

void TestAmountFormat::sums_data()
{
    QTest::addColumn<qint64>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("zero") << qint64{0} << u"0"_s;
    QTest::newRow("three digits") << qint64{999} << u"999"_s;
    QTest::newRow("four digits") << qint64{1000} << u"1,000"_s;
    QTest::newRow("negative") << qint64{-1234567} << u"-1,234,567"_s;
    // The magnitude 2147483648 does not fit in a signed 32-bit integer, so negating this value at
    // that width would overflow.
    QTest::newRow("32-bit least") << qint64{-2147483648} << u"-2,147,483,648"_s;
    QTest::newRow("beyond 32 bits") << qint64{4294967295} << u"4,294,967,295"_s;
}

void TestAmountFormat::sums()
{
    QFETCH(qint64, value);
    QFETCH(QString, text);
    QCOMPARE(groupedAmount(value), text);
}

void TestAmountFormat::texts_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("shown");
    QTest::newRow("plain") << u"1000"_s << u"1,000"_s;
    QTest::newRow("own separators in odd places") << u"1,0,00"_s << u"1,000"_s;
    // The last zero of the fraction must survive, which a trip through a double would lose.
    QTest::newRow("fraction kept") << u"1,000.50"_s << u"1,000.50"_s;
    QTest::newRow("blanks") << u"  250.75 "_s << u"250.75"_s;
    QTest::newRow("plus sign dropped") << u"+20"_s << u"20"_s;
    QTest::newRow("minus kept") << u"-12345"_s << u"-12,345"_s;
    QTest::newRow("point first") << u".5"_s << u"0.5"_s;
    // A point with no digits after it goes, while a missing whole part is filled in: "5." gives 5
    // and ".5" gives 0.5.
    QTest::newRow("point last") << u"5."_s << u"5"_s;
    QTest::newRow("leading zeros") << u"007"_s << u"7"_s;
    QTest::newRow("zero") << u"0"_s << u"0"_s;
    QTest::newRow("empty stays") << QString() << QString();
    QTest::newRow("not numeric stays") << u"abc"_s << u"abc"_s;
}

void TestAmountFormat::texts()
{
    QFETCH(QString, typed);
    QFETCH(QString, shown);
    QCOMPARE(groupedAmountText(typed), shown);
}

QTEST_APPLESS_MAIN(TestAmountFormat)
#include "tst_amount_format.moc"
