#include "files/ledger_backups.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include <algorithm>
#include <utility>

namespace pokori {

namespace {

const QString Extension = QStringLiteral(".m&m");
const QString TimeFormat = QStringLiteral("yyyy-MM-dd_HH-mm-ss");

QString stem(const QString &path)
{
    QString name = QFileInfo(path).fileName();
    if (name.endsWith(Extension, Qt::CaseInsensitive) && name.size() > Extension.size())
        name.chop(Extension.size());
    return name;
}

// Tells apart files of the same name in different folders.
QString pathTag(const QString &path)
{
    const QByteArray full = QFileInfo(path).absoluteFilePath().toUtf8();
    return QString::fromLatin1(
        QCryptographicHash::hash(full, QCryptographicHash::Sha1).toHex().left(8));
}

// The backups of one file, oldest first, by the time and the same-second count
// in their names.
QStringList backupsOf(const QDir &folder, const QString &path)
{
    const QString prefix = stem(path) + u'_';
    const QString suffix = u'_' + pathTag(path) + Extension;
    QList<std::pair<std::pair<QString, int>, QString>> found;
    const QStringList names = folder.entryList(QDir::Files | QDir::Hidden);
    for (const QString &name : names) {
        if (!name.startsWith(prefix) || !name.endsWith(suffix) ||
            name.size() < prefix.size() + TimeFormat.size() + suffix.size())
            continue;
        const QString middle = name.mid(prefix.size(), name.size() - prefix.size() - suffix.size());
        const QString time = middle.left(TimeFormat.size());
        if (!QDateTime::fromString(time, TimeFormat).isValid())
            continue;
        int count = 1;
        if (middle.size() > time.size()) {
            bool ok = false;
            count = middle.mid(time.size() + 1).toInt(&ok);
            if (!ok || middle.at(time.size()) != u'-')
                continue;
        }
        found.append({{time, count}, name});
    }
    std::sort(found.begin(), found.end());
    QStringList sorted;
    for (const auto &f : found)
        sorted.append(f.second);
    return sorted;
}

} // namespace

QString defaultBackupFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) +
           QStringLiteral("/backups");
}

QString backupName(const QString &path, const QDateTime &when, int sameSecond)
{
    QString time = when.toString(TimeFormat);
    if (sameSecond > 1)
        time += u'-' + QString::number(sameSecond);
    return stem(path) + u'_' + time + u'_' + pathTag(path) + Extension;
}

BackupResult keepBackup(const QString &folder, const QString &path, const QByteArray &newBytes,
                        const QDateTime &when)
{
    BackupResult result;
    // No file yet, or something no save can replace (the write says why).
    if (!QFileInfo(path).isFile())
        return result;
    QFile current(path);
    if (!current.open(QIODevice::ReadOnly)) {
        result.status = BackupResult::Status::CannotRead;
        result.errorString = current.errorString();
        return result;
    }
    const QByteArray old = current.readAll();
    if (current.error() != QFileDevice::NoError) {
        result.status = BackupResult::Status::CannotRead;
        result.errorString = current.errorString();
        return result;
    }
    current.close();
    if (old == newBytes)
        return result; // nothing of this version would be lost

    QDir dir(folder);
    if (!dir.mkpath(QStringLiteral("."))) {
        result.status = BackupResult::Status::CannotCreateFolder;
        return result;
    }
    int sameSecond = 1;
    while (dir.exists(backupName(path, when, sameSecond)))
        ++sameSecond;
    QSaveFile backup(dir.filePath(backupName(path, when, sameSecond)));
    if (!backup.open(QIODevice::WriteOnly) || backup.write(old) != old.size() || !backup.commit()) {
        result.status = BackupResult::Status::CannotWrite;
        result.errorString = backup.errorString();
        return result;
    }
    result.status = BackupResult::Status::Kept;
    result.path = backup.fileName();

    // The oldest go first; one that cannot be removed only keeps a version more.
    const QStringList kept = backupsOf(dir, path);
    for (qsizetype i = 0; i + KeptBackups < kept.size(); ++i)
        dir.remove(kept.at(i));
    return result;
}

} // namespace pokori
