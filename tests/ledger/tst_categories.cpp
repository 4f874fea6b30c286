/*
 * Pins how a 費目 in 【】 at the head of a 内訳 is read, written and replaced. Each split row gives a
 * text and the two parts expected of it, and the parts are then joined again, so a text whose
 * bracket does not qualify has to come back whole as the description. The name rows test the rule
 * for a name by itself, and the last two tests hold replacing a 費目 and the default lists against
 * the same rules. The tests share no state and can run in any order.
 */
#include "ledger/categories.h"

#include <QtTest>

using namespace pokori;
using namespace Qt::StringLiterals;

class TestCategories : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void splits_data()
    {
        QTest::addColumn<QString>("detail");
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("description");
        QTest::newRow("a 費目 and a description")
            << u"【おやつ】ジュース"_s << u"おやつ"_s << u"ジュース"_s;
        QTest::newRow("no bracket") << u"ジュース"_s << QString() << u"ジュース"_s;
        QTest::newRow("empty 内訳") << QString() << QString() << QString();
        QTest::newRow("a 費目 alone") << u"【交通】"_s << u"交通"_s << QString();
        // The pair has to stay in the description: if it were dropped, joining would give ジュース
        // alone.
        QTest::newRow("empty brackets") << u"【】ジュース"_s << QString() << u"【】ジュース"_s;
        QTest::newRow("unclosed bracket")
            << u"【おやつジュース"_s << QString() << u"【おやつジュース"_s;
        QTest::newRow("bracket later in the text")
            << u"ジュース【おやつ】"_s << QString() << u"ジュース【おやつ】"_s;
        QTest::newRow("ten characters")
            << u"【一二三四五六七八九十】あ"_s << u"一二三四五六七八九十"_s << u"あ"_s;
        QTest::newRow("eleven characters")
            << u"【一二三四五六七八九十壱】あ"_s << QString() << u"【一二三四五六七八九十壱】あ"_s;
        // The limit of ten counts characters, not UTF-16 units: each 𠮷 takes two, so this name is
        // 20 QChars long and still a 費目.
        QTest::newRow("ten characters outside the BMP")
            << u"【𠮷𠮷𠮷𠮷𠮷𠮷𠮷𠮷𠮷𠮷】x"_s << u"𠮷𠮷𠮷𠮷𠮷𠮷𠮷𠮷𠮷𠮷"_s << u"x"_s;
        QTest::newRow("full-width blank inside")
            << u"【お　やつ】x"_s << QString() << u"【お　やつ】x"_s;
        QTest::newRow("half-width blank inside")
            << u"【お やつ】x"_s << QString() << u"【お やつ】x"_s;
        // The blank belongs to the description; trimming it would make the joined text differ from
        // the one written.
        QTest::newRow("blank after the bracket kept")
            << u"【おやつ】 ジュース"_s << u"おやつ"_s << u" ジュース"_s;
        QTest::newRow("blank before the bracket")
            << u" 【おやつ】x"_s << QString() << u" 【おやつ】x"_s;
        QTest::newRow("opening bracket inside")
            << u"【お【やつ】x"_s << QString() << u"【お【やつ】x"_s;
        QTest::newRow("second 費目 stays in the description")
            << u"【おやつ】【交通】x"_s << u"おやつ"_s << u"【交通】x"_s;
        QTest::newRow("ordinary brackets are not a 費目")
            << u"[おやつ]x"_s << QString() << u"[おやつ]x"_s;
    }
    void splits()
    {
        QFETCH(QString, detail);
        QFETCH(QString, category);
        QFETCH(QString, description);
        const CategorySplit split = splitCategory(detail);
        QCOMPARE(split.category.toString(), category);
        QCOMPARE(split.description.toString(), description);
        // Taken apart and put together, the 内訳 is exactly what was written.
        QCOMPARE(joinCategory(split.category, split.description), detail);
    }

    void names_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("valid");
        QTest::newRow("one character") << u"服"_s << true;
        QTest::newRow("empty") << QString() << false;
        QTest::newRow("tab") << u"お\tやつ"_s << false;
        // A 】 within a name would end it early when the text is split again.
        QTest::newRow("closing bracket") << u"お】"_s << false;
        QTest::newRow("half-width kana") << u"ｵﾔﾂ"_s << true;
        QTest::newRow("control character") << u"a\u0001"_s << false;
    }
    void names()
    {
        QFETCH(QString, name);
        QFETCH(bool, valid);
        QCOMPARE(isCategoryName(name), valid);
    }

    void replacesTheCategoryOnly()
    {
        QCOMPARE(withCategory(u"【おやつ】ジュース"_s, u"食べもの"_s), u"【食べもの】ジュース"_s);
        // An empty name takes the brackets out as well, rather than leaving 【】.
        QCOMPARE(withCategory(u"【おやつ】ジュース"_s, QString()), u"ジュース"_s);
        QCOMPARE(withCategory(u"ジュース"_s, u"おやつ"_s), u"【おやつ】ジュース"_s);
        // A broken bracket is part of the description and is kept.
        QCOMPARE(withCategory(u"【】x"_s, u"交通"_s), u"【交通】【】x"_s);
    }

    void defaultNamesAreNames()
    {
        // A default that broke the rules, by a blank or an eleventh character, would not be read
        // back as a 費目 once written into a 内訳.
        for (const QString &name : defaultPaymentCategories() + defaultDepositCategories())
            QVERIFY2(isCategoryName(name), qPrintable(name));
    }
};

QTEST_GUILESS_MAIN(TestCategories)
#include "tst_categories.moc"
