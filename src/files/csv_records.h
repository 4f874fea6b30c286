#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QVarLengthArray>

#include <optional>

namespace pokori {

// The encodings a CSV file is read in: UTF-8 (with or without a byte-order
// mark) or CP932, as Japanese banks and older spreadsheets write it.
enum class CsvTextEncoding { Utf8, Cp932 };

// What separates the fields of a record.
enum class CsvSeparator { Comma, Semicolon, Tab };

QChar separatorChar(CsvSeparator separator);

// A CSV file is read whole; larger files are refused from their size, as
// ledgers are.
inline constexpr qint64 MaxCsvFileBytes = 64 * 1024 * 1024;
// No cell of a ledger needs more; a longer one means the file is no table.
inline constexpr qsizetype MaxCsvCellChars = 1024 * 1024;

// The bytes of a CSV file, or why there are none.
struct CsvFileRead {
    enum class Status {
        Ok,
        NotRegularFile, // a folder, FIFO, device or socket: not read
        TooLarge,       // larger than MaxCsvFileBytes: refused from its size
        CannotOpen,     // the system refused (missing, no permission, ...)
        ReadFailed,     // a read failed part-way
    };
    Status status = Status::Ok;
    QByteArray bytes;
    qint64 size = 0;     // TooLarge: the file's size
    int systemError = 0; // CannotOpen, ReadFailed: the errno of the failing call
    QString errorString; // CannotOpen, ReadFailed: the system's own text

    bool ok() const { return status == Status::Ok; }
};

// Reads the file at path, a regular file of at most MaxCsvFileBytes.
CsvFileRead readCsvFile(const QString &path);

// The text of bytes in the encoding, a UTF-8 byte-order mark left out; nothing
// when a byte does not fit the encoding.
std::optional<QString> decodeCsvText(QByteArrayView bytes, CsvTextEncoding encoding);

// UTF-8 when the bytes start with its byte-order mark or are valid UTF-8,
// else CP932 when they are valid CP932; nothing when neither fits.
std::optional<CsvTextEncoding> guessCsvEncoding(QByteArrayView bytes);

// Whether bytes look like a binary file rather than text: a NUL, or control
// characters other than tab, line ends, form feed and the old end-of-file mark.
bool looksBinary(QByteArrayView bytes);

// One record of a CSV file: its cells and the line of the file it starts on
// (1 for the first).
struct CsvRecord {
    int line = 0;
    QStringList cells;
};

// The records of a CSV text (RFC 4180): fields separated by the separator,
// records by CR LF, LF or CR; a field in double quotes may hold separators,
// line ends and doubled double quotes. Lines with nothing on them are left
// out. A quote inside an unquoted field is taken as it is.
struct CsvRecords {
    enum class Status {
        Ok,
        UnclosedQuote, // a quoted field runs to the end of the file
        CellTooLong,   // a cell longer than MaxCsvCellChars
    };
    Status status = Status::Ok;
    int line = 0; // UnclosedQuote, CellTooLong: the line the cell starts on
    QList<CsvRecord> records;

    bool ok() const { return status == Status::Ok; }
};

// At most maxRecords records when it is not negative (the rest is not looked at).
CsvRecords parseCsvRecords(QStringView text, CsvSeparator separator, qsizetype maxRecords = -1);

// The records one at a time with their fields as views, for a reader that goes
// through every record once and keeps only what it takes from them: a field
// as written is a view into the text, one whose quotes had to be undone a
// view into the reader's own buffer. The views hold until the next call.
class CsvFieldReader {
public:
    CsvFieldReader(QStringView text, CsvSeparator separator);

    // The next record; false at the end of the text or at a fault (status()).
    bool next();
    int line() const { return m_recordLine; } // the line the record starts on
    qsizetype size() const { return m_fields.size(); }
    // The field, or an empty view past the last.
    QStringView at(qsizetype i) const
    {
        if (i < 0 || i >= m_fields.size())
            return {};
        const Field &f = m_fields[i];
        return (f.own ? QStringView(m_own) : m_text).sliced(f.start, f.length);
    }
    CsvRecords::Status status() const { return m_status; }
    int faultLine() const { return m_faultLine; }

private:
    struct Field {
        qsizetype start = 0;
        qsizetype length = 0;
        bool own = false;
    };
    bool readField();

    QStringView m_text;
    QChar m_separator;
    qsizetype m_pos = 0;
    int m_line = 1;
    int m_recordLine = 0;
    QVarLengthArray<Field, 16> m_fields;
    QString m_own;
    CsvRecords::Status m_status = CsvRecords::Status::Ok;
    int m_faultLine = 0;
};

// The same records one at a time as CsvRecord, so that a reader can stop
// early and never holds more of a large file than it keeps.
class CsvRecordReader {
public:
    CsvRecordReader(QStringView text, CsvSeparator separator);

    // The next record; false at the end of the text or at a fault (status()).
    bool next(CsvRecord &record);
    CsvRecords::Status status() const { return m_fields.status(); }
    int faultLine() const { return m_fields.faultLine(); }

private:
    CsvFieldReader m_fields;
};

// The separator that splits the first lines of text into the same number of
// fields, at least two; nothing when none does (the text is no CSV).
std::optional<CsvSeparator> guessCsvSeparator(QStringView text);

} // namespace pokori
