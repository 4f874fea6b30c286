#include "commands/text_folding.h"

#include <algorithm>
#include <array>
#include <utility>

namespace pokori {

namespace {

// Each mark with the character its CP932 code reads back as.
constexpr std::array<std::pair<char16_t, char16_t>, 7> Lookalikes{{
    {u'\u301C', u'\uFF5E'}, // 〜 WAVE DASH, ～ FULLWIDTH TILDE
    {u'\u2212', u'\uFF0D'}, // − MINUS SIGN, － FULLWIDTH HYPHEN-MINUS
    {u'\u2014', u'\u2015'}, // — EM DASH, ― HORIZONTAL BAR
    {u'\u2016', u'\u2225'}, // ‖ DOUBLE VERTICAL LINE, ∥ PARALLEL TO
    {u'\u00A2', u'\uFFE0'}, // ¢ CENT SIGN, ￠ FULLWIDTH CENT SIGN
    {u'\u00AC', u'\uFFE2'}, // ¬ NOT SIGN, ￢ FULLWIDTH NOT SIGN
    {u'\u00A5', u'\\'},     // ¥ YEN SIGN, the byte 0x5C
}};

char16_t lookalikeOf(char16_t c)
{
    for (const auto &[mark, read] : Lookalikes) {
        if (c == mark)
            return read;
    }
    return c;
}

bool isKatakana(char16_t c)
{
    // ァ .. ヶ and the iteration marks ヽ ヾ have a hiragana of their own.
    return (c >= u'\u30A1' && c <= u'\u30F6') || c == u'\u30FD' || c == u'\u30FE';
}

} // namespace

QString foldLookalikeMarks(const QString &text)
{
    // Most texts hold none: they stay shared, uncopied.
    const auto needs = [](QChar c) {
        return c.unicode() >= 0xA2 && lookalikeOf(c.unicode()) != c.unicode();
    };
    if (std::none_of(text.cbegin(), text.cend(), needs))
        return text;
    QString folded = text;
    for (QChar &c : folded)
        c = QChar(lookalikeOf(c.unicode()));
    return folded;
}

QString foldKana(const QString &text)
{
    const auto katakana = [](QChar c) { return isKatakana(c.unicode()); };
    if (std::none_of(text.cbegin(), text.cend(), katakana))
        return text;
    QString folded = text;
    for (QChar &c : folded) {
        if (isKatakana(c.unicode()))
            c = QChar(char16_t(c.unicode() - 0x60));
    }
    return folded;
}

QString foldForFind(const QString &text)
{
    // NFKC takes ￥ to ¥ and ～ to ~: the marks are folded again after it, so
    // that every form of a mark ends as one. Each step leaves a text it does
    // not change shared, so an already folded cell costs no copy.
    return foldLookalikeMarks(foldLookalikeMarks(text).normalized(QString::NormalizationForm_KC))
        .toCaseFolded();
}

QString foldForOffers(const QString &text) { return foldKana(foldForFind(text)); }

} // namespace pokori
