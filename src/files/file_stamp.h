#pragma once

#include <QByteArrayView>
#include <QString>

#include <cstdint>

namespace pokori {

// A fast hash of a file's bytes, fed piece by piece: the same bytes give the
// same value however they are cut into pieces. Not for security: it tells a
// file changed behind the program's back from one that is as it left it.
class ContentHash {
public:
    void add(QByteArrayView bytes);
    std::uint64_t value() const;

private:
    void mix(QByteArrayView block);

    static constexpr qsizetype Block = 1024 * 1024;
    QByteArray m_pending; // the start of a block, until it is full
    std::uint64_t m_state = 0;
    qint64 m_total = 0;
};

std::uint64_t contentHash(QByteArrayView bytes);

// What a ledger file was when this program last read or wrote it in full:
// where it is, its identity and time on the disk, and the hash of its bytes.
struct FileStamp {
    QString path; // empty: no file is known
    qint64 size = -1;
    std::int64_t modifiedNs = 0; // the last change of its content
    // The last change of its content or its inode (ctime): unlike the
    // modification time, no program can set it back, so a rewrite of the
    // same size whose time was put back still tells.
    std::int64_t changedNs = 0;
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::uint64_t hash = 0;

    bool isKnown() const { return !path.isEmpty(); }
};

// The stamp of the file at path, whose bytes hash to `hash` (read from the
// disk now; unknown when the file cannot be looked at).
FileStamp stampFile(const QString &path, std::uint64_t hash);
// The same for a file open as the descriptor fd.
FileStamp stampOpenFile(const QString &path, int fd, std::uint64_t hash);
// A stamp of the file at path that no file on the disk is as: for entries
// whose file was never seen by this program in full (restored from a copy
// that recorded no stamp of it), so that replacing it is asked about as
// replacing a changed file is.
FileStamp unmatchedStamp(const QString &path);

enum class DiskState {
    AsStamped, // the file holds the bytes of the stamp
    Changed,   // another program changed or replaced it
    Gone,      // there is no file any more (or it cannot be looked at)
};

// Compares the file on the disk with its stamp. Cheap while its size, times and
// identity are those of the stamp; only when they differ at an equal size are
// its bytes read and hashed (a file merely touched, or written again with the
// same bytes, is as stamped).
DiskState compareWithDisk(const FileStamp &stamp);

} // namespace pokori
