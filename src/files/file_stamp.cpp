/*
 * Records a file's size, times, identity and content hash, and later tells whether the disk still
 * holds the same bytes. ContentHash cuts its input into blocks of fixed size and chains them, with
 * add() carrying an unfinished block from one call to the next. compareWithDisk takes a fresh
 * stamp and goes from cheap to costly: size, then times and identity, then the bytes themselves.
 */
#include "files/file_stamp.h"

#include <QFile>
#include <QHashFunctions>

#include <algorithm>

#include <sys/stat.h>

namespace pokori {

namespace {

FileStamp fromStat(const QString &path, const struct stat &st, std::uint64_t hash)
{
    FileStamp s;
    s.path = path;
    s.size = st.st_size;
    // Widened to 64 bits before the multiplication; 2 s and 5 ns become 2000000005.
    s.modifiedNs = std::int64_t(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    s.changedNs = std::int64_t(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
    s.device = st.st_dev;
    s.inode = st.st_ino;
    s.hash = hash;
    return s;
}

} // namespace

void ContentHash::mix(QByteArrayView block)
{
    // The state so far seeds the hash of the next block, so the order of the blocks counts.
    m_state = qHashBits(block.data(), size_t(block.size()), size_t(m_state) ^ 0x9e3779b97f4a7c15u);
}

void ContentHash::add(QByteArrayView bytes)
{
    m_total += bytes.size();
    if (!m_pending.isEmpty()) {
        // Takes no more than fills the block: with 0.5 MiB pending and 1 MiB coming, half of it
        // completes a block and the other half becomes pending.
        const qsizetype take = std::min(Block - m_pending.size(), bytes.size());
        m_pending.append(bytes.first(take));
        bytes = bytes.sliced(take);
        if (m_pending.size() < Block)
            return;
        mix(m_pending);
        m_pending.resize(0); // keeps its room for the next block
    }
    while (bytes.size() >= Block) {
        mix(bytes.first(Block));
        bytes = bytes.sliced(Block);
    }
    // The block's room taken once: a file read a chunk at a time would
    // otherwise move what it gathered to a larger buffer again and again.
    if (!bytes.isEmpty() && m_pending.capacity() < Block)
        m_pending.reserve(Block);
    m_pending.append(bytes);
}

std::uint64_t ContentHash::value() const
{
    // Mixes the short last block into a copy, so that add() may still go on afterwards.
    ContentHash last = *this;
    if (!last.m_pending.isEmpty())
        last.mix(last.m_pending);
    return qHashMulti(size_t(last.m_state), last.m_total);
}

std::uint64_t contentHash(QByteArrayView bytes)
{
    ContentHash h;
    h.add(bytes);
    return h.value();
}

FileStamp stampFile(const QString &path, std::uint64_t hash)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return {};
    return fromStat(path, st, hash);
}

FileStamp stampOpenFile(const QString &path, int fd, std::uint64_t hash)
{
    struct stat st {};
    if (::fstat(fd, &st) != 0)
        return {};
    return fromStat(path, st, hash);
}

FileStamp unmatchedStamp(const QString &path)
{
    FileStamp s;
    s.path = path; // and a size no file has
    return s;
}

DiskState compareWithDisk(const FileStamp &stamp)
{
    const FileStamp now = stampFile(stamp.path, 0);
    if (!now.isKnown())
        return DiskState::Gone;
    // An unmatchedStamp ends here: its size of -1 equals no real one.
    if (now.size != stamp.size)
        return DiskState::Changed;
    if (now.modifiedNs == stamp.modifiedNs && now.changedNs == stamp.changedNs &&
        now.inode == stamp.inode && now.device == stamp.device)
        return DiskState::AsStamped;
    QFile file(stamp.path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Unbuffered))
        return DiskState::Changed;
    ContentHash hash;
    QByteArray chunk(256 * 1024, Qt::Uninitialized);
    qint64 n = 0;
    while ((n = file.read(chunk.data(), chunk.size())) > 0)
        hash.add(QByteArrayView(chunk.constData(), n));
    // After a failed read the hash covers only part of the file and proves nothing.
    if (n < 0)
        return DiskState::Changed;
    return hash.value() == stamp.hash ? DiskState::AsStamped : DiskState::Changed;
}

} // namespace pokori
