#include "files/regular_file.h"

#include <QFile>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pokori {

namespace {

FileOpenResult refused(FileOpenResult::Status status, int error = 0)
{
    FileOpenResult r;
    r.status = status;
    r.systemError = error;
    if (error != 0)
        r.errorString = qt_error_string(error);
    return r;
}

FileOpenResult checked(const struct stat &st, qint64 maxSize)
{
    if (!S_ISREG(st.st_mode))
        return refused(FileOpenResult::Status::NotRegularFile);
    FileOpenResult r;
    r.size = st.st_size;
    if (r.size > maxSize)
        r.status = FileOpenResult::Status::TooLarge;
    return r;
}

} // namespace

FileOpenResult openRegularFile(const QString &path, QFile &file, qint64 maxSize)
{
    const QByteArray name = QFile::encodeName(path);
    // Looked at before it is opened, so that no device is ever opened (opening
    // some has effects of its own); checked again on the open file, which is
    // what is read.
    struct stat st {};
    if (::stat(name.constData(), &st) != 0)
        return refused(FileOpenResult::Status::CannotOpen, errno);
    FileOpenResult r = checked(st, maxSize);
    if (!r.ok())
        return r;
    // Non-blocking, so that a FIFO put in its place meanwhile cannot make us wait.
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return refused(FileOpenResult::Status::CannotOpen, errno);
    if (::fstat(fd, &st) != 0) {
        const int error = errno;
        ::close(fd);
        return refused(FileOpenResult::Status::CannotOpen, error);
    }
    r = checked(st, maxSize);
    if (!r.ok()) {
        ::close(fd);
        return r;
    }
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags != -1)
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    if (!file.open(fd, QIODevice::ReadOnly | QIODevice::Unbuffered, QFile::AutoCloseHandle)) {
        ::close(fd);
        return refused(FileOpenResult::Status::CannotOpen, EIO);
    }
    return r;
}

int pathError(const QString &path)
{
    struct stat st {};
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? 0 : errno;
}

} // namespace pokori
