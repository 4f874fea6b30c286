#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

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

// The bytes of text, or a null QByteArray with *unencodable set.
QByteArray encode(QStringView text, char32_t *unencodable = nullptr);

// Decodes bytes. A byte or byte pair that is not CP932 (0x80, 0xA0, 0xFD-0xFF,
// a lead byte without a valid trail byte, an unassigned pair) becomes U+FFFD
// and sets *invalid; it is never taken as some other character. *invalid is
// only ever set to true, so one flag can gather a whole run of calls.
QString decode(QByteArrayView bytes, bool *invalid = nullptr);

// Decodes bytes into out, replacing its content; reuses out's storage.
void decodeInto(QByteArrayView bytes, QString &out, bool *invalid = nullptr);

} // namespace cp932
} // namespace pokori
