/*
 * Checks the code page 932 encoder and decoder against hand-picked codes, against ICU's
 * windows-31j table and against each other by round trips. The two directions fail differently:
 * encode gives a null array and names the character it could not write, while decode always gives
 * text, with U+FFFD for bad bytes, and sets a flag. Several characters have more than one code, so
 * bytes need not survive a round trip although the character does. The last test is about
 * cp932::Decoder, which has a shortcut for ASCII fields.
 */
#include "files/cp932.h"

#include <QStringDecoder>
#include <QStringEncoder>
#include <QtTest>

using namespace pokori;
using namespace Qt::StringLiterals;

class TestCp932 : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void encodesAsWindows_data();
    void encodesAsWindows();
    void decodesAsWindows_data();
    void decodesAsWindows();
    void refusesWhatCp932CannotHold_data();
    void refusesWhatCp932CannotHold();
    void invalidBytesBecomeReplacement_data();
    void invalidBytesBecomeReplacement();
    void everyCharacterMatchesWindowsTable();
    void everyDoubleByteCodeRoundTrips();
    void asciiAndHalfWidthKanaAreFixed();
    void fieldDecoderFindsEveryHighByte_data();
    void fieldDecoderFindsEveryHighByte();
};

// Building the text from a number keeps look-alikes apart, such as U+301C and U+FF5E, which are
// hard to tell from one another in source.
static QString ucs(char32_t c) { return QString::fromUcs4(&c, 1); }

void TestCp932::encodesAsWindows_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("お年玉") << u"お年玉"_s << QByteArray::fromHex("82A8944E8BCA");
    // A character with several codes must be written with the one Windows picks. U+2252 goes out
    // as 81 E0, although 87 90 is read as the same character in decodesAsWindows.
    QTest::newRow("≒ JIS over NEC row 13") << ucs(0x2252) << QByteArray::fromHex("81E0");
    QTest::newRow("∵ JIS over NEC and IBM") << ucs(0x2235) << QByteArray::fromHex("81E6");
    QTest::newRow("㈱ NEC row 13 over IBM") << ucs(0x3231) << QByteArray::fromHex("878A");
    QTest::newRow("№ NEC row 13 over IBM") << ucs(0x2116) << QByteArray::fromHex("8782");
    QTest::newRow("ⅰ IBM over NEC-selected") << ucs(0x2170) << QByteArray::fromHex("FA40");
    QTest::newRow("＂ IBM over NEC-selected") << ucs(0xFF02) << QByteArray::fromHex("FA57");
    QTest::newRow("髙 IBM over NEC-selected") << ucs(0x9AD9) << QByteArray::fromHex("FBFC");
    QTest::newRow("纊 IBM over NEC-selected") << ucs(0x7E8A) << QByteArray::fromHex("FA5C");
    QTest::newRow("￢ JIS over NEC-selected and IBM") << ucs(0xFFE2) << QByteArray::fromHex("81CA");
    QTest::newRow("～ fullwidth tilde") << ucs(0xFF5E) << QByteArray::fromHex("8160");
    QTest::newRow("－ fullwidth hyphen-minus") << ucs(0xFF0D) << QByteArray::fromHex("817C");
    QTest::newRow("① NEC row 13") << ucs(0x2460) << QByteArray::fromHex("8740");
    QTest::newRow("U+E000 user-defined") << ucs(0xE000) << QByteArray::fromHex("F040");
    // Best fit goes one way: ¥ is written as 5C, and 5C is read back as a backslash.
    QTest::newRow("¥ best fit") << ucs(0x00A5) << QByteArray::fromHex("5C");
    QTest::newRow("¢ best fit") << ucs(0x00A2) << QByteArray::fromHex("8191");
    QTest::newRow("¬ best fit") << ucs(0x00AC) << QByteArray::fromHex("81CA");
    // Shares 81 60 with the fullwidth tilde, and reading gives U+FF5E, so text typed with this
    // character comes back with the other one.
    QTest::newRow("〜 wave dash as typed on Linux") << ucs(0x301C) << QByteArray::fromHex("8160");
    QTest::newRow("− minus sign as typed on Linux") << ucs(0x2212) << QByteArray::fromHex("817C");
    QTest::newRow("— em dash as typed on Linux") << ucs(0x2014) << QByteArray::fromHex("815C");
    QTest::newRow("‖ double vertical line as typed on Linux")
        << ucs(0x2016) << QByteArray::fromHex("8161");
    QTest::newRow("half-width katakana") << u"ｱｲｳ"_s << QByteArray::fromHex("B1B2B3");
    QTest::newRow("backslash stays 5C") << u"\\"_s << QByteArray::fromHex("5C");
    // Expects an array that is empty but not null, since null is how encode says that it refused.
    QTest::newRow("empty") << QString() << QByteArray("");
}

