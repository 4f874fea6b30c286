#include "files/ledger_file.h"

#include "files/count_field.h"
#include "files/cp932.h"
#include "ledger/ledger_table.h"

#include <QFile>
#include <QSaveFile>

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>

namespace pokori {

namespace {

using RowCells = std::array<QString, LedgerTable::ColumnCount>;

constexpr qint64 ChunkSize = 64 * 1024;

// The bytes of one field: a view into the current chunk while the field lies
// inside it, copied out only when it spans chunks.
class FieldBytes {
public:
    void reset()
    {
        m_view = {};
        m_copy.resize(0);
        m_copied = false;
    }
    void add(QByteArrayView piece)
    {
        if (!m_copied && m_view.isEmpty()) {
            m_view = piece;
            return;
        }
        detach();
        m_copy.append(piece);
        m_view = m_copy;
    }
    // The chunk the view points into is about to be overwritten.
    void detach()
    {
        if (m_copied)
            return;
        m_copy.resize(0);
        m_copy.append(m_view);
        m_view = m_copy;
        m_copied = true;
    }
    QByteArrayView bytes() const { return m_view; }

private:
    QByteArrayView m_view;
    QByteArray m_copy;
    bool m_copied = false;
};

// The file, a chunk at a time, with what the field grammar needs.
class ByteSource {
public:
    explicit ByteSource(QIODevice &device) : m_device(device) {}

    bool failed() const { return m_failed; }
    QString errorString() const { return m_device.errorString(); }
    // A field whose bytes may point into the chunk; it is copied out before a refill.
    void setPendingField(FieldBytes *field) { m_pending = field; }

    // The next byte, or -1 at the end of the file (or after a read error).
    int peek()
    {
        if (m_pos == m_end && !fill())
            return -1;
        return static_cast<unsigned char>(m_buffer[m_pos]);
    }
    void skip() { ++m_pos; }

    // Passes the bytes up to the first one for which isStop holds to sink and
    // stops in front of it. Returns false when the file ends first.
    template <typename IsStop, typename Sink>
    bool readUntil(IsStop isStop, Sink &&sink)
    {
        for (;;) {
            if (m_pos == m_end && !fill())
                return false;
            const char *const base = m_buffer.constData();
            qsizetype i = m_pos;
            while (i < m_end && !isStop(base[i]))
                ++i;
            if (i > m_pos)
                sink(QByteArrayView(base + m_pos, i - m_pos));
            m_pos = i;
            if (i < m_end)
                return true;
        }
    }

    // readUntil for a single stop byte, which memchr finds faster.
    template <typename Sink>
    bool readUntilByte(char stop, Sink &&sink)
    {
        for (;;) {
            if (m_pos == m_end && !fill())
                return false;
            const char *const base = m_buffer.constData();
            const void *hit = std::memchr(base + m_pos, stop, static_cast<std::size_t>(m_end - m_pos));
            const qsizetype i = hit ? static_cast<const char *>(hit) - base : m_end;
            if (i > m_pos)
                sink(QByteArrayView(base + m_pos, i - m_pos));
            m_pos = i;
            if (hit)
                return true;
        }
    }

private:
    bool fill()
    {
        if (m_atEnd)
            return false;
        if (m_pending)
            m_pending->detach();
        m_buffer.resize(ChunkSize);
        const qint64 n = m_device.read(m_buffer.data(), ChunkSize);
        m_pos = 0;
        m_end = n > 0 ? static_cast<qsizetype>(n) : 0;
        if (n <= 0) {
            m_atEnd = true;
            m_failed = n < 0;
            return false;
        }
        return true;
    }

