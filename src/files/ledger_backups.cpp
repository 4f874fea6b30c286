/*
 * Keeps earlier versions of a file in a backup folder, in two steps around a save. prepareBackup
 * reads the file about to be replaced and writes its bytes into the folder; once the save is done,
 * PendingBackup::keep gives that copy its final name and removes surplus older ones. No index is
 * kept: the stem, time, same-second count and path tag are all in the name, and both the pruning
 * and the listing parse them back. backupName, backupsOf and backupNamePattern must therefore
 * agree on its shape.
 */
#include "files/ledger_backups.h"

#include "files/count_field.h"
#include "files/regular_file.h"
#include "ledger/ledger_table.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStandardPaths>

#include <algorithm>
#include <cerrno>
#include <limits>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pokori {

namespace {

const QString Extension = QStringLiteral(".m&m");
// Fixed width with the largest unit first, so that sorting these texts sorts the times.
// backupNamePattern spells out the same shape and has to change with it.
const QString TimeFormat = QStringLiteral("yyyy-MM-dd_HH-mm-ss");
// Names tried within one second before giving up on a folder full of them.
constexpr int MaxSameSecond = 1000;

QString stem(const QString &path)
{
    QString name = QFileInfo(path).fileName();
    // "pocket.m&m" and "pocket.M&M" both give "pocket"; a file named just ".m&m" keeps its whole
    // name, so the stem is not emptied.
    if (name.endsWith(Extension, Qt::CaseInsensitive) && name.size() > Extension.size())
        name.chop(Extension.size());
    return name;
}

// Tells apart files of the same name in different folders.
QString pathTag(const QString &path)
{
    // The path is made absolute but links in it are not resolved, so a file reached through a link
    // has a different tag, and thus its own set of backups.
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
        // The length check keeps prefix and suffix from overlapping and leaves room for a time
        // between them.
        if (!name.startsWith(prefix) || !name.endsWith(suffix) ||
            name.size() < prefix.size() + TimeFormat.size() + suffix.size())
            continue;
        // What is left is the time, perhaps with a count: "2026-12-20_06-32-05-2" splits into its
        // first 19 characters and the count 2.
        const QString middle = name.mid(prefix.size(), name.size() - prefix.size() - suffix.size());
        const QString time = middle.left(TimeFormat.size());
        if (!QDateTime::fromString(time, TimeFormat).isValid())
            continue;
        // backupName writes no count for the first backup of a second, so a bare time counts as 1.
        int count = 1;
        if (middle.size() > time.size()) {
            bool ok = false;
            count = middle.mid(time.size() + 1).toInt(&ok);
            if (!ok || middle.at(time.size()) != u'-')
                continue;
        }
        found.append({{time, count}, name});
    }
    // Orders by time, then by count as a number, so that "-10" comes after "-9" where plain name
    // order would put it before.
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

BackupResult::Status prepareBackupFolder(const QString &folder)
{
    const QByteArray path = QFile::encodeName(QFileInfo(folder).absoluteFilePath());
    // Missing folders, from the top down, are made for the user alone.
    QList<QByteArray> missing;
    // Climbs from the folder towards the root until something exists. If only /home/u is there,
    // /home/u/x/backups leaves /home/u/x and /home/u/x/backups in the list, in the order mkdir
    // needs them. An error other than ENOENT also ends the climb, and the steps below then meet
    // it.
    for (QByteArray p = path; !p.isEmpty() && p != "/";) {
        struct stat st {};
        if (::lstat(p.constData(), &st) == 0 || errno != ENOENT)
            break;
        missing.prepend(p);
        p = p.left(std::max<qsizetype>(p.lastIndexOf('/'), 0));
    }
    for (const QByteArray &p : std::as_const(missing)) {
        // EEXIST is accepted because another process may have made the folder since the lstat;
        // what stands at the final path is checked through the descriptor below.
        if (::mkdir(p.constData(), 0700) != 0 && errno != EEXIST)
            return BackupResult::Status::CannotCreateFolder;
    }
    // The folder itself, not what a link there names: a link could send the
    // copies of a private ledger anywhere.
    const int fd = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        // open alone does not say clearly why it refused, so lstat picks out the link from the
        // other failures.
        struct stat st {};
        if (::lstat(path.constData(), &st) == 0 && S_ISLNK(st.st_mode))
            return BackupResult::Status::UnsafeFolder;
        return BackupResult::Status::CannotCreateFolder;
    }
    struct stat st {};
    BackupResult::Status status = BackupResult::Status::Kept;
    // Owner and mode are checked and changed through the descriptor, so they concern the folder
    // that was opened even if its name is given to another meanwhile. A mode of 0755 becomes 0700.
    if (::fstat(fd, &st) != 0)
        status = BackupResult::Status::CannotCreateFolder;
    else if (st.st_uid != ::geteuid())
        status = BackupResult::Status::UnsafeFolder;
    else if ((st.st_mode & 077) != 0 && ::fchmod(fd, st.st_mode & 07700) != 0)
        status = BackupResult::Status::CannotCreateFolder;
    ::close(fd);
    return status;
}