void TestCp932::encodesAsWindows()
{
    QFETCH(QString, text);
    QFETCH(QByteArray, bytes);
    char32_t bad = 0;
    const QByteArray out = cp932::encode(text, &bad);
    // Compared as hex so that a failure shows readable codes. Hex cannot tell an empty array from
    // a null one, hence the separate check below.
    QCOMPARE(out.toHex(' '), bytes.toHex(' '));
    QVERIFY(!out.isNull());
    QCOMPARE(bad, char32_t(0));
}

void TestCp932::decodesAsWindows_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::newRow("お年玉") << QByteArray::fromHex("82A8944E8BCA") << u"お年玉"_s;
    QTest::newRow("81 60 is the fullwidth tilde") << QByteArray::fromHex("8160") << ucs(0xFF5E);
    QTest::newRow("81 7C is the fullwidth hyphen-minus")
        << QByteArray::fromHex("817C") << ucs(0xFF0D);
    // Both U+2014 and U+2015 belong to this code when writing; reading has to settle on one, the
    // horizontal bar.
    QTest::newRow("81 5C is the horizontal bar") << QByteArray::fromHex("815C") << ucs(0x2015);
    QTest::newRow("81 61 is parallel to") << QByteArray::fromHex("8161") << ucs(0x2225);
    QTest::newRow("5C is the backslash") << QByteArray::fromHex("5C") << u"\\"_s;
    QTest::newRow("7E is the tilde") << QByteArray::fromHex("7E") << u"~"_s;
    QTest::newRow("NEC-selected ED 40") << QByteArray::fromHex("ED40") << ucs(0x7E8A);
    QTest::newRow("NEC row 13 87 90") << QByteArray::fromHex("8790") << ucs(0x2252);
    QTest::newRow("IBM FA 54") << QByteArray::fromHex("FA54") << ucs(0xFFE2);
    QTest::newRow("user-defined F0 40") << QByteArray::fromHex("F040") << ucs(0xE000);
    // The last user-defined code: ten lead bytes, F0 to F9, with 188 trail bytes each make 1880
    // characters, and U+E000 + 1879 is U+E757.
    QTest::newRow("user-defined F9 FC") << QByteArray::fromHex("F9FC") << ucs(0xE757);
}

void TestCp932::decodesAsWindows()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    bool invalid = false;
    QCOMPARE(cp932::decode(bytes, &invalid), text);
    QVERIFY(!invalid);
}

// before holds the bytes of the text ahead of the refused character, which append leaves in its
// output.
void TestCp932::refusesWhatCp932CannotHold_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<uint>("character");
    QTest::addColumn<QByteArray>("before");
    QTest::newRow("é after ASCII") << u"cafe\u00E9"_s << 0xE9u << QByteArray("cafe");
    QTest::newRow("euro sign") << u"\u20AC100"_s << 0x20ACu << QByteArray("");
    // The surrogate pair has to be reported as the one character U+1F600, not as its first half. A
    // half standing alone, as in the next two rows, is reported as itself.
    QTest::newRow("emoji as one character") << u"お😀"_s << 0x1F600u << QByteArray::fromHex("82A8");
    QTest::newRow("lone high surrogate") << QString(QChar(0xD83D)) << 0xD83Du << QByteArray("");
    QTest::newRow("lone low surrogate") << QString(QChar(0xDE00)) << 0xDE00u << QByteArray("");
    QTest::newRow("broken bar, no best fit") << ucs(0x00A6) << 0xA6u << QByteArray("");
    QTest::newRow("micro sign, no best fit") << ucs(0x00B5) << 0xB5u << QByteArray("");
    QTest::newRow("hangul") << u"한"_s << 0xD55Cu << QByteArray("");
}

void TestCp932::refusesWhatCp932CannotHold()
{
    QFETCH(QString, text);
    QFETCH(uint, character);
    QFETCH(QByteArray, before);
    char32_t bad = 0;
    QVERIFY(cp932::encode(text, &bad).isNull());
    QCOMPARE(uint(bad), character);
    // The output starts with a byte of its own to show that append adds to what is there. For the
    // first row it ends as "xcafe": the good part stays even though the call returns false.
    QByteArray out("x");
    QVERIFY(!cp932::append(text, out, &bad));
    QCOMPARE(out, "x" + before);
}