    QIODevice &m_device;
    QByteArray m_buffer;
    FieldBytes *m_pending = nullptr;
    qsizetype m_pos = 0;
    qsizetype m_end = 0;
    bool m_atEnd = false;
    bool m_failed = false;
};

enum class Field {
    Read,
    Missing,      // the file ended before the field began
    Unterminated, // the file ended inside its quotes
};

bool isFieldEnd(char c) { return c == ',' || c == '\r' || c == '\n'; }

// Consumes the comma or line end (CR LF, LF or CR alone) in front of the source.
void consumeFieldEnd(ByteSource &in)
{
    const int c = in.peek();
    if (c < 0)
        return;
    in.skip();
    if (c == '\r' && in.peek() == '\n')
        in.skip();
}

// Reads one field and passes its bytes to sink (in one or more pieces).
template <typename Sink>
Field readField(ByteSource &in, Sink &&sink)
{
    int c = in.peek();
    while (c == ' ' || c == '\t') {
        in.skip();
        c = in.peek();
    }
    if (c < 0)
        return Field::Missing;
    if (c == '"') {
        in.skip();
        if (!in.readUntilByte('"', sink))
            return Field::Unterminated;
        in.skip();
        // Whatever stands between the closing quote and the field's end is dropped.
        in.readUntil(isFieldEnd, [](QByteArrayView) {});
    } else {
        in.readUntil(isFieldEnd, sink);
    }
    consumeFieldEnd(in);
    return Field::Read;
}

QString withoutDoubleQuotes(const QString &cell)
{
    QString s = cell;
    // The format cannot hold a double quote: the full-width mark keeps the record readable.
    s.replace(QLatin1Char('"'), QChar(0xFF02));
    return s;
}

} // namespace

ReadResult ReadLedgerRecords(QIODevice &device, LedgerTable &table)
{
    Q_ASSERT(table.Rows() == 1);
    ReadResult result;
    ByteSource in(device);

    CountField count;
    const Field countField = readField(in, [&](QByteArrayView b) { count.feed(b); });
    if (in.failed()) {
        result.status = ReadResult::Status::CannotOpen;
        result.errorString = in.errorString();
        return result;
    }
    if (countField != Field::Read) {
        result.status = ReadResult::Status::Empty;
        return result;
    }
    const std::int64_t n = count.value();
    result.rowsAnnounced = static_cast<int>(
        std::clamp<std::int64_t>(n, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
    if (n < std::numeric_limits<qint16>::min() || n > std::numeric_limits<qint16>::max()) {
        result.status = ReadResult::Status::CountOutOfRange;
        return result;
    }

    // Room for every row the file can hold (a record takes at least five
    // bytes), so that the rows are built in place and handed over in one step.
    QList<RowCells> rows;
    const std::int64_t fits = device.isSequential() ? 1024 : device.size() / 5 + 1;
    rows.reserve(static_cast<qsizetype>(std::clamp<std::int64_t>(fits, 0, n)));
    FieldBytes field;
    in.setPendingField(&field);
    bool ended = false;
    for (int k = 1; k <= n; ++k) {
        RowCells &cells = rows.emplace_back();
        bool invalid = false;
        for (QString &cell : cells) {
            field.reset();
            if (readField(in, [&](QByteArrayView b) { field.add(b); }) != Field::Read) {
                ended = true;
                break;
            }
            cell = cp932::Decode(field.bytes(), &invalid);
        }
        if (ended) {
            // Row k was inserted before its fields were read; it stays, empty.
            cells = RowCells{};
            break;
        }
        if (invalid && result.firstBadRow == 0)
            result.firstBadRow = k;
        ++result.rowsRead;
    }
    in.setPendingField(nullptr);
    if (in.failed()) {
        result = ReadResult{};
        result.status = ReadResult::Status::CannotOpen;
        result.errorString = in.errorString();
        return result;
    }

    table.AppendRows(rows);
    if (ended)
        result.status = ReadResult::Status::EndedInsideRecord;
    else if (result.firstBadRow != 0)
        result.status = ReadResult::Status::NotCp932;
    return result;
}

ReadResult ReadLedgerRecords(const QString &path, LedgerTable &table)
{
    QFile file(path);
    // Read in chunks of our own: QFile's buffer would only add a copy.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered)) {
        ReadResult result;
        result.status = ReadResult::Status::CannotOpen;
        result.errorString = file.errorString();
        return result;
    }
    return ReadLedgerRecords(file, table);
}

WriteResult EncodeLedgerRecords(const LedgerTable &table, QByteArray &out)
{
    WriteResult result;
    const int n = table.Rows() - 1;
    out.clear();
    if (n > std::numeric_limits<qint16>::max()) {
        result.status = WriteResult::Status::WriteFailed;
        result.errorString = QStringLiteral("too many rows for a 16-bit count: %1").arg(n);
        return result;
    }
    out.append(QByteArray::number(n));
    out.append("\r\n");
    for (int k = 1; k <= n; ++k) {
        for (int c = 0; c < table.Cols(); ++c) {
            const QString &text = table.TextMatrix(k, c);
            out.append(c == 0 ? "\"" : ",\"");
            char32_t bad = 0;
            const bool ok = text.contains(QLatin1Char('"')) ? cp932::Append(withoutDoubleQuotes(text), out, &bad)
                                                            : cp932::Append(text, out, &bad);
            if (!ok) {
                out.clear();
                result.status = WriteResult::Status::Unencodable;
                result.row = k;
                result.column = c;
                result.character = bad;
                return result;
            }
            out.append('"');
        }
        out.append("\r\n");
    }
    return result;
}

WriteResult WriteLedgerRecords(const LedgerTable &table, const QString &path)
{
    QByteArray bytes;
    WriteResult result = EncodeLedgerRecords(table, bytes);
    if (!result.ok())
        return result;

    // The new content goes to a temporary file beside the old one and replaces
    // it only once it is complete. Unbuffered, so that a failing write shows in
    // write() and never first in the flush inside commit(), which would still
    // rename the cut-off file into place.
    QSaveFile file(path);
    file.setDirectWriteFallback(false);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        result.status = WriteResult::Status::CannotOpen;
        result.errorString = file.errorString();
        return result;
    }
    if (file.write(bytes) != bytes.size() || !file.flush()) {
        result.status = WriteResult::Status::WriteFailed;
        result.errorString = file.errorString();
        file.cancelWriting();
        return result;
    }
    if (!file.commit()) {
        result.status = WriteResult::Status::WriteFailed;
        result.errorString = file.errorString();
    }
    return result;
}

} // namespace pokori
