#include "files/recovery_copies.h"

#include "files/ledger_backups.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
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

const QString DataSuffix = QStringLiteral(".m&m");
const QString InfoSuffix = QStringLiteral(".info");
const QString LockSuffix = QStringLiteral(".lock");
// The name a copy without a file is kept under among the backups.
const QString UnsavedName = QStringLiteral("未保存.m&m");
constexpr int PrivateFileMode = 0600;

QString pathIn(const QString &folder, const QString &id, const QString &suffix)
{
    return folder + u'/' + id + suffix;
}

// The largest info file read: a few lines of JSON.
constexpr qint64 MaxInfoSize = 64 * 1024;

// This process and the moment it started, with a few random letters for two
// programs started in the same millisecond under the same process id
// (containers, a restarted machine).
QString newId()
{
    return QStringLiteral("%1-%2-%3")
        .arg(QCoreApplication::applicationPid())
        .arg(QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMddHHmmsszzz")))
        .arg(QRandomGenerator::global()->generate() & 0xffff, 4, 16, QLatin1Char('0'));
}

// A regular file of the user's own with no other name, looked at without
// following a link; false also when there is nothing.
bool isOwnPlainFile(const struct stat &st)
{
    return S_ISREG(st.st_mode) && st.st_uid == ::geteuid() && st.st_nlink == 1;
}

enum class Found { Nothing, Own, Foreign };

Found lookAt(const QString &path)
{
    struct stat st {};
    if (::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return Found::Nothing;
    return isOwnPlainFile(st) ? Found::Own : Found::Foreign;
}

// The file at path opened for reading, when it is a regular file of the
// user's own of at most maxSize bytes: never through a link, never waiting on
// a FIFO; -1 otherwise.
int openOwnFile(const QString &path, qint64 maxSize, int flags = O_RDONLY)
{
    const int fd = ::open(QFile::encodeName(path).constData(),
                          flags | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !isOwnPlainFile(st) || st.st_size > maxSize) {
        ::close(fd);
        return -1;
    }
    return fd;
}

QByteArray readOwnFile(const QString &path, qint64 maxSize)
{
    const int fd = openOwnFile(path, maxSize);
    if (fd < 0)
        return {};
    QByteArray bytes;
    char buffer[16 * 1024];
    while (bytes.size() < maxSize) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        bytes.append(buffer, n);
    }
    ::close(fd);
    return bytes.left(maxSize);
}

// A current file a copy may name: an absolute path, as a path is written
// out in full, of a regular file (followed through links, as a save
// follows them).
bool isUsableCurrentFile(const QString &file)
{
    if (!file.startsWith(u'/') || QDir::cleanPath(file) != file)
        return false;
    struct stat st {};
    return ::stat(QFile::encodeName(file).constData(), &st) == 0 && S_ISREG(st.st_mode);
}

// Writing goes through no link: one put in the folder is taken away first.
void removeLink(const QString &path)
{
    struct stat st {};
    const QByteArray name = QFile::encodeName(path);
    if (::lstat(name.constData(), &st) == 0 && S_ISLNK(st.st_mode))
        ::unlink(name.constData());
}

QByteArray encodeInfo(const RecoveryInfo &info)
{
    QJsonObject o;
    o.insert(QStringLiteral("file"), info.file);
    o.insert(QStringLiteral("caption"), info.caption);
    o.insert(QStringLiteral("written"), info.written.toUTC().toString(Qt::ISODateWithMs));
    o.insert(QStringLiteral("rows"), info.rows);
    if (info.stamp.isKnown()) {
        // The 64-bit values as text: JSON numbers are doubles.
        QJsonObject s;
        s.insert(QStringLiteral("path"), info.stamp.path);
        s.insert(QStringLiteral("size"), QString::number(info.stamp.size));
        s.insert(QStringLiteral("modifiedNs"), QString::number(info.stamp.modifiedNs));
        s.insert(QStringLiteral("changedNs"), QString::number(info.stamp.changedNs));
        s.insert(QStringLiteral("device"), QString::number(info.stamp.device));
        s.insert(QStringLiteral("inode"), QString::number(info.stamp.inode));
        s.insert(QStringLiteral("hash"), QString::number(info.stamp.hash));
        o.insert(QStringLiteral("stamp"), s);
    }
    return QJsonDocument(o).toJson();
}

// What the info file says; where it is missing or broken, the copy's own time
// and no file, so that Save asks where its entries go.
RecoveryInfo readInfo(const QString &infoPath, const QString &dataPath)
{
    RecoveryInfo info;
    struct stat st {};
    if (::lstat(QFile::encodeName(dataPath).constData(), &st) == 0)
        info.written =
            QDateTime::fromSecsSinceEpoch(st.st_mtim.tv_sec).addMSecs(st.st_mtim.tv_nsec / 1000000);
    const QByteArray bytes = readOwnFile(infoPath, MaxInfoSize);
    if (bytes.isEmpty())
        return info;
    const QJsonObject o = QJsonDocument::fromJson(bytes).object();
    info.file = o.value(QStringLiteral("file")).toString();
    if (!isUsableCurrentFile(info.file))
        info.file.clear();
    info.caption = o.value(QStringLiteral("caption")).toString();
    info.rows = o.value(QStringLiteral("rows")).toInt();
    const QDateTime written =
        QDateTime::fromString(o.value(QStringLiteral("written")).toString(), Qt::ISODateWithMs);
    if (written.isValid())
        info.written = written.toLocalTime();
    const QJsonObject s = o.value(QStringLiteral("stamp")).toObject();
    const auto number = [&s](const char *key, bool &ok) {
        bool good = false;
        const qulonglong v = s.value(QLatin1String(key)).toString().toULongLong(&good);
        ok = ok && good;
        return v;
    };
    bool ok = true;
    FileStamp stamp;
    stamp.path = s.value(QStringLiteral("path")).toString();
    stamp.size = static_cast<qint64>(number("size", ok));
    stamp.modifiedNs = static_cast<std::int64_t>(number("modifiedNs", ok));
    stamp.changedNs = static_cast<std::int64_t>(number("changedNs", ok));
    stamp.device = number("device", ok);
    stamp.inode = number("inode", ok);
    stamp.hash = number("hash", ok);
    // Only a stamp of the file the copy belongs to, read in full, counts.
    if (ok && !info.file.isEmpty() && stamp.path == info.file)
        info.stamp = stamp;
    return info;
}

} // namespace

