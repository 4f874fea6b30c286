#pragma once

#include <QByteArray>
#include <QString>

namespace pokori {

// What an attempt to take a lock file found.
struct LockAttempt {
    enum class Status {
        Taken,        // this program holds it now
        HeldByOther,  // a running program holds it (holderPid says which, when it wrote that)
        NotOurs,      // something that is no small regular file of the user's own stands at
                      // the name (a FIFO, a link, a device, a folder, a huge or a stranger's
                      // file): left alone, unread
        CannotCreate, // the system refused (systemError says why)
    };
    Status status = Status::CannotCreate;
    qint64 holderPid = 0; // HeldByOther: the process the lock names, 0 when it names none
    QString holderHost;   // HeldByOther: the machine it names
    int systemError = 0;  // CannotCreate: the errno of the failing call

    bool taken() const { return status == Status::Taken; }
};

// A lock file held while this program runs, or while it has a ledger open:
// an advisory lock (flock) on a small file of the user's own. Taking it is the
// test of whether another program holds it, in one step, so two programs
// starting at the same moment never both take it. The kernel lets go of it
// when its program ends, however that ends, so a lock left by a program that
// was killed is simply taken over.
//
// What stands at the name is never followed, waited on or read in full: it is
// opened without following links and without blocking, and used only when it
// is a regular file of the user's own of at most a few kilobytes with no
// other name (NotOurs otherwise).
//
// The file says who holds it as QLockFile writes it (process id, program,
// machine), so that an older version of the program, which uses QLockFile,
// sees a lock that is held.
class LockFile {
public:
    LockFile() = default;
    ~LockFile();
    LockFile(LockFile &&other) noexcept;
    LockFile &operator=(LockFile &&other) noexcept;
    LockFile(const LockFile &) = delete;
    LockFile &operator=(const LockFile &) = delete;

    // Takes the lock at path (created 0600 when missing), letting go of the
    // one held before.
    LockAttempt take(const QString &path);
    // Lets go of the lock and removes its file.
    void release();

    bool isHeld() const { return m_fd >= 0; }
    QString path() const;

    // The largest lock file that is read or taken over.
    static constexpr qint64 MaxSize = 4096;

private:
    int m_fd = -1;
    QByteArray m_path;
};

} // namespace pokori
