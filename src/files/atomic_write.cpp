#include "files/atomic_write.h"

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <climits>
#include <optional>
#include <utility>

#include <cstdio>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pokori {

namespace {

constexpr QByteArrayView TemporaryMarker = ".pokori-";
constexpr QByteArrayView TemporaryEnd = ".tmp";
constexpr int RandomLength = 6;
// As many links as the kernel follows before it reports a loop.
constexpr int MaxLinkHops = 40;

FileWriteResult failure(FileWriteResult::Status status, int error)
{
    FileWriteResult r;
    r.status = status;
    r.systemError = error;
    r.errorString = qt_error_string(error);
    return r;
}

QByteArray folderOf(const QByteArray &path)
{
    const qsizetype slash = path.lastIndexOf('/');
    return slash <= 0 ? QByteArray("/") : path.left(slash);
}

QByteArray nameOf(const QByteArray &path) { return path.mid(path.lastIndexOf('/') + 1); }

// The file a path finally names, following symbolic links one at a time so
// that a dangling link still names where the file is to be created.
struct Target {
    QByteArray path;
    std::optional<struct stat> existing; // none: no file there yet
    int error = 0;
};

Target resolveTarget(const QString &path)
{
    Target t;
    t.path = QFile::encodeName(QFileInfo(path).absoluteFilePath());
    for (int hops = 0;; ++hops) {
        struct stat st {};
        if (::lstat(t.path.constData(), &st) != 0) {
            if (errno != ENOENT)
                t.error = errno;
            return t;
        }
        if (!S_ISLNK(st.st_mode)) {
            t.existing = st;
            return t;
        }
        if (hops == MaxLinkHops) {
            t.error = ELOOP;
            return t;
        }
        QByteArray link(PATH_MAX, '\0');
        const ssize_t n = ::readlink(t.path.constData(), link.data(), link.size());
        if (n < 0) {
            t.error = errno;
            return t;
        }
        link.truncate(n);
        t.path = link.startsWith('/') ? link : folderOf(t.path) + '/' + link;
    }
}

// At most this many bytes of the target's name go into a temporary name, cut
// at a character boundary, so that the temporary name stays within NAME_MAX.
QByteArray shortenedName(const QByteArray &name)
{
    constexpr qsizetype Room =
        NAME_MAX - 1 - TemporaryMarker.size() - RandomLength - TemporaryEnd.size();
    if (name.size() <= Room)
        return name;
    qsizetype end = Room;
    while (end > 0 && (static_cast<unsigned char>(name.at(end)) & 0xC0) == 0x80)
        --end;
    return name.left(end);
}

QByteArray temporaryPath(const QByteArray &folder, const QByteArray &name)
{
    static constexpr char Letters[] =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    QByteArray random(RandomLength, '\0');
    for (char &c : random)
        c = Letters[QRandomGenerator::global()->bounded(int(sizeof(Letters) - 1))];
    return folder + "/." + shortenedName(name) + TemporaryMarker.toByteArray() + random +
           TemporaryEnd.toByteArray();
}

bool isAlphanumeric(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// Removes the user's own temporary files in folder that a killed save left
// behind more than a day ago. Anything else, and every failure, is left alone.
void removeStaleTemporaries(const QByteArray &folder)
{
    DIR *dir = ::opendir(folder.constData());
    if (!dir)
        return;
    const int fd = ::dirfd(dir);
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    while (const dirent *entry = ::readdir(dir)) {
        if (!isOurTemporaryName(entry->d_name))
            continue;
        struct stat st {};
        if (::fstatat(fd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        if (S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
            now - st.st_mtime > StaleTemporaryAgeSeconds)
            ::unlinkat(fd, entry->d_name, 0);
    }
    ::closedir(dir);
}

// A rename or a new name reaches the disk with its folder: 0, or the errno of
// the failing sync. A folder that cannot be opened for it (no read
// permission) is left to the file system.
int syncFolder(const QByteArray &folder)
{
    const int folderFd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folderFd < 0)
        return 0;
    int error = 0;
    // Some file systems cannot sync a folder at all; their renames are as
    // safe as they get.
    if (::fsync(folderFd) != 0 && errno != EINVAL && errno != ENOTSUP)
        error = errno;
    ::close(folderFd);
    return error;
}

FileWriteResult notSynced(int error)
{
    FileWriteResult r = failure(FileWriteResult::Status::WriteFailed, error);
    r.replaced = true;
    return r;
}

bool writeAll(int fd, QByteArrayView bytes)
{
    const char *p = bytes.data();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, p, static_cast<size_t>(left));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        p += n;
        left -= n;
    }
    return true;
}

// The new content as a complete, synced, closed file at a temporary name in
// the target's folder. Where the file system allows, the file stays anonymous
// until it is complete, so that a kill while it is written leaves nothing.
struct Temporary {
    QByteArray path; // empty on failure
    FileWriteResult result;
    int holdFd = -1; // asked for: a descriptor holding the file's lock
};

// What the new file takes over: the owner and mode of the file it replaces,
// or only a mode of its own.
struct Permissions {
    const struct stat *replaced = nullptr;
    int mode = -1; // -1: as open() makes it
};

Temporary writeTemporary(const QByteArray &folder, const QByteArray &name, QByteArrayView bytes,
                         bool anonymous, Permissions permissions, bool hold = false)
{
    Temporary t;
    auto fail = [&](FileWriteResult::Status status, int error, int fd) {
        if (fd >= 0)
            ::close(fd);
        if (t.holdFd >= 0)
            ::close(t.holdFd);
        t.holdFd = -1;
        if (!t.path.isEmpty())
            ::unlink(t.path.constData());
        t.path.clear();
        t.result = failure(status, error);
        return t;
    };

    int fd = -1;
    if (anonymous) {
        fd = ::open(folder.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
        if (fd < 0)
            return fail(FileWriteResult::Status::CannotOpen, errno, -1);
    } else {
        for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
            t.path = temporaryPath(folder, name);
            fd = ::open(t.path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC,
                        0666);
            if (fd < 0 && errno != EEXIST) {
                t.path.clear();
                return fail(FileWriteResult::Status::CannotOpen, errno, -1);
            }
        }
        if (fd < 0) {
            t.path.clear();
            return fail(FileWriteResult::Status::CannotOpen, EEXIST, -1);
        }
    }

    if (hold) {
        // Locked before a byte is written, and held on a descriptor of its
        // own past the checked close: a program starting meanwhile sees
        // that this file is still wanted (removeAbandonedTemporaries).
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0)
            return fail(FileWriteResult::Status::CannotOpen, errno, fd);
        t.holdFd = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
        if (t.holdFd < 0)
            return fail(FileWriteResult::Status::CannotOpen, errno, fd);
    }
    if (const struct stat *replaced = permissions.replaced) {
        // Owner first: a change of owner clears the set-id bits that the mode then restores.
        // Only root may give a file away; the group alone may still be kept.
        if (::fchown(fd, replaced->st_uid, replaced->st_gid) != 0)
            (void)!::fchown(fd, static_cast<uid_t>(-1), replaced->st_gid);
        (void)!::fchmod(fd, replaced->st_mode & 07777);
    } else if (permissions.mode >= 0 && ::fchmod(fd, static_cast<mode_t>(permissions.mode)) != 0) {
        // A copy must never be more readable than asked.
        return fail(FileWriteResult::Status::CannotOpen, errno, fd);
    }
    if (!writeAll(fd, bytes))
        return fail(FileWriteResult::Status::WriteFailed, errno, fd);
    // Qt's commit() neither syncs nor checks the close; a failing disk, quota
    // or NFS server reports its error only here.
    if (::fdatasync(fd) != 0)
        return fail(FileWriteResult::Status::WriteFailed, errno, fd);

