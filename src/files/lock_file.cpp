#include "files/lock_file.h"

#include <QCoreApplication>
#include <QFile>
#include <QSysInfo>

#include <cerrno>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pokori {

namespace {

// A lock file that its holder removes while another program opens it is
// looked at again; after this many turns something keeps replacing it.
constexpr int Attempts = 16;

bool isUsable(const struct stat &st)
{
    return S_ISREG(st.st_mode) && st.st_uid == ::geteuid() && st.st_nlink == 1 &&
           st.st_size <= LockFile::MaxSize;
}

LockAttempt outcome(LockAttempt::Status status, int error = 0)
{
    LockAttempt a;
    a.status = status;
    a.systemError = error;
    return a;
}

// Who holds the lock, from its first lines as QLockFile writes them.
void readHolder(int fd, LockAttempt &attempt)
{
    char buffer[512];
    const ssize_t n = ::pread(fd, buffer, sizeof buffer, 0);
    if (n <= 0)
        return;
    const QList<QByteArray> lines = QByteArray(buffer, n).split('\n');
    attempt.holderPid = lines.value(0).trimmed().toLongLong();
    attempt.holderHost = QString::fromUtf8(lines.value(2).trimmed());
}

QByteArray holderText()
{
    const QString program =
        QCoreApplication::instance() ? QCoreApplication::applicationFilePath() : QString();
    return QByteArray::number(::getpid()) + '\n' + program.toUtf8() + '\n' +
           QSysInfo::machineHostName().toUtf8() + '\n';
}

} // namespace

LockFile::~LockFile() { release(); }

LockFile::LockFile(LockFile &&other) noexcept
    : m_fd(std::exchange(other.m_fd, -1)), m_path(std::exchange(other.m_path, {}))
{
}

LockFile &LockFile::operator=(LockFile &&other) noexcept
{
    if (this != &other) {
        release();
        m_fd = std::exchange(other.m_fd, -1);
        m_path = std::exchange(other.m_path, {});
    }
    return *this;
}

QString LockFile::path() const { return QFile::decodeName(m_path); }

LockAttempt LockFile::take(const QString &path)
{
    release();
    const QByteArray name = QFile::encodeName(path);
    if (name.isEmpty())
        return outcome(LockAttempt::Status::CannotCreate, ENOENT);
    constexpr int Flags = O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    for (int attempt = 0; attempt < Attempts; ++attempt) {
        // Looked at before it is opened, so that no FIFO or device is ever opened.
        struct stat st {};
        int fd = -1;
        if (::lstat(name.constData(), &st) == 0) {
            if (!isUsable(st))
                return outcome(LockAttempt::Status::NotOurs);
            fd = ::open(name.constData(), Flags);
        } else if (errno == ENOENT) {
            fd = ::open(name.constData(), Flags | O_CREAT | O_EXCL, 0600);
        } else {
            return outcome(LockAttempt::Status::CannotCreate, errno);
        }
        if (fd < 0) {
            const int error = errno;
            if (error == ENOENT || error == EEXIST)
                continue; // removed or made meanwhile: look again
            if (error == ELOOP || error == ENXIO || error == EISDIR)
                return outcome(LockAttempt::Status::NotOurs); // replaced meanwhile
            return outcome(LockAttempt::Status::CannotCreate, error);
        }
        // What was opened is what counts.
        if (::fstat(fd, &st) != 0 || !isUsable(st)) {
            ::close(fd);
            return outcome(LockAttempt::Status::NotOurs);
        }
        if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
            const int error = errno;
            LockAttempt a = outcome(error == EWOULDBLOCK ? LockAttempt::Status::HeldByOther
                                                         : LockAttempt::Status::CannotCreate,
                                    error == EWOULDBLOCK ? 0 : error);
            if (a.status == LockAttempt::Status::HeldByOther)
                readHolder(fd, a);
            ::close(fd);
            return a;
        }
        // A holder removes the file before it lets go: a lock taken on a file
        // that no longer has the name is no lock, and the name is looked at again.
        struct stat now {};
        if (::lstat(name.constData(), &now) != 0 || now.st_dev != st.st_dev ||
            now.st_ino != st.st_ino) {
            ::close(fd);
            continue;
        }
        const QByteArray holder = holderText();
        if (::ftruncate(fd, 0) == 0)
            (void)!::pwrite(fd, holder.constData(), size_t(holder.size()), 0);
        m_fd = fd;
        m_path = name;
        return outcome(LockAttempt::Status::Taken);
    }
    return outcome(LockAttempt::Status::CannotCreate, EAGAIN);
}

void LockFile::release()
{
    if (m_fd < 0)
        return;
    // Removed while still held, so that a program that opened it meanwhile
    // finds the name gone and makes a lock of its own.
    ::unlink(m_path.constData());
    ::close(m_fd);
    m_fd = -1;
    m_path.clear();
}

} // namespace pokori