PendingBackup prepareBackup(const QString &folder, const QString &path, const QByteArray &newBytes)
{
    PendingBackup pending;
    // Folder and path are remembered because keep() builds the name and prunes from them later.
    pending.m_folder = folder;
    pending.m_path = path;
    BackupResult &result = pending.m_result;
    // No file yet, or something no save can replace (the write says why).
    if (!QFileInfo(path).isFile())
        return pending;
    QFile current;
    const FileOpenResult opened =
        openRegularFile(path, current, std::numeric_limits<qint64>::max());
    if (!opened.ok()) {
        result.status = BackupResult::Status::CannotRead;
        result.errorString = opened.errorString;
        return pending;
    }
    struct stat st {};
    // Taken from the open handle, so that the permission bits belong to the same file as the bytes
    // read.
    const bool statted = ::fstat(current.handle(), &st) == 0;
    const QByteArray old = current.readAll();
    // readAll can return part of a file when a read fails; without the error check that part would
    // be kept as a full version.
    if (!statted || current.error() != QFileDevice::NoError) {
        result.status = BackupResult::Status::CannotRead;
        result.errorString = current.errorString();
        return pending;
    }
    current.close();
    if (old == newBytes)
        return pending; // nothing of this version would be lost

    // Success sets Kept here, which keep() requires before it names anything.
    result.status = prepareBackupFolder(folder);
    if (result.failed())
        return pending;
    // A copy is no more readable than the file it copies.
    const FileWriteResult written = pending.m_file.write(folder, old, int(st.st_mode & 0666));
    if (!written.ok()) {
        result.status = BackupResult::Status::CannotWrite;
        result.systemError = written.systemError;
        result.errorString = written.errorString;
    }
    return pending;
}

BackupResult PendingBackup::keep(const QDateTime &when)
{
    // Passes on NotNeeded or the failure of the first step unchanged; there is no copy to name.
    if (m_result.status != BackupResult::Status::Kept || !m_file.isWritten())
        return m_result;
    QDir dir(m_folder);
    // The next free name; one taken meanwhile, or planted, is left as it is.
    for (int sameSecond = 1;; ++sameSecond) {
        const QString name = backupName(m_path, when, sameSecond);
        const FileWriteResult named = m_file.giveName(name);
        // replaced without ok means the copy has its name although giveName reported a failure.
        // The path is set all the same, and the return below skips the pruning, so no older
        // version goes while this one is in doubt.
        if (named.ok() || named.replaced) {
            m_result.path = dir.filePath(name);
            if (named.replaced) {
                // Kept, but a power cut may take it away: said as a failure is.
                m_result.status = BackupResult::Status::CannotWrite;
                m_result.systemError = named.systemError;
                m_result.errorString = named.errorString;
                return m_result;
            }
            break;
        }
        // Only a taken name is worth another try, with the next count; other errors would come
        // back each time.
        if (named.systemError != EEXIST || sameSecond >= MaxSameSecond) {
            m_file.discard();
            m_result.status = BackupResult::Status::CannotWrite;
            m_result.systemError = named.systemError;
            m_result.errorString = named.errorString;
            return m_result;
        }
    }

    // The oldest go first; one that cannot be removed only keeps a version more.
    const QStringList kept = backupsOf(dir, m_path);
    // The new backup is already among the names: with 11 of them, only index 0 satisfies i + 10 <
    // 11 and one file goes; with 10 or fewer, none does.
    for (qsizetype i = 0; i + KeptBackups < kept.size(); ++i)
        dir.remove(kept.at(i));
    return m_result;
}