QString defaultRecoveryFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) +
           QStringLiteral("/recovery");
}

// ---- this program's copy

RecoveryCopy::RecoveryCopy(const QString &folder, QObject *parent)
    : QObject(parent), m_folder(folder), m_id(newId())
{
    // The folder as the backups have theirs: the user's alone, never a link.
    if (prepareBackupFolder(m_folder) == BackupResult::Status::Kept)
        m_lock.take(pathIn(m_folder, m_id, LockSuffix));
    m_worker = std::thread([this] { work(); });
}

RecoveryCopy::~RecoveryCopy()
{
    {
        std::lock_guard guard(m_mutex);
        m_stopping = true;
    }
    m_changed.notify_all();
    m_worker.join();
}

QString RecoveryCopy::dataPath() const { return pathIn(m_folder, m_id, DataSuffix); }
QString RecoveryCopy::infoPath() const { return pathIn(m_folder, m_id, InfoSuffix); }

void RecoveryCopy::write(const QByteArray &bytes, const RecoveryInfo &info)
{
    if (!m_retired)
        ask({false, bytes, info});
}

void RecoveryCopy::remove() { ask({}); }

void RecoveryCopy::retire()
{
    m_retired = true;
    ask({});
}

void RecoveryCopy::waitForWrites()
{
    std::unique_lock guard(m_mutex);
    m_changed.wait(guard, [this] { return m_done == m_asked; });
}

void RecoveryCopy::ask(Job job)
{
    {
        std::lock_guard guard(m_mutex);
        m_job = std::move(job);
        ++m_asked;
    }
    m_changed.notify_all();
}

void RecoveryCopy::work()
{
    std::unique_lock guard(m_mutex);
    for (;;) {
        m_changed.wait(guard, [this] { return m_stopping || m_done != m_asked; });
        if (m_done == m_asked)
            return; // stopping, with nothing left to do
        const quint64 generation = m_asked;
        const Job job = m_job;
        guard.unlock();
        const FileWriteResult result = perform(job);
        if (!job.remove)
            QMetaObject::invokeMethod(
                this, [this, result] { Q_EMIT written(result); }, Qt::QueuedConnection);
        guard.lock();
        m_done = generation;
        m_changed.notify_all();
    }
}

FileWriteResult RecoveryCopy::perform(const Job &job)
{
    if (job.remove) {
        // The entries first: a copy is never offered without them.
        QFile::remove(dataPath());
        QFile::remove(infoPath());
        return {};
    }
    if (!m_lock.isHeld()) {
        FileWriteResult r;
        r.status = FileWriteResult::Status::CannotOpen;
        r.systemError = EACCES;
        r.errorString = qt_error_string(EACCES);
        return r;
    }
    removeLink(dataPath());
    removeLink(infoPath());
    const FileWriteResult result = writeFileAtomically(dataPath(), job.bytes, PrivateFileMode);
    if (result.ok())
        writeFileAtomically(infoPath(), encodeInfo(job.info), PrivateFileMode);
    return result;
}

// ---- copies of programs that are gone

OrphanedCopy::OrphanedCopy(const QString &folder, const QString &id, LockFile lock)
    : m_folder(folder), m_id(id), m_lock(std::move(lock)), m_info(readInfo(infoPath(), dataPath()))
{
}

