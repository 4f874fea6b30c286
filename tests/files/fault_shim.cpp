// Preloaded into a child process to make system calls fail as a failing disk,
// a full quota or an NFS server would. POKORI_FAULT lists call:value pairs,
// separated by commas; value is the errno to fail with, or "kill" to die
// there as a process killed in the middle of a save:
//   write:28      a write to a regular file opened for writing fails (ENOSPC)
//   fdatasync:5   fdatasync fails (EIO)
//   fsync:5       fsync fails (EIO); the program syncs only folders with it
//   close:122     the close of a regular file opened for writing fails (EDQUOT)
//   rename:5      rename fails
//   tmpfile:95    opening an anonymous temporary file fails (EOPNOTSUPP)
//   full:4096     the disk fills up: writes to regular files take 4096 bytes in
//                 all, the one that crosses the mark comes back short, and every
//                 later one fails with ENOSPC
#include <cerrno>
#include <csignal>
#include <cstdarg>
#include <cstdlib>
#include <cstring>

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int Kill = -1;

// The value for call in POKORI_FAULT, or 0 when that call is left alone.
int faultFor(const char *call)
{
    const char *faults = std::getenv("POKORI_FAULT");
    if (!faults)
        return 0;
    const size_t len = std::strlen(call);
    for (const char *p = faults; *p;) {
        if (std::strncmp(p, call, len) == 0 && p[len] == ':') {
            const char *value = p + len + 1;
            return std::strncmp(value, "kill", 4) == 0 ? Kill : std::atoi(value);
        }
        p = std::strchr(p, ',');
        if (!p)
            break;
        ++p;
    }
    return 0;
}

// Applies the fault: dies, or sets errno and says the call is to fail.
bool fails(const char *call)
{
    const int fault = faultFor(call);
    if (fault == Kill)
        ::raise(SIGKILL);
    if (fault <= 0)
        return false;
    errno = fault;
    return true;
}

bool isWrittenRegularFile(int fd)
{
    struct stat st {};
    const int flags = ::fcntl(fd, F_GETFL);
    return flags != -1 && (flags & O_ACCMODE) != O_RDONLY && ::fstat(fd, &st) == 0 &&
           S_ISREG(st.st_mode);
}

template <typename F> F real(const char *name)
{
    return reinterpret_cast<F>(::dlsym(RTLD_NEXT, name));
}

int openWith(const char *name, const char *path, int flags, va_list args)
{
    mode_t mode = 0;
    if ((flags & O_CREAT) || (flags & O_TMPFILE) == O_TMPFILE)
        mode = static_cast<mode_t>(va_arg(args, int));
    if ((flags & O_TMPFILE) == O_TMPFILE && fails("tmpfile"))
        return -1;
    static auto openFn = real<int (*)(const char *, int, ...)>(name);
    return openFn(path, flags, mode);
}

} // namespace

// The room left on a disk that fills up (full:N), or -1 when there is no such fault.
long long roomLeft = -2;

extern "C" {

ssize_t write(int fd, const void *buf, size_t count)
{
    static auto fn = real<ssize_t (*)(int, const void *, size_t)>("write");
    if (!isWrittenRegularFile(fd))
        return fn(fd, buf, count);
    if (fails("write"))
        return -1;
    if (roomLeft == -2)
        roomLeft = faultFor("full") > 0 ? faultFor("full") : -1;
    if (roomLeft >= 0) {
        if (roomLeft == 0) {
            errno = ENOSPC;
            return -1;
        }
        if (static_cast<long long>(count) > roomLeft)
            count = static_cast<size_t>(roomLeft);
        const ssize_t n = fn(fd, buf, count);
        if (n > 0)
            roomLeft -= n;
        return n;
    }
    return fn(fd, buf, count);
}

int fdatasync(int fd)
{
    static auto fn = real<int (*)(int)>("fdatasync");
    if (fails("fdatasync"))
        return -1;
    return fn(fd);
}

int fsync(int fd)
{
    static auto fn = real<int (*)(int)>("fsync");
    if (fails("fsync"))
        return -1;
    return fn(fd);
}

int close(int fd)
{
    static auto fn = real<int (*)(int)>("close");
    const bool written = isWrittenRegularFile(fd);
    const int r = fn(fd);
    if (written && fails("close"))
        return -1;
    return r;
}

int rename(const char *from, const char *to)
{
    static auto fn = real<int (*)(const char *, const char *)>("rename");
    if (fails("rename"))
        return -1;
    return fn(from, to);
}

int open(const char *path, int flags, ...)
{
    va_list args;
    va_start(args, flags);
    const int fd = openWith("open", path, flags, args);
    va_end(args);
    return fd;
}

int open64(const char *path, int flags, ...)
{
    va_list args;
    va_start(args, flags);
    const int fd = openWith("open64", path, flags, args);
    va_end(args);
    return fd;
}

} // extern "C"
