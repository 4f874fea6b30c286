#pragma once

#include <QString>

#include <memory>

class QLockFile;

namespace pokori {

// The folder of the marks that a ledger is open: the user's runtime folder
// ($XDG_RUNTIME_DIR/pokori-locks). It is the user's own, emptied at log-out
// and always writable, also for ledgers in read-only folders or on media where
// a file beside the ledger would be left behind or cannot be made.
QString defaultLockFolder();

// The mark that this program has a ledger open, so that another program about
// to open the same file can say so: a QLockFile in `folder`, named after a
// hash of the ledger's canonical path (one file reached through two paths or a
// link is one lock). A lock left behind by a program that is no longer running
// counts as free and is taken over.
class LedgerLock {
public:
    LedgerLock();
    ~LedgerLock();
    LedgerLock(const LedgerLock &) = delete;
    LedgerLock &operator=(const LedgerLock &) = delete;

    // Whether another running program holds the lock of the ledger at path.
    // False when this one holds it, and when it cannot be told (no folder).
    bool heldByOther(const QString &folder, const QString &path) const;
    // Takes the lock of the ledger at path, releasing the one held before.
    // False when another running program holds it or the lock cannot be made:
    // the ledger is then open without one.
    bool take(const QString &folder, const QString &path);
    void release();
    // The ledger this program holds the lock of, or empty.
    QString lockedPath() const { return m_path; }

    // The lock file of the ledger at path in folder.
    static QString lockFileFor(const QString &folder, const QString &path);

private:
    std::unique_ptr<QLockFile> m_lock;
    QString m_path;
    QString m_lockFile;
};

} // namespace pokori