namespace {

// "<stem>_<yyyy-MM-dd_HH-mm-ss>[-<n>]_<tag>.m&m", as backupName writes it.
const QRegularExpression &backupNamePattern()
{
    // Groups: 1 the stem, 2 the time, 3 the count if there is one, 4 the tag. At most nine digits
    // of count always fit an int.
    static const QRegularExpression pattern(QStringLiteral(
        "^(.+)_(\\d{4}-\\d{2}-\\d{2}_\\d{2}-\\d{2}-\\d{2})(?:-(\\d{1,9}))?_([0-9a-f]{8})\\.m&m$"));
    return pattern;
}

// The count record of a ledger file: its first field, read from the first bytes only.
int announcedEntries(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return -1;
    const QByteArray head = file.read(64);
    qsizetype end = 0;
    while (end < head.size() && head.at(end) != '\r' && head.at(end) != '\n' && head.at(end) != ',')
        ++end;
    // No separator within the 64 bytes and more file to come: the field is cut off, and its first
    // digits would pass for a wrong number.
    if (end == head.size() && !file.atEnd())
        return -1;
    CountField count;
    count.feed(QByteArrayView(head).first(end));
    if (!count.isNumber())
        return -1;
    // Clamped while still 64 bits wide, so a huge count cannot wrap in the cast; a negative one
    // becomes 0, leaving -1 to mean not readable.
    return static_cast<int>(std::clamp<std::int64_t>(count.value(), 0, MaxDataRows));
}

QList<BackupEntry> listMatching(const QString &folder, const QString &stemWanted,
                                const QString &tagWanted)
{
    QList<BackupEntry> found;
    const QDir dir(folder);
    const QFileInfoList files = dir.entryInfoList(QDir::Files | QDir::NoSymLinks);
    for (const QFileInfo &info : files) {
        const QRegularExpressionMatch m = backupNamePattern().match(info.fileName());
        if (!m.hasMatch())
            continue;
        // An empty tagWanted takes the backups of all files, and stemWanted is then ignored.
        if (!tagWanted.isEmpty() && (m.captured(1) != stemWanted || m.captured(4) != tagWanted))
            continue;
        BackupEntry e;
        e.replacedAt = QDateTime::fromString(m.captured(2), TimeFormat);
        // The pattern checks digits only; a month 13 passes it and is dropped here.
        if (!e.replacedAt.isValid())
            continue;
        e.path = info.absoluteFilePath();
        e.ledgerName = m.captured(1) + Extension;
        e.sameSecond = m.captured(3).isEmpty() ? 1 : m.captured(3).toInt();
        e.size = info.size();
        e.entries = announcedEntries(e.path);
        found.append(e);
    }
    // Within one second the higher count is the later save and comes first. The path settles what
    // remains, such as backups of different files kept in the same second.
    std::sort(found.begin(), found.end(), [](const BackupEntry &a, const BackupEntry &b) {
        if (a.replacedAt != b.replacedAt)
            return a.replacedAt > b.replacedAt;
        if (a.sameSecond != b.sameSecond)
            return a.sameSecond > b.sameSecond;
        return a.path < b.path;
    });
    return found;
}

} // namespace

QList<BackupEntry> listBackups(const QString &folder, const QString &path)
{
    // Same stem and tag as backupName uses, so the path must lead to the same absolute path as at
    // the time of the save.
    return listMatching(folder, stem(path), pathTag(path));
}

QList<BackupEntry> listAllBackups(const QString &folder)
{
    return listMatching(folder, QString(), QString());
}

} // namespace pokori