std::unique_ptr<OrphanedCopy> OrphanedCopy::claim(const QString &folder, const QString &id)
{
    if (id.isEmpty() || id.contains(u'/'))
        return nullptr;
    LockFile lock;
    if (!lock.take(pathIn(folder, id, LockSuffix)).taken())
        return nullptr;
    if (lookAt(pathIn(folder, id, DataSuffix)) != Found::Own)
        return nullptr;
    return std::unique_ptr<OrphanedCopy>(new OrphanedCopy(folder, id, std::move(lock)));
}

OrphanedCopy::~OrphanedCopy() { release(); }

QString OrphanedCopy::dataPath() const { return pathIn(m_folder, m_id, DataSuffix); }
QString OrphanedCopy::infoPath() const { return pathIn(m_folder, m_id, InfoSuffix); }

void OrphanedCopy::release()
{
    m_lock.release(); // removes the lock file
}

void OrphanedCopy::discard()
{
    QFile::remove(dataPath());
    QFile::remove(infoPath());
    release();
}

QString OrphanedCopy::keepAsBackup(const QString &backupFolder)
{
    if (prepareBackupFolder(backupFolder) != BackupResult::Status::Kept)
        return QString();
    // Among the backups it is the user's own and private, whatever modes a
    // program gave it: the folder of the copies may once have been open.
    const int fd = openOwnFile(dataPath(), std::numeric_limits<qint64>::max());
    if (fd < 0)
        return QString();
    struct stat st {};
    const bool narrowed = ::fstat(fd, &st) == 0 && ::fchmod(fd, st.st_mode & 0600) == 0;
    ::close(fd);
    if (!narrowed)
        return QString();
    const QString belongsTo =
        m_info.file.isEmpty() ? QDir(m_folder).filePath(UnsavedName) : m_info.file;
    const QDateTime when = m_info.written.isValid() ? m_info.written : QDateTime::currentDateTime();
    const QDir dir(backupFolder);
    // The same folder tree: a rename, which never replaces a backup there.
    for (int sameSecond = 1; sameSecond < 1000; ++sameSecond) {
        const QString target = dir.filePath(backupName(belongsTo, when, sameSecond));
        if (QFileInfo::exists(target) || QFileInfo(target).isSymLink())
            continue;
        if (!QFile::rename(dataPath(), target))
            return QString();
        QFile::remove(infoPath());
        release();
        return target;
    }
    return QString();
}

bool recoveryFolderHoldsCopies(const QString &folder)
{
    const QStringList names = QDir(folder).entryList(
        {QLatin1Char('*') + DataSuffix, QLatin1Char('*') + InfoSuffix},
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    return !names.isEmpty();
}

RecoveryScan scanOrphanedCopies(const QString &folder, const QString &ownId)
{
    RecoveryScan scan;
    struct stat st {};
    if (::lstat(QFile::encodeName(folder).constData(), &st) != 0)
        return scan; // nothing was ever kept
    // The folder as the backups have theirs: the user's alone, never a link.
    if (prepareBackupFolder(folder) != BackupResult::Status::Kept) {
        scan.unsafeFolder = true;
        return scan;
    }
    const QDir dir(folder);
    QStringList ids;
    const QStringList names = dir.entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QString &name : names) {
        if (!name.endsWith(DataSuffix) && !name.endsWith(InfoSuffix) && !name.endsWith(LockSuffix))
            continue;
        const QString id = name.left(name.lastIndexOf(u'.'));
        if (!id.isEmpty() && id != ownId && (ids.isEmpty() || ids.constLast() != id) &&
            !ids.contains(id))
            ids.append(id);
    }
    QList<std::pair<QDateTime, QString>> found;
    const auto skip = [&scan](const QString &path) {
        if (!scan.skipped.contains(path))
            scan.skipped.append(path);
    };
    for (const QString &id : std::as_const(ids)) {
        const QString data = pathIn(folder, id, DataSuffix);
        const QString info = pathIn(folder, id, InfoSuffix);
        const QString lockPath = pathIn(folder, id, LockSuffix);
        LockFile lock;
        const LockAttempt attempt = lock.take(lockPath);
        if (attempt.status == LockAttempt::Status::NotOurs) {
            skip(lockPath);
            continue;
        }
        if (!attempt.taken())
            continue; // its program is running
        const Found dataFound = lookAt(data);
        const Found infoFound = lookAt(info);
        if (infoFound == Found::Foreign)
            skip(info);
        if (dataFound == Found::Foreign) {
            skip(data);
            continue;
        }
        if (dataFound == Found::Nothing) {
            // A program that ended with nothing unsaved, or a crash before
            // its first copy: nothing to offer.
            if (infoFound == Found::Own)
                QFile::remove(info);
            continue;
        }
        found.append({readInfo(info, data).written, id});
        // Let go again: one file open at a time, however many copies wait.
    }
    std::stable_sort(found.begin(), found.end(),
                     [](const auto &a, const auto &b) { return a.first > b.first; });
    for (const auto &f : std::as_const(found))
        scan.ids.append(f.second);
    return scan;
}

} // namespace pokori
