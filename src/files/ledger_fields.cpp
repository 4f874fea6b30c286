#include "files/ledger_fields.h"

namespace pokori::ledger_fields {

bool ByteSource::fill()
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