    if (anonymous) {
        const QByteArray procPath = "/proc/self/fd/" + QByteArray::number(fd);
        int linked = -1;
        for (int attempt = 0; attempt < 100 && linked != 0; ++attempt) {
            t.path = temporaryPath(folder, name);
            linked = ::linkat(AT_FDCWD, procPath.constData(), AT_FDCWD, t.path.constData(),
                              AT_SYMLINK_FOLLOW);
            if (linked != 0 && errno != EEXIST)
                break;
        }
        if (linked != 0) {
            t.path.clear();
            return fail(FileWriteResult::Status::CannotOpen, errno == 0 ? EEXIST : errno, fd);
        }
    }
    const int closed = ::close(fd);
    if (closed != 0)
        return fail(FileWriteResult::Status::WriteFailed, errno, -1);
    return t;
}

} // namespace

bool isOurTemporaryName(QByteArrayView fileName)
{
    const qsizetype fixed = TemporaryMarker.size() + RandomLength + TemporaryEnd.size();
    if (fileName.size() < 2 + fixed || !fileName.startsWith('.') ||
        !fileName.endsWith(TemporaryEnd))
        return false;
    const QByteArrayView tail = fileName.last(fixed);
    if (!tail.startsWith(TemporaryMarker))
        return false;
    for (char c : tail.sliced(TemporaryMarker.size(), RandomLength)) {
        if (!isAlphanumeric(c))
            return false;
    }
    return true;
}

