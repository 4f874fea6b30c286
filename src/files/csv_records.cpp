#include "files/csv_records.h"

#include "files/cp932.h"
#include "files/regular_file.h"

#include <QFile>
#include <QStringDecoder>

#include <array>
#include <cerrno>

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
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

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

bool looksBinary(QByteArrayView bytes)
{
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x20 && b != '\t' && b != '\n' && b != '\r' && b != '\f' && b != 0x1A)
            return true;
        if (b == 0x7F)
            return true;
    }
    return false;
}

CsvRecordReader::CsvRecordReader(QStringView text, CsvSeparator separator)
    : m_text(text), m_separator(separatorChar(separator))
{
}

bool CsvRecordReader::next(CsvRecord &record)
{
    const QStringView text = m_text;
    const QChar sep = m_separator;
    const qsizetype n = text.size();
    qsizetype &i = m_pos;
    int &line = m_line;
    while (m_status == CsvRecords::Status::Ok && i < n) {
        record.line = line;
        record.cells.clear();
        bool endOfRecord = false;
        while (!endOfRecord) {
            QString cell;
            const int cellLine = line;
            if (i < n && text[i] == u'"') {
                ++i;
                for (;;) {
                    // A run up to the next quote, taken whole.
                    qsizetype j = i;
                    while (j < n && text[j] != u'"')
                        ++j;
                    for (qsizetype k = i; k < j; ++k) {
                        if (text[k] == u'\n' ||
                            (text[k] == u'\r' && (k + 1 >= n || text[k + 1] != u'\n')))
                            ++line;
                    }
                    cell.append(text.sliced(i, j - i));
                    if (cell.size() > MaxCsvCellChars)
                        break;
                    if (j >= n) {
                        m_status = CsvRecords::Status::UnclosedQuote;
                        m_faultLine = cellLine;
                        return false;
                    }
                    if (j + 1 < n && text[j + 1] == u'"') {
                        cell.append(u'"');
                        i = j + 2;
                        continue;
                    }
                    i = j + 1;
                    break;
                }
                // Anything between the closing quote and the separator is kept.
            }
            qsizetype j = i;
            while (j < n && text[j] != sep && text[j] != u'\r' && text[j] != u'\n')
                ++j;
            if (cell.size() <= MaxCsvCellChars)
                cell.append(text.sliced(i, j - i));
            i = j;
            if (cell.size() > MaxCsvCellChars) {
                m_status = CsvRecords::Status::CellTooLong;
                m_faultLine = cellLine;
                return false;
            }
            record.cells.append(std::move(cell));
            if (i < n && text[i] == sep) {
                ++i;
                continue;
            }
            endOfRecord = true;
            if (i < n && text[i] == u'\r')
                ++i;
            if (i < n && text[i] == u'\n')
                ++i;
            ++line;
        }
        // A line with nothing on it is no record.
        if (record.cells.size() == 1 && record.cells.constFirst().trimmed().isEmpty())
            continue;
        return true;
    }
    return false;
}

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
        if (parsed.records.isEmpty())
            continue;
        // The field count most records share, and how many share it.
        QList<qsizetype> counts;
        for (const CsvRecord &r : parsed.records)
            counts.append(r.cells.size());
        qsizetype fields = 0, agreeing = 0;
        for (const qsizetype c : counts) {
            const qsizetype k = counts.count(c);
            if (k > agreeing || (k == agreeing && c > fields)) {
                agreeing = k;
                fields = c;
            }
        }
        if (fields < 2)
            continue;
        if (!best || agreeing > bestAgreeing || (agreeing == bestAgreeing && fields > bestFields)) {
            best = sep;
            bestAgreeing = agreeing;
            bestFields = fields;
        }
    }
    return best;
}

} // namespace pokori
