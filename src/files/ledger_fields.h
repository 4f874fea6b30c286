#pragma once

#include "files/file_stamp.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QIODevice>
#include <QString>

#include <cstring>
#include <functional>
#include <utility>

// The field grammar of .m&m files, read from a device a chunk at a time.
namespace pokori::ledger_fields {

inline constexpr qint64 ChunkSize = 64 * 1024;

// The bytes of one field: a view into the current chunk while the field lies
// inside it, copied out only when it spans chunks.
class FieldBytes {
public:
    void reset()
    {
        m_view = {};
        if (m_copied)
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
    // Reads at most limit bytes of device; a device that holds more ends
    // there, with tooLarge() set. progress, when set, hears of every chunk.
    using Progress = std::function<void(qint64 bytesRead, qint64 totalBytes)>;
    ByteSource(QIODevice &device, qint64 limit, Progress progress = {})
        : m_device(device), m_limit(limit), m_progress(std::move(progress))
    {
    }

    bool failed() const { return m_failed; }
    bool tooLarge() const { return m_tooLarge; }
    QString errorString() const { return m_device.errorString(); }
    // A field whose bytes may point into the chunk; it is copied out before a refill.
    void setPendingField(FieldBytes *field) { m_pending = field; }
    // Hears of every byte taken from the device.
    void setContentHash(ContentHash *hash) { m_hash = hash; }

    // The next byte, or -1 at the end of the file (or after a read error).
    int peek()
    {
        if (m_pos == m_end && !fill())
            return -1;
        return static_cast<unsigned char>(m_buffer[m_pos]);
    }
    void skip() { ++m_pos; }

    // The field as the writer lays it out, when it lies wholly in the chunk: a
    // double quote first, the bytes up to the next one, then a comma or a line
    // end, which is consumed with it. Anything else is left to readField, and
    // nothing is consumed.
    bool takeQuotedField(QByteArrayView &field)
    {
        const char *const base = m_buffer.constData();
        const char *const end = base + m_end;
        const char *const open = base + m_pos;
        if (open == end || *open != '"')
            return false;
        const auto *close = static_cast<const char *>(
            std::memchr(open + 1, '"', static_cast<std::size_t>(end - open - 1)));
        if (!close || close + 1 == end)
            return false;
        const char *next = close + 1;
        if (*next == ',' || *next == '\n') {
            ++next;
        } else if (*next == '\r') {
            // A CR at the chunk's end may have its LF in the next chunk.
            if (next + 1 == end)
                return false;
            next += next[1] == '\n' ? 2 : 1;
        } else {
            return false;
        }
        field = QByteArrayView(open + 1, close - open - 1);
        m_pos = next - base;
        return true;
    }

    // Passes the bytes up to the first one for which isStop holds to sink and
    // stops in front of it. Returns false when the file ends first.
    template <typename IsStop, typename Sink> bool readUntil(IsStop isStop, Sink &&sink)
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
    template <typename Sink> bool readUntilByte(char stop, Sink &&sink)
    {
        for (;;) {
            if (m_pos == m_end && !fill())
                return false;
            const char *const base = m_buffer.constData();
            const void *hit =
                std::memchr(base + m_pos, stop, static_cast<std::size_t>(m_end - m_pos));
            const qsizetype i = hit ? static_cast<const char *>(hit) - base : m_end;
            if (i > m_pos)
                sink(QByteArrayView(base + m_pos, i - m_pos));
            m_pos = i;
            if (hit)
                return true;
        }
    }

private:
    bool fill();

    QIODevice &m_device;
    const qint64 m_limit;
    const Progress m_progress;
    qint64 m_total = 0; // bytes taken from the device
    bool m_tooLarge = false;
    QByteArray m_buffer;
    FieldBytes *m_pending = nullptr;
    ContentHash *m_hash = nullptr;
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

inline bool isFieldEnd(char c) { return c == ',' || c == '\r' || c == '\n'; }

// Consumes the comma or line end (CR LF, LF or CR alone) in front of the source.
void consumeFieldEnd(ByteSource &in);

// Reads one field and passes its bytes to sink (in one or more pieces).
template <typename Sink> Field readField(ByteSource &in, Sink &&sink)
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

} // namespace pokori::ledger_fields