FileWriteResult writeFileAtomically(const QString &path, QByteArrayView bytes, int newFileMode)
{
    if (path.isEmpty())
        return failure(FileWriteResult::Status::CannotOpen, ENOENT);
    const Target target = resolveTarget(path);
    if (target.error != 0)
        return failure(FileWriteResult::Status::CannotOpen, target.error);
    if (target.existing) {
        // Replacing a FIFO or a device by a regular file would break what it
        // stands for; writing into it would block or send a ledger somewhere.
        if (!S_ISREG(target.existing->st_mode))
            return failure(FileWriteResult::Status::NotRegularFile,
                           S_ISDIR(target.existing->st_mode) ? EISDIR : EINVAL);
        // A file nobody may write is meant to stay as it is, also for root.
        if ((target.existing->st_mode & 0222) == 0)
            return failure(FileWriteResult::Status::CannotOpen, EACCES);
        if (::faccessat(AT_FDCWD, target.path.constData(), W_OK, AT_EACCESS) != 0)
            return failure(FileWriteResult::Status::CannotOpen, errno);
    }

    removeStaleTemporaries(folderOf(target.path));

    const Permissions permissions{target.existing ? &*target.existing : nullptr,
                                  target.existing || newFileMode < 0 ? -1 : newFileMode & 07777};
    const QByteArray folder = folderOf(target.path), name = nameOf(target.path);
    Temporary temporary = writeTemporary(folder, name, bytes, true, permissions);
    if (temporary.path.isEmpty() && temporary.result.status == FileWriteResult::Status::CannotOpen)
        temporary = writeTemporary(folder, name, bytes, false, permissions);
    if (temporary.path.isEmpty())
        return temporary.result;

    if (::rename(temporary.path.constData(), target.path.constData()) != 0) {
        const int error = errno;
        ::unlink(temporary.path.constData());
        return failure(FileWriteResult::Status::WriteFailed, error);
    }
    if (const int error = syncFolder(folderOf(target.path)); error != 0)
        return notSynced(error);
    return {};
}

NewFile::NewFile(NewFile &&other) noexcept
    : m_temporary(std::exchange(other.m_temporary, {})), m_holdFd(std::exchange(other.m_holdFd, -1))
{
}

NewFile &NewFile::operator=(NewFile &&other) noexcept
{
    if (this != &other) {
        discard();
        m_temporary = std::exchange(other.m_temporary, {});
        m_holdFd = std::exchange(other.m_holdFd, -1);
    }
    return *this;
}

NewFile::~NewFile() { discard(); }

