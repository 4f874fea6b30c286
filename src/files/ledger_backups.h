#pragma once

#include "files/atomic_write.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>

namespace pokori {

// Earlier versions of each saved file, kept in one folder so that a save can be
// taken back. A backup is named after the file and the time it was kept:
// "pocket_2026-12-20_06-32-05_1a2b3c4d.m&m" for pocket.m&m; the last part
// tells apart files of the same name in different folders.
inline constexpr int KeptBackups = 10;

// <the user's application data folder>/backups.
QString defaultBackupFolder();

struct BackupResult {
    enum class Status {
        Kept,               // the replaced version is in `path` (prepareBackup: it is
                            // written and waits for PendingBackup::keep())
        NotNeeded,          // there is no file yet, or it already holds the new bytes
        CannotRead,         // the file to be replaced could not be read
        CannotCreateFolder, // the backup folder could not be made
        CannotWrite,        // the backup could not be written (errorString says why)
        UnsafeFolder,       // the backup folder is a symbolic link or another user's
    };
    Status status = Status::NotNeeded;
    QString path;
    QString errorString; // CannotRead, CannotWrite: the system's reason
    int systemError = 0; // CannotWrite: the errno of the failing call, when there was one

    bool failed() const { return status != Status::Kept && status != Status::NotNeeded; }
};

// The backup folder as it may hold backups: created when missing (with any
// missing folder above it) readable by the user alone, an existing one
// narrowed to the user alone; refused when it is a symbolic link or belongs
// to another user. Kept or CannotCreateFolder or UnsafeFolder.
BackupResult::Status prepareBackupFolder(const QString &folder);

// A backup written in full but not yet among the file's backups: the first of
// the two steps of a save. The version is kept only once the save has replaced
// the file (keep()); a PendingBackup dropped without keep() leaves nothing.
class PendingBackup {
public:
    PendingBackup() = default;
    PendingBackup(PendingBackup &&) noexcept = default;
    PendingBackup &operator=(PendingBackup &&) noexcept = default;

    // What the first step found: Kept when there is a version to keep.
    const BackupResult &result() const { return m_result; }
    // After the file was replaced: the backup takes its name (the file's name
    // and `when`, never over an existing name), then that file's oldest
    // backups beyond KeptBackups are removed. NotNeeded when there was nothing
    // to keep.
    BackupResult keep(const QDateTime &when = QDateTime::currentDateTime());
    // The save did not take place: nothing of this backup stays.
    void discard() { m_file.discard(); }

private:
    friend PendingBackup prepareBackup(const QString &, const QString &, const QByteArray &);
    BackupResult m_result;
    QString m_folder;
    QString m_path;
    NewFile m_file;
};

// Before the file at `path` is replaced by `newBytes`: writes what it holds now
// into `folder` (see prepareBackupFolder) with the file's permission bits (no
// more), synced and closed, under a temporary name until keep().
PendingBackup prepareBackup(const QString &folder, const QString &path, const QByteArray &newBytes);

// The backup name for the file at `path` kept at `when`, without a folder.
QString backupName(const QString &path, const QDateTime &when, int sameSecond = 1);

// One earlier version in the backup folder, as its name and its count record
// tell it.
struct BackupEntry {
    QString path;         // the backup's full path
    QString ledgerName;   // the name of the file it is a version of ("pocket.m&m")
    QDateTime replacedAt; // when a save replaced that version (local time)
    int sameSecond = 1;   // 2, 3, ...: a later save within the same second
    int entries = -1;     // the entries its count record announces; -1: not readable
    qint64 size = 0;      // bytes
};

// The backups of the file at `path` kept in `folder`, newest first.
QList<BackupEntry> listBackups(const QString &folder, const QString &path);
// Every backup in `folder`, of whatever file, newest first.
QList<BackupEntry> listAllBackups(const QString &folder);

} // namespace pokori
