/*
 * Turns a ledger's path into the name of a lock file and holds at most one such lock per object.
 * The path is made canonical and hashed, and the result names a file in the given folder, on which
 * LockFile does the actual locking. Taking and asking both go through that name, so they agree on
 * which ledger is meant, while m_path only remembers the path as the caller last gave it.
 */
#include "files/ledger_lock.h"

#include "files/ledger_backups.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <cerrno>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pokori {

namespace {

// canonicalFilePath() is empty for a file that does not exist; the absolute path then stands in,
// with its links unresolved.
QString canonicalPath(const QString &path)
{
    const QFileInfo info(path);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

// The folder itself, not what a link there names, the user's own and closed
// to everybody else.
bool isPrivateFolder(const QByteArray &path)
{
    const int fd = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    struct stat st {};
    // Checked on the open descriptor, so the answer is about the folder that was opened. Mode 0700
    // passes; 0750 leaves 050 under the mask and fails.
    const bool ok = ::fstat(fd, &st) == 0 && st.st_uid == ::geteuid() && (st.st_mode & 077) == 0;
    ::close(fd);
    return ok;
}

} // namespace

QString defaultLockFolder()
{
    // Read here rather than through QStandardPaths, which falls back to
    // /tmp/runtime-<user> by itself: another user may have made that first.
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    // An unset variable reads as empty and fails the first test.
    if (runtime.startsWith('/') && isPrivateFolder(runtime))
        return QFile::decodeName(runtime) + QStringLiteral("/pokori-locks");
    const QString data = QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation);
    if (data.isEmpty() || !QDir::isAbsolutePath(data))
        return QString();
    return data + QStringLiteral("/locks");
}

QString LedgerLock::lockFileFor(const QString &folder, const QString &path)
{
    const QByteArray hash =
        QCryptographicHash::hash(canonicalPath(path).toUtf8(), QCryptographicHash::Sha256);
    return folder + u'/' + QString::fromLatin1(hash.toHex().left(32)) + QStringLiteral(".lock");
}

LedgerLock::LedgerLock(LedgerLock &&other) noexcept
    : m_lock(std::move(other.m_lock)), m_path(std::exchange(other.m_path, QString()))
{
}

LedgerLock &LedgerLock::operator=(LedgerLock &&other) noexcept
{
    if (this != &other) {
        m_lock = std::move(other.m_lock);
        m_path = std::exchange(other.m_path, QString());
    }
    return *this;
}

bool LedgerLock::holds(const QString &folder, const QString &path) const
{
    return m_lock.isHeld() && !folder.isEmpty() && m_lock.path() == lockFileFor(folder, path);
}

bool LedgerLock::heldByOther(const QString &folder, const QString &path) const
{
    if (folder.isEmpty())
        return false;
    // Must come before the probe: flock conflicts between two opens of one file even within a
    // process, so our own lock would look like another's.
    if (holds(folder, path))
        return false;
    const QString file = lockFileFor(folder, path);
    struct stat st {};
    // Without this, the probe would create the missing file just to ask.
    if (::lstat(QFile::encodeName(file).constData(), &st) != 0)
        return false;
    // A lock this program can take is free; taken for a moment, and let go.
    LockFile probe;
    return probe.take(file).status == LockAttempt::Status::HeldByOther;
}

LockAttempt LedgerLock::take(const QString &folder, const QString &path)
{
    const QString file = lockFileFor(folder, path);
    // Keeps the lock without a gap in which another program could take it; only the remembered
    // spelling of the path changes.
    if (m_lock.isHeld() && file == m_lock.path()) {
        m_path = path;
        LockAttempt held;
        held.status = LockAttempt::Status::Taken;
        return held;
    }
    // From here on a failure leaves no lock held, not the previous one.
    release();
    LockAttempt none;
    none.systemError = ENOENT;
    if (folder.isEmpty() || !QDir::isAbsolutePath(folder))
        return none;
    // The user's alone, as the backups' folder.
    switch (prepareBackupFolder(folder)) {
    case BackupResult::Status::Kept:
        break;
    case BackupResult::Status::UnsafeFolder:
        none.status = LockAttempt::Status::NotOurs;
        none.systemError = 0;
        return none;
    default:
        none.systemError = EACCES;
        return none;
    }
    const LockAttempt attempt = m_lock.take(file);
    if (attempt.taken())
        m_path = path;
    return attempt;
}

void LedgerLock::release()
{
    m_lock.release();
    m_path.clear();
}

} // namespace pokori
