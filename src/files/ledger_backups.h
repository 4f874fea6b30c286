#pragma once

#include <QByteArray>
#include <QDateTime>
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
        Kept,               // the replaced version is in `path`
        NotNeeded,          // there is no file yet, or it already holds the new bytes
        CannotRead,         // the file to be replaced could not be read
        CannotCreateFolder, // the backup folder could not be made
        CannotWrite,        // the backup could not be written
    };
    Status status = Status::NotNeeded;
    QString path;
    QString errorString; // CannotRead, CannotWrite: the system's reason

    bool failed() const { return status != Status::Kept && status != Status::NotNeeded; }
};

// Before the file at `path` is replaced by `newBytes`: keeps what it holds now
// in `folder` (created when missing), then removes that file's oldest backups
// beyond KeptBackups.
BackupResult keepBackup(const QString &folder, const QString &path, const QByteArray &newBytes,
                        const QDateTime &when = QDateTime::currentDateTime());

// The backup name for the file at `path` kept at `when`, without a folder.
QString backupName(const QString &path, const QDateTime &when, int sameSecond = 1);

} // namespace pokori
