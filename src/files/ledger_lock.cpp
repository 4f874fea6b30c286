#include "files/ledger_lock.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QStandardPaths>

namespace pokori {

namespace {

QString canonicalPath(const QString &path)
{
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

// Held for as long as the ledger is open: only a lock of a program that is no
// longer running is stale, however old it is.
std::unique_ptr<QLockFile> newLock(const QString &file)
{
    auto lock = std::make_unique<QLockFile>(file);
    lock->setStaleLockTime(0);
    return lock;
}

} // namespace

QString defaultLockFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation) +
           QStringLiteral("/pokori-locks");
}

QString LedgerLock::lockFileFor(const QString &folder, const QString &path)
{
    const QByteArray hash =
        QCryptographicHash::hash(canonicalPath(path).toUtf8(), QCryptographicHash::Sha256);
    return folder + u'/' + QString::fromLatin1(hash.toHex().left(32)) + QStringLiteral(".lock");
}

LedgerLock::LedgerLock() = default;

LedgerLock::~LedgerLock() { release(); }

bool LedgerLock::heldByOther(const QString &folder, const QString &path) const
{
    const QString file = lockFileFor(folder, path);
    if (m_lock && file == m_lockFile)
        return false;
    if (!QFileInfo::exists(file))
        return false;
    // tryLock takes over a stale lock; a lock we can take is free.
    auto probe = newLock(file);
    if (probe->tryLock(0))
        return false;
    return probe->error() == QLockFile::LockFailedError;
}

bool LedgerLock::take(const QString &folder, const QString &path)
{
    const QString file = lockFileFor(folder, path);
    if (m_lock && file == m_lockFile) {
        m_path = path;
        return true;
    }
    release();
    if (folder.isEmpty() || !QDir().mkpath(folder))
        return false;
    QFile::setPermissions(folder,
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    auto lock = newLock(file);
    if (!lock->tryLock(0))
        return false;
    m_lock = std::move(lock);
    m_path = path;
    m_lockFile = file;
    return true;
}

void LedgerLock::release()
{
    m_lock.reset(); // unlocks
    m_path.clear();
    m_lockFile.clear();
}

} // namespace pokori
