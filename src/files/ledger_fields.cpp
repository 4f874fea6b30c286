#include "files/ledger_fields.h"

#include <algorithm>

namespace pokori::ledger_fields {

bool ByteSource::fill()
{
    if (m_atEnd)
        return false;
    if (m_pending)
        m_pending->detach();
    // One byte past the limit is asked for, to tell a file that ends at the
    // limit from one that goes on.
    const qint64 want = std::min(ChunkSize, m_limit - m_total + 1);
    m_buffer.resize(ChunkSize);
    const qint64 n = m_device.read(m_buffer.data(), want);
    m_pos = 0;
    m_end = 0;
    if (n <= 0) {
        m_atEnd = true;
        m_failed = n < 0;
        return false;
    }
    m_total += n;
    if (m_total > m_limit) {
        m_atEnd = true;
        m_tooLarge = true;
        return false;
    }
    m_end = static_cast<qsizetype>(n);
    if (m_hash)
        m_hash->add(QByteArrayView(m_buffer.constData(), m_end));
    if (m_progress)
        m_progress(m_total, m_device.isSequential() ? -1 : m_device.size());
    return true;
}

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

} // namespace pokori::ledger_fields
