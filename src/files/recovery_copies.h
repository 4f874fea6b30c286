#pragma once

#include "files/atomic_write.h"
#include "files/file_stamp.h"
#include "files/lock_file.h"

#include <QByteArray>
#include <QDateTime>
#include <QObject>
#include <QString>
#include <QStringList>

#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace pokori {

// Recovery copies: while a window holds entries that no file has, the program
// keeps them in a folder of the user's, so that a crash, a kill or a power cut
// loses nothing. Each running program has one copy, named after its process
// and start:
//   <id>.m&m    the entries, a complete ledger file
//   <id>.info   what they belong to (JSON: file, caption, time, rows)
//   <id>.lock   a LockFile held while the program runs
// A copy whose lock can be taken belongs to a program that is no longer
// running: it is offered at the next start.
//
// Only what is the user's own is ever offered: a folder that is the user's
// alone (0700, not a link, not another user's) holding regular files of the
// user's own. Anything else found there (a FIFO, a link, a device, a folder,
// a huge file or a stranger's, left while the folder was open to others) is
// neither opened for reading nor waited on, and named to the caller.

// <the user's application data folder>/recovery.
QString defaultRecoveryFolder();

// Whether folder holds the entries or the record of any copy (this program's,
// another running one's, or one left behind): false when there is none to
// offer at start, found without looking inside any file or taking any lock.
bool recoveryFolderHoldsCopies(const QString &folder);

// What a recovery copy belongs to.
struct RecoveryInfo {
    // Full path of the window's current file; empty: none. Read back only
    // when it is an absolute path of a regular file: a copy never makes
    // anything else (a relative path, a folder, a device) the current file.
    QString file;
    QString caption;   // the window's caption
    QDateTime written; // when the copy was written
    int rows = 0;      // its data rows
    // The file as the program last read or wrote it, so that a Save of the
    // restored entries notices when another program changed it meanwhile.
    // Unknown when the copy named none, or none for this file.
    FileStamp stamp;
};

// The recovery copy of this running program. Writes run on a thread of their
// own, so that the disk's sync never holds up the window; only the latest
// state asked for is written.
class RecoveryCopy : public QObject {
    Q_OBJECT

public:
    // Makes the folder (the user's alone, as prepareBackupFolder makes the
    // backups' folder) and takes this program's lock in it. Without them the
    // copy is not active, and every write reports CannotOpen.
    explicit RecoveryCopy(const QString &folder, QObject *parent = nullptr);
    // Finishes what was asked, then lets go of the lock. A copy that was not
    // removed stays, to be offered at the next start.
    ~RecoveryCopy() override;

    bool isActive() const { return m_lock.isHeld(); }
    QString folder() const { return m_folder; }
    QString id() const { return m_id; }
    QString dataPath() const;
    QString infoPath() const;

    // Asks for the copy to hold bytes (a ledger file's bytes) and info.
    void write(const QByteArray &bytes, const RecoveryInfo &info);
    // Asks for the copy to go.
    void remove();
    // Removes the copy for good: later writes are ignored (the program ends
    // without the entries, as the user chose).
    void retire();
    // Waits until everything asked for is on the disk.
    void waitForWrites();

Q_SIGNALS:
    // After each write, on this object's thread.
    void written(const pokori::FileWriteResult &result);

private:
    struct Job {
        bool remove = true;
        QByteArray bytes;
        RecoveryInfo info;
    };
    void ask(Job job);
    void work();
    FileWriteResult perform(const Job &job);

    QString m_folder;
    QString m_id;
    LockFile m_lock;
    bool m_retired = false;

    std::mutex m_mutex;
    std::condition_variable m_changed;
    Job m_job;
    quint64 m_asked = 0; // generations of jobs asked for and done
    quint64 m_done = 0;
    bool m_stopping = false;
    std::thread m_worker;
};

// A copy left by a program that is no longer running. This program holds its
// lock until it is restored, kept as a backup or let go, so that no other
// program offers it meanwhile. It holds no other file open.
class OrphanedCopy {
public:
    // Claims the copy `id` in folder: its lock taken, its info read. Nothing
    // when its program runs, another program claimed it first, or it is gone
    // or not the user's own.
    static std::unique_ptr<OrphanedCopy> claim(const QString &folder, const QString &id);
    ~OrphanedCopy();
    OrphanedCopy(const OrphanedCopy &) = delete;
    OrphanedCopy &operator=(const OrphanedCopy &) = delete;

    QString id() const { return m_id; }
    QString dataPath() const;
    QString infoPath() const;
    const RecoveryInfo &info() const { return m_info; }

    // Removes the copy (its entries are safe elsewhere).
    void discard();
    // Moves the copy into backupFolder, named as a backup of the file it
    // belongs to (or of 未保存.m&m) at the time it was written, readable by
    // the user alone (0600 at most). The path it now has, or an empty text
    // when it could not be moved (it stays here).
    QString keepAsBackup(const QString &backupFolder);

private:
    OrphanedCopy(const QString &folder, const QString &id, LockFile lock);
    void release();

    QString m_folder;
    QString m_id;
    LockFile m_lock;
    RecoveryInfo m_info;
};

// What is in the recovery folder for this program to offer.
struct RecoveryScan {
    // The copies whose program is no longer running, newest first, as found
    // (none held: OrphanedCopy::claim takes one when it is offered).
    QStringList ids;
    // What stands in the folder and is no file of the user's own: left alone,
    // unread, for the caller to name once.
    QStringList skipped;
    // The folder is a link or another user's: nothing in it is offered.
    bool unsafeFolder = false;
};

// Looks through folder for copies whose program is no longer running; ownId
// (this program's own copy) is never among them. One file is open at a time.
// Lock and info files a finished program left without a copy go.
RecoveryScan scanOrphanedCopies(const QString &folder, const QString &ownId = {});

} // namespace pokori
