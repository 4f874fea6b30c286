/*
 * Takes a CSV file from bytes on disk to records of cells. The raw bytes are read under a size
 * bound, can be tested for binary content, and are decoded to text in a given or guessed encoding.
 * CsvFieldReader then walks the text once, holding a cell as a position in the text and copying it
 * to a buffer of its own only when quoting changes it. CsvRecordReader and parseCsvRecords build
 * on it with cells copied out, and the separator guess compares trial parses of the first records.
 */
#include "files/csv_records.h"

#include "files/cp932.h"
#include "files/regular_file.h"

#include <QFile>
#include <QStringDecoder>

#include <array>
#include <cerrno>
#include <cstring>

namespace pokori {

namespace {

constexpr QByteArrayView Utf8Bom("\xEF\xBB\xBF");

} // namespace

QChar separatorChar(CsvSeparator separator)
{
    switch (separator) {
    case CsvSeparator::Comma:
        return u',';
    case CsvSeparator::Semicolon:
        return u';';
    case CsvSeparator::Tab:
        return u'\t';
    }
    return u',';
}

// A refusal or a failed read comes back as a status with no bytes.
CsvFileRead readCsvFile(const QString &path)
{
    CsvFileRead result;
    QFile file;
    const FileOpenResult opened = openRegularFile(path, file, MaxCsvFileBytes);
    switch (opened.status) {
    case FileOpenResult::Status::Ok:
        break;
    case FileOpenResult::Status::NotRegularFile:
        result.status = CsvFileRead::Status::NotRegularFile;
        return result;
    case FileOpenResult::Status::TooLarge:
        result.status = CsvFileRead::Status::TooLarge;
        result.size = opened.size;
        return result;
    case FileOpenResult::Status::CannotOpen:
        result.status = CsvFileRead::Status::CannotOpen;
        result.systemError = opened.systemError;
        result.errorString = opened.errorString;
        return result;
    }
    // Read up to one byte past the bound: a file that grew meanwhile is as
    // large a file.
    result.bytes.resize(std::min<qint64>(opened.size, MaxCsvFileBytes) + 1);
    qint64 got = 0;
    for (;;) {
        // The buffer starts one byte larger than the file, so a file of 1000 bytes ends with a
        // read of 0 into the spare byte. Only a file that has grown fills it; it then doubles, up
        // to one byte past the bound, which is enough to know the file is too large.
        if (got == result.bytes.size()) {
            if (got > MaxCsvFileBytes)
                break;
            result.bytes.resize(std::min<qint64>(got * 2 + 4096, MaxCsvFileBytes + 1));
        }
        const qint64 n = file.read(result.bytes.data() + got, result.bytes.size() - got);
        if (n < 0) {
            result.status = CsvFileRead::Status::ReadFailed;
            result.systemError = EIO;
            result.errorString = file.errorString();
            result.bytes.clear();
            return result;
        }
        if (n == 0)
            break;
        got += n;
    }
    if (got > MaxCsvFileBytes) {
        result.status = CsvFileRead::Status::TooLarge;
        result.size = got;
        result.bytes.clear();
        return result;
    }
    // Drops the spare room at the end, which would otherwise reach the decoder as part of the
    // file.
    result.bytes.truncate(got);
    return result;
}

std::optional<QString> decodeCsvText(QByteArrayView bytes, CsvTextEncoding encoding)
{
    if (encoding == CsvTextEncoding::Cp932) {
        bool invalid = false;
        QString text = cp932::decode(bytes, &invalid);
        if (invalid)
            return std::nullopt;
        return text;
    }
    if (bytes.startsWith(Utf8Bom))
        bytes = bytes.sliced(Utf8Bom.size());
    // Stateless makes a sequence cut off at the end of the bytes an error, instead of a state kept
    // for a further call.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

// UTF-8 is tried before CP932, so a file of plain ASCII, valid as both, is Utf8. A BOM settles it
// without a look at the rest, so decodeCsvText can still refuse such a file.
std::optional<CsvTextEncoding> guessCsvEncoding(QByteArrayView bytes)
{
    if (bytes.startsWith(Utf8Bom))
        return CsvTextEncoding::Utf8;
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The decoder works when its result is taken.
    const QString text = decoder.decode(bytes);
    if (!decoder.hasError())
        return CsvTextEncoding::Utf8;
    bool invalid = false;
    (void)cp932::decode(bytes, &invalid);
    if (!invalid)
        return CsvTextEncoding::Cp932;
    return std::nullopt;
}

namespace {

// Bytes from 0x80 up pass, since UTF-8 and CP932 both use them for text.
bool binaryByte(unsigned char b)
{
    return (b < 0x20 && b != '\t' && b != '\n' && b != '\r' && b != '\f' && b != 0x1A) || b == 0x7F;
}

} // namespace

bool looksBinary(QByteArrayView bytes)
{
    // Eight bytes at a time: only a word holding a byte below 0x20 or a 0x7F
    // (in text, mostly a line end) is looked at byte by byte.
    constexpr quint64 Ones = 0x0101010101010101ULL;
    constexpr quint64 Highs = 0x8080808080808080ULL;
    const char *d = bytes.data();
    const qsizetype n = bytes.size();
    qsizetype i = 0;
    for (; i + 8 <= n; i += 8) {
        quint64 w;
        std::memcpy(&w, d + i, 8);
        // Taking 0x20 from a byte sets its high bit when the byte is smaller: 0x0A gives 0xEA,
        // 0x41 gives 0x21. ~w drops bytes that had the high bit already, such as 0xE3. A borrow
        // may also mark the byte next to a low one, but never in a word without a low byte, so
        // zero is a sure answer.
        const quint64 below20 = (w - Ones * 0x20) & ~w & Highs;
        const quint64 del = w ^ (Ones * 0x7F);
        // del is zero just in the bytes that were 0x7F, and this is the usual test for a zero byte
        // in a word.
        const quint64 is7F = (del - Ones) & ~del & Highs;
        if ((below20 | is7F) == 0)
            continue;
        for (qsizetype k = i; k < i + 8; ++k)
            if (binaryByte(static_cast<unsigned char>(d[k])))
                return true;
    }
    // The last bytes, up to seven, that do not fill a word.
    for (; i < n; ++i)
        if (binaryByte(static_cast<unsigned char>(d[i])))
            return true;
    return false;
}

// The text is viewed, not copied, so it must outlive the reader.
CsvFieldReader::CsvFieldReader(QStringView text, CsvSeparator separator)
    : m_text(text), m_separator(separatorChar(separator))
{
}

namespace {

// Counts CR LF once, at its LF, and a CR alone as a line end of its own.
bool endsLine(const char16_t *d, qsizetype k, qsizetype n)
{
    return d[k] == u'\n' || (d[k] == u'\r' && (k + 1 >= n || d[k + 1] != u'\n'));
}

} // namespace

// One field from m_pos up to its separator or line end: in double quotes it
// may hold separators, line ends and doubled quotes; anything between the
// closing quote and the separator is kept.
bool CsvFieldReader::readField()
{
    const char16_t *d = m_text.utf16();
    const qsizetype n = m_text.size();
    const char16_t sep = m_separator.unicode();
    qsizetype &i = m_pos;
    // m_line moves on with line ends inside the quotes; a fault is reported at the line where the
    // cell begins.
    const int cellLine = m_line;
    Field field;
    qsizetype length = 0;
    bool tooLong = false;
    // Only a quote as the very first character opens a quoted field. After a blank or any other
    // text it is an ordinary character.
    const bool quoted = i < n && d[i] == u'"';
    if (quoted) {
        ++i;
        field.start = i;
        for (;;) {
            // A run up to the next quote, taken whole.
            const qsizetype q = m_text.indexOf(u'"', i);
            const qsizetype j = q < 0 ? n : q;
            for (qsizetype k = i; k < j; ++k)
                if (endsLine(d, k, n))
                    ++m_line;
            if (field.own)
                m_own.append(reinterpret_cast<const QChar *>(d + i), j - i);
            length += j - i;
            // Tested before the missing quote, so a stray quote followed by more than
            // MaxCsvCellChars characters gives CellTooLong, not UnclosedQuote.
            if (length > MaxCsvCellChars) {
                tooLong = true;
                break;
            }
            if (j >= n) {
                m_status = CsvRecords::Status::UnclosedQuote;
                m_faultLine = cellLine;
                return false;
            }
            if (j + 1 < n && d[j + 1] == u'"') {
                // A doubled quote: the field no longer stands as written.
                if (!field.own) {
                    // From here start counts in m_own instead of the text. For "a""b" the run a is
                    // copied, one quote is added, and the next run appends b: a"b, length 3.
                    const qsizetype from = field.start;
                    field.own = true;
                    field.start = m_own.size();
                    m_own.append(reinterpret_cast<const QChar *>(d + from), length);
                }
                m_own.append(u'"');
                ++length;
                i = j + 2;
                continue;
            }
            i = j + 1;
            break;
        }
    } else {
        field.start = i;
    }
    qsizetype j = i;
    while (j < n && d[j] != sep && d[j] != u'\r' && d[j] != u'\n')
        ++j;
    if (!tooLong && j > i) {
        if (quoted && !field.own) {
            // Text after the closing quote joins the field.
            const qsizetype from = field.start;
            // The same move to m_own, as the closing quote stands between the two parts: "ab"c
            // becomes abc. Further quotes in this tail are kept as they are.
            field.own = true;
            field.start = m_own.size();
            m_own.append(reinterpret_cast<const QChar *>(d + from), length);
        }
        if (field.own)
            m_own.append(reinterpret_cast<const QChar *>(d + i), j - i);
        length += j - i;
    }
    // Leaves m_pos on the separator, the line end or the end of the text, which is where next()
    // decides how to go on.
    i = j;
    if (tooLong || length > MaxCsvCellChars) {
        m_status = CsvRecords::Status::CellTooLong;
        m_faultLine = cellLine;
        return false;
    }
    field.length = length;
    m_fields.append(field);
    return true;
}

// False means the end of the text or a fault; status() tells which. Each call clears the fields
// and reuses m_own, so cells still needed must be copied before the next one.
bool CsvFieldReader::next()
{
    const char16_t *d = m_text.utf16();
    const qsizetype n = m_text.size();
    const char16_t sep = m_separator.unicode();
    qsizetype &i = m_pos;
    while (m_status == CsvRecords::Status::Ok && i < n) {
        m_recordLine = m_line;
        m_fields.clear();
        m_own.resize(0);
        for (;;) {
            if (!readField())
                return false;
            // Going round again after a separator gives "a," its second, empty field, even at the
            // end of the text.
            if (i < n && d[i] == sep) {
                ++i;
                continue;
            }
            if (i < n && d[i] == u'\r')
                ++i;
            if (i < n && d[i] == u'\n')
                ++i;
            ++m_line;
            break;
        }
        // A line with nothing on it is no record.
        if (m_fields.size() == 1 && at(0).trimmed().isEmpty())
            continue;
        // A line of separators alone has several fields and so counts as a record. Blank lines do
        // not, which matters to headerRecord, an index into the records and not the lines.
        return true;
    }
    return false;
}

CsvRecordReader::CsvRecordReader(QStringView text, CsvSeparator separator)
    : m_fields(text, separator)
{
}

bool CsvRecordReader::next(CsvRecord &record)
{
    if (!m_fields.next())
        return false;
    record.line = m_fields.line();
    record.cells.clear();
    record.cells.reserve(m_fields.size());
    for (qsizetype i = 0; i < m_fields.size(); ++i)
        record.cells.append(m_fields.at(i).toString());
    return true;
}

// A negative maxRecords means no limit. The limit is tested before the next record is read, so a
// fault further down goes unseen. A fault that is met empties the list, leaving no partial result.
CsvRecords parseCsvRecords(QStringView text, CsvSeparator separator, qsizetype maxRecords)
{
    CsvRecords result;
    CsvRecordReader reader(text, separator);
    CsvRecord record;
    while ((maxRecords < 0 || result.records.size() < maxRecords) && reader.next(record))
        result.records.append(std::move(record));
    if (reader.status() != CsvRecords::Status::Ok) {
        result.status = reader.status();
        result.line = reader.faultLine();
        result.records.clear();
    }
    return result;
}

std::optional<CsvSeparator> guessCsvSeparator(QStringView text)
{
    constexpr qsizetype Sample = 50;
    // Comma first: a tie goes to the usual separator.
    constexpr std::array<CsvSeparator, 3> Candidates{CsvSeparator::Comma, CsvSeparator::Tab,
                                                     CsvSeparator::Semicolon};
    std::optional<CsvSeparator> best;
    qsizetype bestAgreeing = 0;
    qsizetype bestFields = 0;
    for (const CsvSeparator sep : Candidates) {
        const CsvRecords parsed = parseCsvRecords(text, sep, Sample);
        // Also passes over a separator under which the sample has a fault, since its records were
        // cleared.
        if (parsed.records.isEmpty())
            continue;
        // The field count most records share, and how many share it.
        QList<qsizetype> counts;
        for (const CsvRecord &r : parsed.records)
            counts.append(r.cells.size());
        qsizetype fields = 0, agreeing = 0;
        for (const qsizetype c : counts) {
            const qsizetype k = counts.count(c);
            // On a tie the larger field count wins: two records of 1 cell and two of 4 give 4.
            if (k > agreeing || (k == agreeing && c > fields)) {
                agreeing = k;
                fields = c;
            }
        }
        if (fields < 2)
            continue;
        // Agreement counts before width: 45 records of 2 fields beat 40 records of 6.
        if (!best || agreeing > bestAgreeing || (agreeing == bestAgreeing && fields > bestFields)) {
            best = sep;
            bestAgreeing = agreeing;
            bestFields = fields;
        }
    }
    return best;
}

} // namespace pokori