FileWriteResult NewFile::write(const QString &folder, QByteArrayView bytes, int mode)
{
    discard();
    const QByteArray dir = QFile::encodeName(QFileInfo(folder).absoluteFilePath());
    removeStaleTemporaries(dir);
    removeAbandonedTemporaries(folder);
    const Permissions permissions{nullptr, mode & 07777};
    // The temporary name takes a fixed stem: the final name is chosen only
    // once the file is complete.
    const QByteArray stem = "new";
    Temporary temporary = writeTemporary(dir, stem, bytes, true, permissions, true);
    if (temporary.path.isEmpty() && temporary.result.status == FileWriteResult::Status::CannotOpen)
        temporary = writeTemporary(dir, stem, bytes, false, permissions, true);
    m_temporary = temporary.path;
    m_holdFd = temporary.holdFd;
    return temporary.result;
}

FileWriteResult NewFile::giveName(const QString &fileName)
{
    if (m_temporary.isEmpty())
        return failure(FileWriteResult::Status::CannotOpen, ENOENT);
    const QByteArray name = QFile::encodeName(fileName);
    if (name.isEmpty() || name.contains('/') || name == "." || name == "..")
        return failure(FileWriteResult::Status::CannotOpen, EINVAL);
    const QByteArray folder = folderOf(m_temporary);
    const QByteArray target = folder + '/' + name;
    // Never over anything already there, a dangling link included.
    if (::renameat2(AT_FDCWD, m_temporary.constData(), AT_FDCWD, target.constData(),
                    RENAME_NOREPLACE) != 0) {
        const int error = errno;
        if (error != EINVAL && error != ENOSYS)
            return failure(FileWriteResult::Status::WriteFailed, error);
        // No RENAME_NOREPLACE on this file system: link() never replaces
        // either, and never follows a link at the new name.
        if (::link(m_temporary.constData(), target.constData()) != 0)
            return failure(FileWriteResult::Status::WriteFailed, errno);
        ::unlink(m_temporary.constData());
    }
    m_temporary.clear();
    letGo();
    if (const int error = syncFolder(folder); error != 0)
        return notSynced(error);
    return {};
}

void NewFile::discard()
{
    if (!m_temporary.isEmpty())
        ::unlink(m_temporary.constData());
    m_temporary.clear();
    letGo();
}

void NewFile::letGo()
{
    if (m_holdFd >= 0)
        ::close(m_holdFd);
    m_holdFd = -1;
}

void removeAbandonedTemporaries(const QString &folder)
{
    DIR *dir = ::opendir(QFile::encodeName(folder).constData());
    if (!dir)
        return;
    const int dirFd = ::dirfd(dir);
    while (const dirent *entry = ::readdir(dir)) {
        if (!isOurTemporaryName(entry->d_name))
            continue;
        // Only the user's own regular files with bytes in them: an empty one
        // may be one that a program has only just made and not yet locked.
        struct stat st {};
        if (::fstatat(dirFd, entry->d_name, &st, AT_SYMLINK_NOFOLLOW) != 0 ||
            !S_ISREG(st.st_mode) || st.st_uid != ::geteuid() || st.st_size == 0)
            continue;
        const int fd = ::openat(dirFd, entry->d_name,
                                O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat opened {};
        struct stat again {};
        // Removed only while this program holds it, and only if the name
        // still stands for the file that was locked.
        if (::fstat(fd, &opened) == 0 && opened.st_ino == st.st_ino && opened.st_dev == st.st_dev &&
            ::flock(fd, LOCK_EX | LOCK_NB) == 0 &&
            ::fstatat(dirFd, entry->d_name, &again, AT_SYMLINK_NOFOLLOW) == 0 &&
            again.st_ino == opened.st_ino && again.st_dev == opened.st_dev)
            ::unlinkat(dirFd, entry->d_name, 0);
        ::close(fd);
    }
    ::closedir(dir);
}

} // namespace pokori
