#include "files/recovery_copies.h"

#include "files/ledger_backups.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLockFile>
#include <QRandomGenerator>
#include <QStandardPaths>

#include <algorithm>
#include <cerrno>
#include <utility>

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

// Held for the program's whole life: never taken as stale because of its age,
// only because its program is gone.
std::unique_ptr<QLockFile> tryLock(const QString &path)
{
    auto lock = std::make_unique<QLockFile>(path);
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0))
        return nullptr;
    return lock;
}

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

bool isPlainFile(const QString &path)
{
    struct stat st {};
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode);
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
    info.written = QFileInfo(dataPath).lastModified();
    QFile file(infoPath);
    if (!isPlainFile(infoPath) || !file.open(QIODevice::ReadOnly))
        return info;
    const QJsonObject o = QJsonDocument::fromJson(file.read(64 * 1024)).object();
    info.file = o.value(QStringLiteral("file")).toString();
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
    stamp.device = number("device", ok);
    stamp.inode = number("inode", ok);
    stamp.hash = number("hash", ok);
    // Only a stamp of the file the copy belongs to, read in full, counts.
    if (ok && !stamp.path.isEmpty() && stamp.path == info.file)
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
        m_lock = tryLock(pathIn(m_folder, m_id, LockSuffix));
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
    if (!m_lock) {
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

OrphanedCopy::OrphanedCopy(const QString &folder, const QString &id,
                           std::unique_ptr<QLockFile> lock)
    : m_folder(folder), m_id(id), m_lock(std::move(lock)), m_info(readInfo(infoPath(), dataPath()))
{
}

OrphanedCopy::~OrphanedCopy() { release(); }

QString OrphanedCopy::dataPath() const { return pathIn(m_folder, m_id, DataSuffix); }
QString OrphanedCopy::infoPath() const { return pathIn(m_folder, m_id, InfoSuffix); }

void OrphanedCopy::release()
{
    if (m_lock)
        m_lock->unlock(); // removes the lock file
    m_lock.reset();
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

std::vector<std::unique_ptr<OrphanedCopy>> claimOrphanedCopies(const QString &folder,
                                                               const QString &ownId)
{
    std::vector<std::unique_ptr<OrphanedCopy>> found;
    const QDir dir(folder);
    if (!dir.exists())
        return found;
    QStringList ids;
    const QStringList names = dir.entryList(
        {u'*' + DataSuffix, u'*' + InfoSuffix, u'*' + LockSuffix}, QDir::Files | QDir::Hidden);
    for (const QString &name : names) {
        const QString id = name.left(name.lastIndexOf(u'.'));
        if (!id.isEmpty() && id != ownId && !ids.contains(id))
            ids.append(id);
    }
    for (const QString &id : std::as_const(ids)) {
        auto lock = tryLock(pathIn(folder, id, LockSuffix));
        if (!lock)
            continue; // its program is running
        const QString data = pathIn(folder, id, DataSuffix);
        if (!isPlainFile(data)) {
            // A program that ended with nothing unsaved, or a crash before
            // its first copy: nothing to offer.
            QFile::remove(pathIn(folder, id, InfoSuffix));
            lock->unlock();
            continue;
        }
        found.push_back(std::make_unique<OrphanedCopy>(folder, id, std::move(lock)));
    }
    std::stable_sort(found.begin(), found.end(), [](const auto &a, const auto &b) {
        return a->info().written > b->info().written;
    });
    return found;
}

} // namespace pokori
