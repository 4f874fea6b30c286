#pragma once

#include "files/lock_file.h"

#include <QString>

namespace pokori {

// The folder of the marks that a ledger is open, one only the user can have
// made: the user's runtime folder ($XDG_RUNTIME_DIR/pokori-locks) when it is
// the user's own and theirs alone (0700), as a session sets it up; otherwise
// (su, cron, ssh without a session) a folder in the user's own data folder
// (<the application data folder>/locks), never a shared folder such as /tmp
// where another user may have made it first. Empty when neither is known.
QString defaultLockFolder();

// The mark that this program has a ledger open, so that another program about
// to open the same file can say so: a LockFile in `folder`, named after a hash
// of the ledger's canonical path (one file reached through two paths or a
// link is one lock). The folder is the user's alone (made 0700, never a link
// or another user's). A lock left behind by a program that is no longer
// running counts as free and is taken over.
class LedgerLock {
public:
    LedgerLock() = default;
    ~LedgerLock() = default;
    LedgerLock(LedgerLock &&other) noexcept;
    // Lets go of the lock held before; other holds none after.
    LedgerLock &operator=(LedgerLock &&other) noexcept;

    // Whether another running program holds the lock of the ledger at path.
    // False when this one holds it, and when it cannot be told (no folder).
    bool heldByOther(const QString &folder, const QString &path) const;
    // Takes the lock of the ledger at path in one step: taking it is the test
    // of whether another program holds it. The lock held before is let go,
    // unless it is this one's. HeldByOther: another running program has the
    // ledger open; NotOurs or CannotCreate: no lock can be had in folder (a
    // folder that is a link or another user's, something planted at the lock's
    // name, no folder at all), and the ledger is open without one.
    LockAttempt take(const QString &folder, const QString &path);
    void release();
    // The ledger this program holds the lock of, or empty.
    QString lockedPath() const { return m_path; }
    // Whether this is the lock of the ledger at path in folder (the same file
    // by another path included).
    bool holds(const QString &folder, const QString &path) const;

    // The lock file of the ledger at path in folder.
    static QString lockFileFor(const QString &folder, const QString &path);

private:
    LockFile m_lock;
    QString m_path;
};

} // namespace pokori