void TestCp932::invalidBytesBecomeReplacement_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::newRow("80") << QByteArray::fromHex("418042") << u"A\uFFFDB"_s;
    QTest::newRow("A0") << QByteArray::fromHex("A0") << u"\uFFFD"_s;
    QTest::newRow("FD FE FF") << QByteArray::fromHex("FDFEFF") << u"\uFFFD\uFFFD\uFFFD"_s;
    QTest::newRow("lead byte at the end") << QByteArray::fromHex("82A882") << u"お\uFFFD"_s;
    // 20 cannot follow a lead byte, so the lead alone is replaced and 20 is read as the space it
    // is. Swallowing both would lose a good character, which in a file could be a separator.
    QTest::newRow("lead byte before a non-trail byte")
        << QByteArray::fromHex("812041") << u"\uFFFD A"_s;
    QTest::newRow("lead byte before 7F") << QByteArray::fromHex("817F") << u"\uFFFD\u007F"_s;
    // Here the second byte is a possible trail byte, so the two are taken together and give one
    // replacement, not two.
    QTest::newRow("unassigned pair 85 40") << QByteArray::fromHex("8540") << u"\uFFFD"_s;
    QTest::newRow("unassigned pair EB 40") << QByteArray::fromHex("EB40") << u"\uFFFD"_s;
    QTest::newRow("unassigned pair FC FC") << QByteArray::fromHex("FCFC") << u"\uFFFD"_s;
}

void TestCp932::invalidBytesBecomeReplacement()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    bool invalid = false;
    QCOMPARE(cp932::decode(bytes, &invalid), text);
    QVERIFY(invalid);
}

// The table ICU ships as windows-31j is Windows' own; its encoder makes the same
// choice among duplicate codes. Ours must agree for every BMP character, apart
// from the marks added on top, ICU's one-way fallbacks, and the ASCII range,
// where ICU swaps control codes.
void TestCp932::everyCharacterMatchesWindowsTable()
{
    const QList<char16_t> extraMarks{0x00A5, 0x00A2, 0x00AC, 0x301C, 0x2212, 0x2014, 0x2016};
    int compared = 0;
    for (char32_t u = 0x80; u < 0x10000; ++u) {
        if (QChar::isSurrogate(u))
            continue;
        const QString s = ucs(u);
        // A fresh encoder for each character, so that an error met on an earlier one cannot colour
        // hasError for this one.
        QStringEncoder icu("windows-31j", QStringConverter::Flag::Stateless);
        const QByteArray expected = icu.encode(s);
        char32_t bad = 0;
        const QByteArray ours = cp932::encode(s, &bad);
        if (extraMarks.contains(char16_t(u))) {
            // Confirms that the mark really is an addition. Should ICU come to encode one of them,
            // this fails and the mark can be compared like the rest.
            QVERIFY(icu.hasError());
            QVERIFY(!ours.isNull());
            continue;
        }
        // A code that decodes to another character is one of ICU's one-way
        // fallbacks, which Windows does not have.
        if (icu.hasError() || QStringDecoder("windows-31j").decode(expected) != s) {
            if (!ours.isNull())
                QFAIL(qPrintable(u"U+%1 encoded as %2 but Windows has no code"_s
                                     .arg(uint(u), 4, 16, QLatin1Char('0'))
                                     .arg(QString::fromLatin1(ours.toHex(' ')))));
            QCOMPARE(uint(bad), uint(u));
        } else if (ours != expected) {
            QFAIL(qPrintable(u"U+%1: %2, Windows writes %3"_s.arg(uint(u), 4, 16, QLatin1Char('0'))
                                 .arg(QString::fromLatin1(ours.toHex(' ')),
                                      QString::fromLatin1(expected.toHex(' ')))));
        }
        ++compared;
    }
    // Guards against a loop that skips too much. From U+0080 to U+FFFF without the 2048 surrogates
    // there are 63360 characters, and without the seven marks 63353 are compared.
    QVERIFY(compared > 60000);
}

