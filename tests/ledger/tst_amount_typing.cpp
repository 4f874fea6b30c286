/*
 * Checks the conversion of amounts typed with a Japanese input method into the half-width form
 * that the numeric check accepts. One table compares the converted text and whether it then counts
 * as a number; the other follows a cursor position through the conversion. The cursor needs care
 * because some characters are dropped, which makes the text shorter.
 */
#include "ledger/amount.h"
#include "ledger/amount_typing.h"

#include <QtTest>

using namespace pokori;
using namespace Qt::StringLiterals;

class TestAmountTyping : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void converts_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("half");
        QTest::addColumn<bool>("numeric");
        QTest::newRow("full-width digits and comma") << u"１，５００"_s << u"1,500"_s << true;
        QTest::newRow("all ten digits") << u"０１２３４５６７８９"_s << u"0123456789"_s << true;
        QTest::newRow("full-width minus") << u"－３００"_s << u"-300"_s << true;
        QTest::newRow("minus sign") << u"−３００"_s << u"-300"_s << true;
        // The long-vowel mark is read as a minus, so "ー３００" becomes -300.
        QTest::newRow("kana mode's minus key: long-vowel mark")
            << u"ー３００"_s << u"-300"_s << true;
        QTest::newRow("kana mode's comma and full stop")
            << u"１、２３４。５"_s << u"1,234.5"_s << true;
        QTest::newRow("full-width full stop and plus") << u"＋１２．５"_s << u"+12.5"_s << true;
        QTest::newRow("full-width yen dropped") << u"￥１，５００"_s << u"1,500"_s << true;
        QTest::newRow("half-width yen dropped") << u"¥500"_s << u"500"_s << true;
        // The spaces are converted and not trimmed, and the numeric check accepts blanks around a
        // number.
        QTest::newRow("ideographic space as a blank") << u"　５００　"_s << u" 500 "_s << true;
        QTest::newRow("half-width stays as typed") << u"1,500"_s << u"1,500"_s << true;
        QTest::newRow("mixed widths") << u"1５0０"_s << u"1500"_s << true;
        // Full-width letters are not converted, so the text comes back unchanged and the numeric
        // check refuses it.
        QTest::newRow("letters stay, and are refused") << u"ａｂｃ"_s << u"ａｂｃ"_s << false;
        QTest::newRow("kanji numerals stay") << u"五百"_s << u"五百"_s << false;
        QTest::newRow("empty") << QString() << QString() << false;
    }
    void converts()
    {
        QFETCH(QString, typed);
        QFETCH(QString, half);
        QFETCH(bool, numeric);
        QCOMPARE(halfWidthAmountText(typed), half);
        QCOMPARE(IsNumericText(halfWidthAmountText(typed)), numeric);
        // Converting twice changes nothing more.
        QCOMPARE(halfWidthAmountText(half), half);
    }

    void cursorFollows_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("cursor");
        QTest::addColumn<int>("moved");
        QTest::newRow("one for one: stays") << u"１２３"_s << 2 << 2;
        // The cursor stands after all four characters; the yen before it is dropped, so it ends at
        // 3. A yen behind the cursor does not move it, as the next row shows.
        QTest::newRow("after a dropped yen: one back") << u"￥１２３"_s << 4 << 3;
        QTest::newRow("before the yen: stays") << u"１２￥３"_s << 1 << 1;
        QTest::newRow("at the start") << u"￥１"_s << 0 << 0;
    }
    void cursorFollows()
    {
        QFETCH(QString, typed);
        QFETCH(int, cursor);
        QFETCH(int, moved);
        int at = cursor;
        // The position is updated in place through the pointer, and the converted text is not
        // needed here.
        halfWidthAmountText(typed, &at);
        QCOMPARE(at, moved);
    }
};

QTEST_GUILESS_MAIN(TestAmountTyping)
#include "tst_amount_typing.moc"
