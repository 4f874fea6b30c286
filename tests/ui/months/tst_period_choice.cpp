// The choice of a period is exactly as large as a combo box Qt sizes for its
// minimum contents length with an icon, whatever its items and font.
#include "ui/months/period_choice.h"

#include <QApplication>
#include <QtTest>

using namespace pokori;
using namespace Qt::StringLiterals;

class TestPeriodChoice : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void sizedAsQtSizesItsPolicy_data();
    void sizedAsQtSizesItsPolicy();
};

void TestPeriodChoice::sizedAsQtSizesItsPolicy_data()
{
    QTest::addColumn<QStringList>("items");
    QTest::addColumn<int>("pointSize");
    QTest::addColumn<int>("length");
    QTest::newRow("empty") << QStringList{} << 0 << 11;
    QTest::newRow("the periods") << QStringList{u"すべての月"_s, u"2026年"_s, u"　2026年5月"_s} << 0
                                 << 11;
    QTest::newRow("an item wider than the box")
        << QStringList{u"すべての月"_s, u"　令和八年十二月までのとても長い期間"_s} << 0 << 11;
    QTest::newRow("a large font") << QStringList{u"すべての月"_s} << 26 << 11;
    QTest::newRow("a small font, shorter") << QStringList{u"すべての月"_s} << 7 << 4;
}

void TestPeriodChoice::sizedAsQtSizesItsPolicy()
{
    QFETCH(QStringList, items);
    QFETCH(int, pointSize);
    QFETCH(int, length);
    QFont font = QApplication::font();
    if (pointSize > 0)
        font.setPointSize(pointSize);
    PeriodChoice ours;
    QComboBox qts;
    qts.setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    for (QComboBox *box : {static_cast<QComboBox *>(&ours), &qts}) {
        box->setFont(font);
        box->setMinimumContentsLength(length);
        box->addItems(items);
    }
    QCOMPARE(ours.sizeHint(), qts.sizeHint());
    QCOMPARE(ours.minimumSizeHint(), qts.minimumSizeHint());
    // And once shown, in a window of their own.
    ours.show();
    qts.show();
    QVERIFY(QTest::qWaitForWindowExposed(&ours) && QTest::qWaitForWindowExposed(&qts));
    QCOMPARE(ours.size(), qts.size());
}

QTEST_MAIN(TestPeriodChoice)
#include "tst_period_choice.moc"