void TestCp932::everyDoubleByteCodeRoundTrips()
{
    int assigned = 0;
    // Walks 60 lead bytes with 188 trail bytes, 11280 pairs. A0 to DF are left out because they do
    // not begin a pair, and 7F because it is no trail byte.
    for (int lead = 0x81; lead <= 0xFC; ++lead) {
        if (lead >= 0xA0 && lead < 0xE0)
            continue;
        for (int trail = 0x40; trail <= 0xFC; ++trail) {
            if (trail == 0x7F)
                continue;
            const char pair[] = {char(lead), char(trail)};
            const QByteArray code(pair, 2);
            bool invalid = false;
            const QString s = cp932::decode(code, &invalid);
            // Holds for unassigned pairs too, as a well-formed pair without a character becomes a
            // single U+FFFD.
            QCOMPARE(s.size(), 1);
            if (invalid)
                continue;
            ++assigned;
            // A duplicate encodes to Windows' choice, which decodes to the same character.
            const QByteArray again = cp932::encode(s);
            // The bytes are not compared with code, since a duplicate changes them: ED 40 is read
            // as U+7E8A, written as FA 5C, and read as U+7E8A again.
            QCOMPARE(again.size(), 2);
            QCOMPARE(cp932::decode(again), s);
        }
    }
    // JIS X 0208 (6879) + NEC row 13 (83) + NEC-selected (374) + IBM (388) + user-defined (1880)
    QCOMPARE(assigned, 6879 + 83 + 374 + 388 + 1880);
}

void TestCp932::asciiAndHalfWidthKanaAreFixed()
{
    QByteArray all;
    QString expected;
    for (int b = 0; b < 0x80; ++b) {
        all.append(char(b));
        expected.append(QChar(b));
    }
    for (int b = 0xA1; b <= 0xDF; ++b) {
        all.append(char(b));
        // The half-width block keeps its order, so B1 gives U+FF61 + 10 hex, which is U+FF71, ｱ.
        expected.append(QChar(0xFF61 + b - 0xA1));
    }
    bool invalid = false;
    QCOMPARE(cp932::decode(all, &invalid), expected);
    QVERIFY(!invalid);
    // None of these characters has a second code that is preferred, so here the very same bytes
    // must come back.
    QCOMPARE(cp932::encode(expected), all);
}

// The field decoder passes plain ASCII fields straight through, checking them
// eight bytes at a time: a single kana or double-byte character anywhere in a
// field, in a whole word or in the tail, must still be decoded.
void TestCp932::fieldDecoderFindsEveryHighByte_data()
{
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("at");
    QTest::addColumn<QByteArray>("high");
    QTest::addColumn<QString>("decoded");
    const QByteArray kana = QByteArray::fromHex("B1");
    const QByteArray pair = QByteArray::fromHex("82A8");
    // Length and position, chosen around the edges of eight-byte words: the first and last byte of
    // a word, the first byte of a tail, and, with 17, the end of one word, the start of the next
    // and the tail after two.
    for (const auto &[length, at] : {std::pair{1, 0},
                                     {8, 0},
                                     {8, 7},
                                     {9, 8},
                                     {17, 7},
                                     {17, 8},
                                     {17, 16},
                                     {128, 127},
                                     {129, 128}}) {
        QTest::addRow("ｱ at %d of %d", at, length) << length << at << kana << u"ｱ"_s;
        // One byte longer because the pair takes two, so the number of filler bytes stays the
        // same. With {8, 7} the pair fills bytes 7 and 8 and lies across the border between two
        // words.
        QTest::addRow("お at %d of %d", at, length) << length + 1 << at << pair << u"お"_s;
        QTest::addRow("stray 80 at %d of %d", at, length)
            << length << at << QByteArray::fromHex("80") << u"\uFFFD"_s;
    }
}

void TestCp932::fieldDecoderFindsEveryHighByte()
{
    QFETCH(int, length);
    QFETCH(int, at);
    QFETCH(QByteArray, high);
    QFETCH(QString, decoded);
    QByteArray bytes(length - high.size(), '7');
    bytes.insert(at, high);
    // Kana, pair or stray byte, what was inserted decodes to one QChar, so it stands at the same
    // index in the text as in the bytes.
    QString expected(length - high.size(), u'7');
    expected.insert(at, decoded);
    bool invalid = false;
    QCOMPARE(cp932::Decoder().decode(bytes, &invalid), expected);
    // The stray 80 is the sole kind of row that decodes to U+FFFD, so kana and pairs must leave
    // the flag unset.
    QCOMPARE(invalid, decoded == u"\uFFFD"_s);
    // and a field of ASCII alone is itself
    invalid = false;
    const QByteArray ascii(length, 'a');
    QCOMPARE(cp932::Decoder().decode(ascii, &invalid), QString::fromLatin1(ascii));
    QVERIFY(!invalid);
}

QTEST_GUILESS_MAIN(TestCp932)
#include "tst_cp932.moc"
