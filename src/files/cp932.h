#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <cstdint>
#include <cstring>

namespace pokori {

// Code page 932 as Japanese Windows reads and writes it.
//
// Where Unicode has two codes in CP932, the one Windows writes wins: plain
// JIS X 0208 over NEC row 13, NEC row 13 over the IBM extensions, and the IBM
// extensions FA-FC over their NEC-selected copies in ED-EE. Windows' best-fit
// marks (¥ ¢ ¬) and the JIS forms of marks that Linux input methods type
// (〜 − — ‖) are stored as a Windows user would see them. Every other
// character outside CP932 is refused, never replaced.
namespace cp932 {

// Appends the CP932 bytes of text to out. On a character CP932 cannot hold,
// stops there (out keeps the bytes of the characters before it), stores the
// character in *unencodable and returns false. A lone surrogate counts as
// such a character.
bool append(QStringView text, QByteArray &out, char32_t *unencodable = nullptr);

// Encodes many short texts one after another (the cells of a ledger): the
// table is looked up once and the loop is inline, so no call is paid per text.
class Encoder {
public:
    Encoder();

    // Writes the CP932 bytes of text to out, which has room for 2 * text.size()
    // bytes, each double quote (U+0022) as the character quoteAs instead, and
    // returns the end of what it wrote. On a character CP932 cannot hold
    // returns nullptr with *unencodable set, as append does.
    char *encodeTo(QStringView text, char *out, char16_t quoteAs, char32_t *unencodable) const
    {
        auto *d = reinterpret_cast<unsigned char *>(out);
        const char16_t *const end = text.utf16() + text.size();
        for (const char16_t *s = text.utf16(); s != end; ++s) {
            const char16_t c = *s == u'"' ? quoteAs : *s;
            const char16_t code = m_codes[c];
            if (code == NoCode) [[unlikely]] {
                *unencodable = unencodableAt(text, s - text.utf16(), c);
                return nullptr;
            }
            if (code < 0x100) {
                *d++ = static_cast<unsigned char>(code);
            } else {
                *d++ = static_cast<unsigned char>(code >> 8);
                *d++ = static_cast<unsigned char>(code & 0xFF);
            }
        }
        return reinterpret_cast<char *>(d);
    }

private:
    // The code of each UTF-16 unit (a single byte below 0x100); NoCode for
    // units CP932 cannot hold, every surrogate among them.
    static constexpr char16_t NoCode = 0xFFFF;
    static char32_t unencodableAt(QStringView text, qsizetype i, char16_t c);
    const char16_t *m_codes;
};

// The bytes of text, or a null QByteArray with *unencodable set.
QByteArray encode(QStringView text, char32_t *unencodable = nullptr);

// Decodes bytes. A byte or byte pair that is not CP932 (0x80, 0xA0, 0xFD-0xFF,
// a lead byte without a valid trail byte, an unassigned pair) becomes U+FFFD
// and sets *invalid; it is never taken as some other character. *invalid is
// only ever set to true, so one flag can gather a whole run of calls.
QString decode(QByteArrayView bytes, bool *invalid = nullptr);

// Decodes many short byte runs one after another (the fields of a ledger
// file), as decode does: the table is looked up once and the loop is inline.
class Decoder {
public:
    Decoder();

    QString decode(QByteArrayView bytes, bool *invalid) const
    {
        if (bytes.isEmpty())
            return QString();
        // A ledger keeps many short strings for as long as it is open: a
        // short field is decoded on the stack first, so that its string takes
        // exactly its characters (half the bytes of a Japanese text) and no
        // growth reserve.
        constexpr qsizetype Short = 128;
        if (bytes.size() <= Short) {
            // Dates and amounts are plain ASCII, which maps to itself: Qt's
            // own conversion takes them without the stack copy.
            if (isAscii(bytes))
                return QString::fromLatin1(bytes);
            char16_t buffer[Short];
            const qsizetype n = decodeTo(bytes, buffer, invalid);
            return QString(reinterpret_cast<const QChar *>(buffer), n);
        }
        QString out(bytes.size(), Qt::Uninitialized);
        const qsizetype n = decodeTo(bytes, reinterpret_cast<char16_t *>(out.data()), invalid);
        if (n != out.size())
            out.truncate(n);
        return out;
    }

    // The longest run decodeShort takes.
    static constexpr qsizetype ShortRun = 128;
    // Decodes a run of at most ShortRun bytes to buffer, which has room for
    // ShortRun code units; returns how many it wrote.
    qsizetype decodeShort(QByteArrayView bytes, char16_t *buffer, bool *invalid) const
    {
        Q_ASSERT(bytes.size() <= ShortRun);
        return decodeTo(bytes, buffer, invalid);
    }

private:
    static bool isAscii(QByteArrayView bytes)
    {
        const char *s = bytes.data();
        const char *const end = s + bytes.size();
        std::uint64_t high = 0;
        for (; end - s >= 8; s += 8) {
            std::uint64_t word;
            std::memcpy(&word, s, 8);
            high |= word;
        }
        for (; s != end; ++s)
            high |= static_cast<unsigned char>(*s);
        return (high & 0x8080808080808080u) == 0;
    }

    // Decodes bytes to d, which has room for bytes.size() code units; returns
    // how many it wrote.
    qsizetype decodeTo(QByteArrayView bytes, char16_t *d, bool *invalid) const
    {
        char16_t *const begin = d;
        const auto *s = reinterpret_cast<const unsigned char *>(bytes.data());
        const auto *const end = s + bytes.size();
        bool bad = false;
        while (s != end) {
            const unsigned char b = *s++;
            if (b < 0x80) {
                *d++ = b;
            } else if (b >= 0xA1 && b <= 0xDF) {
                *d++ = static_cast<char16_t>(0xFF61 + (b - 0xA1));
            } else if (isLead(b) && s != end && isTrail(*s)) {
                const char16_t c = m_pairs[leadIndex(b) * 256 + *s];
                ++s;
                if (c == 0) {
                    *d++ = Replacement;
                    bad = true;
                } else {
                    *d++ = c;
                }
            } else {
                // A stray byte, or a lead byte whose follower is no trail byte:
                // the follower is read again on its own.
                *d++ = Replacement;
                bad = true;
            }
        }
        if (bad && invalid)
            *invalid = true;
        return d - begin;
    }

    static constexpr char16_t Replacement = u'\uFFFD';
    static constexpr bool isLead(unsigned char b)
    {
        return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC);
    }
    static constexpr bool isTrail(unsigned char b) { return b >= 0x40 && b <= 0xFC && b != 0x7F; }
    static constexpr int leadIndex(unsigned char b) { return b <= 0x9F ? b - 0x81 : b - 0xE0 + 31; }

    // Double-byte codes: [leadIndex * 256 + trail] -> UTF-16, 0 when unassigned.
    const char16_t *m_pairs;
};

} // namespace cp932
} // namespace pokori
