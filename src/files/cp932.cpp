#include "files/cp932.h"

#include <QStringDecoder>

#include <array>
#include <cstdint>
#include <memory>
#include <utility>

namespace pokori::cp932 {

namespace {

constexpr int LeadCount = 60; // 0x81-0x9F and 0xE0-0xFC
constexpr std::uint16_t NoCode = 0xFFFF;
constexpr char16_t Replacement = u'\uFFFD';

constexpr bool isTrail(std::uint8_t b) { return b >= 0x40 && b <= 0xFC && b != 0x7F; }
constexpr int leadIndex(std::uint8_t b) { return b <= 0x9F ? b - 0x81 : b - 0xE0 + 31; }
constexpr std::uint8_t leadByte(int index)
{
    return static_cast<std::uint8_t>(index < 31 ? 0x81 + index : 0xE0 + index - 31);
}
// The NEC-selected copies of the IBM extensions; Windows writes the FA-FC codes instead.
constexpr bool isNecSelected(std::uint16_t code) { return code >= 0xED40 && code <= 0xEEFC; }

// Characters outside Windows' table that are stored as Windows stores them:
// its best-fit marks, and the JIS forms that input methods on Linux type.
constexpr std::array<std::pair<char16_t, std::uint16_t>, 7> ExtraMarks{{
    {u'\u00A5', 0x5C},   // ¥ YEN SIGN
    {u'\u00A2', 0x8191}, // ¢ CENT SIGN
    {u'\u00AC', 0x81CA}, // ¬ NOT SIGN
    {u'\u301C', 0x8160}, // 〜 WAVE DASH
    {u'\u2212', 0x817C}, // − MINUS SIGN
    {u'\u2014', 0x815C}, // — EM DASH
    {u'\u2016', 0x8161}, // ‖ DOUBLE VERTICAL LINE
}};

struct Tables {
    // Double-byte codes: [leadIndex * 256 + trail] -> UTF-16, 0 when unassigned.
    std::array<char16_t, LeadCount * 256> decode{};
    // UTF-16 -> code (a single byte below 0x100), NoCode when CP932 has none.
    std::array<std::uint16_t, 0x10000> encode;
};

// The double-byte part of the table is Windows' own, as ICU ships it under the
// name windows-31j; the single bytes are fixed and set here, because ICU's
// table swaps some control codes where Windows does not.
void fillDoubleBytes(Tables &t)
{
    QByteArray pairs;
    std::array<int, LeadCount * 256> slots{};
    int count = 0;
    pairs.reserve(LeadCount * 189 * 2);
    for (int li = 0; li < LeadCount; ++li) {
        for (int trail = 0x40; trail <= 0xFC; ++trail) {
            if (!isTrail(static_cast<std::uint8_t>(trail)))
                continue;
            pairs.append(static_cast<char>(leadByte(li)));
            pairs.append(static_cast<char>(trail));
            slots[static_cast<std::size_t>(count++)] = li * 256 + trail;
        }
    }
    auto accept = [&](int slot, char16_t c) {
        // ICU marks an unassigned pair with U+FFFD or SUB.
        if (c != Replacement && c != u'\x1A' && !QChar::isSurrogate(c))
            t.decode[static_cast<std::size_t>(slot)] = c;
    };
    QStringDecoder whole("windows-31j", QStringConverter::Flag::Stateless);
    const QString all = whole.decode(pairs);
    if (all.size() == count) {
        for (int i = 0; i < count; ++i)
            accept(slots[static_cast<std::size_t>(i)], all.at(i).unicode());
        return;
    }
    // Some pair did not decode to exactly one character: take them one by one.
    for (int i = 0; i < count; ++i) {
        QStringDecoder one("windows-31j", QStringConverter::Flag::Stateless);
        const QString s = one.decode(QByteArrayView(pairs.constData() + 2 * i, 2));
        if (s.size() == 1 && !one.hasError())
            accept(slots[static_cast<std::size_t>(i)], s.at(0).unicode());
    }
}

std::unique_ptr<Tables> buildTables()
{
    auto t = std::make_unique<Tables>();
    t->encode.fill(NoCode);
    for (char16_t c = 0; c < 0x80; ++c)
        t->encode[c] = c;
    for (char16_t b = 0xA1; b <= 0xDF; ++b)
        t->encode[0xFF61 + (b - 0xA1)] = b;

    fillDoubleBytes(*t);
    for (int li = 0; li < LeadCount; ++li) {
        for (int trail = 0x40; trail <= 0xFC; ++trail) {
            const char16_t c = t->decode[static_cast<std::size_t>(li * 256 + trail)];
            if (c == 0)
                continue;
            const auto code = static_cast<std::uint16_t>(leadByte(li) << 8 | trail);
            std::uint16_t &slot = t->encode[c];
            // Codes ascend here, so the first code seen is the lowest; that is
            // Windows' choice except against a NEC-selected copy.
            if (slot == NoCode || (isNecSelected(slot) && !isNecSelected(code)))
                slot = code;
        }
    }
    for (const auto &[c, code] : ExtraMarks) {
        if (t->encode[c] == NoCode)
            t->encode[c] = code;
    }
    return t;
}

const Tables &tables()
{
    static const std::unique_ptr<Tables> t = buildTables();
    return *t;
}

} // namespace

namespace {

// The one encoding loop: d has room for two bytes per code unit. Returns the
// end of what it wrote; on a character CP932 cannot hold, stops in front of
// it and sets *failed.
std::uint8_t *encodeLoop(QStringView text, std::uint8_t *d, char32_t *unencodable, bool *failed)
{
    const Tables &t = tables();
    const char16_t *s = text.utf16();
    const char16_t *const end = s + text.size();
    for (; s != end; ++s) {
        const char16_t c = *s;
        const std::uint16_t code = t.encode[c];
        if (code == NoCode || QChar::isSurrogate(c)) {
            if (unencodable) {
                *unencodable = c;
                if (QChar::isHighSurrogate(c) && s + 1 != end && QChar::isLowSurrogate(s[1]))
                    *unencodable = QChar::surrogateToUcs4(s[0], s[1]);
            }
            *failed = true;
            return d;
        }
        if (code < 0x100) {
            *d++ = static_cast<std::uint8_t>(code);
        } else {
            *d++ = static_cast<std::uint8_t>(code >> 8);
            *d++ = static_cast<std::uint8_t>(code & 0xFF);
        }
    }
    return d;
}

} // namespace

Encoder::Encoder() : m_codes(reinterpret_cast<const char16_t *>(tables().encode.data()))
{
    static_assert(sizeof(char16_t) == sizeof(std::uint16_t) && Encoder::NoCode == cp932::NoCode);
}

char32_t Encoder::unencodableAt(QStringView text, qsizetype i, char16_t c)
{
    if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate())
        return QChar::surrogateToUcs4(c, text[i + 1].unicode());
    return c;
}

bool append(QStringView text, QByteArray &out, char32_t *unencodable)
{
    const qsizetype start = out.size();
    out.resize(start + 2 * text.size());
    auto *const begin = reinterpret_cast<std::uint8_t *>(out.data()) + start;
    bool failed = false;
    auto *const end = encodeLoop(text, begin, unencodable, &failed);
    out.resize(start + (end - begin));
    return !failed;
}

QByteArray encode(QStringView text, char32_t *unencodable)
{
    QByteArray out;
    if (!append(text, out, unencodable))
        return {};
    if (out.isNull())
        out = QByteArray("");
    return out;
}

Decoder::Decoder() : m_pairs(tables().decode.data()) {}

QString decode(QByteArrayView bytes, bool *invalid) { return Decoder().decode(bytes, invalid); }

} // namespace pokori::cp932
