/*
 * Stores and retrieves one JSON object per ledger, each in a file whose name is derived from the
 * ledger's path. Reading and writing build the same key and file name from that path, so a read
 * finds what an earlier write left. The key also goes into the file, and a read hands the data out
 * only if it matches. No state is held between calls; everything lives on disk.
 */
#include "files/ledger_data_store.h"

#include "files/ledger_backups.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QStandardPaths>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace pokori {

namespace {

const QString LedgerKey = QStringLiteral("ledger");
const QString DataKey = QStringLiteral("data");

FileWriteResult failure(FileWriteResult::Status status, int error)
{
    FileWriteResult r;
    r.status = status;
    r.systemError = error;
    r.errorString = qt_error_string(error);
    return r;
}

} // namespace

QString ledgerDataKey(const QString &ledgerPath)
{
    const QFileInfo info(ledgerPath);
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? info.absoluteFilePath() : canonical;
}

QString defaultLedgerDataFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) +
           QStringLiteral("/ledgers");
}

QString ledgerDataFileFor(const QString &folder, const QString &ledgerPath)
{
    // The first 32 of the 64 hex digits give a name of fixed length without separators, whatever
    // the path holds. Since the hash is cut short, readLedgerData still compares the whole key.
    const QByteArray hash =
        QCryptographicHash::hash(ledgerDataKey(ledgerPath).toUtf8(), QCryptographicHash::Sha256);
    return folder + u'/' + QString::fromLatin1(hash.toHex().left(32)) + QStringLiteral(".json");
}

LedgerDataRead readLedgerData(const QString &folder, const QString &ledgerPath)
{
    LedgerDataRead read;
    const QByteArray name = QFile::encodeName(ledgerDataFileFor(folder, ledgerPath));
    const int fd =
        ::open(name.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        // A missing folder also gives ENOENT, so it too counts as nothing kept yet. A link at the
        // name fails with another error because of O_NOFOLLOW, and is refused.
        read.status =
            errno == ENOENT ? LedgerDataRead::Status::None : LedgerDataRead::Status::Refused;
        return read;
    }
    QFile file;
    struct stat st {};
    // The checks run on the open descriptor, not the name, so the file examined is the one read.
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::geteuid() ||
        st.st_size > MaxLedgerDataBytes ||
        !file.open(fd, QIODevice::ReadOnly | QIODevice::Unbuffered, QFile::AutoCloseHandle)) {
        ::close(fd);
        read.status = LedgerDataRead::Status::Refused;
        return read;
    }
    // Bounded again while reading: the file may grow after fstat.
    const QByteArray bytes = file.read(MaxLedgerDataBytes + 1);
    QJsonParseError error{};
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    // An empty or cut-off file fails to parse and ends here too.
    if (bytes.size() > MaxLedgerDataBytes || error.error != QJsonParseError::NoError ||
        !document.isObject() ||
        document.object().value(LedgerKey).toString() != ledgerDataKey(ledgerPath)) {
        read.status = LedgerDataRead::Status::Damaged;
        return read;
    }
    read.status = LedgerDataRead::Status::Ok;
    // A missing or non-object value gives an empty object, still with status Ok.
    read.data = document.object().value(DataKey).toObject();
    return read;
}

FileWriteResult writeLedgerData(const QString &folder, const QString &ledgerPath,
                                const QJsonObject &data)
{
    if (prepareBackupFolder(folder) != BackupResult::Status::Kept)
        return failure(FileWriteResult::Status::CannotOpen, EACCES);
    const QString path = ledgerDataFileFor(folder, ledgerPath);
    const QByteArray name = QFile::encodeName(path);
    // Never written through a link, nor over anything but a file of our own.
    struct stat st {};
    // This stands before the removal below, so that an empty object cannot delete another user's
    // file either.
    if (::lstat(name.constData(), &st) == 0 && (!S_ISREG(st.st_mode) || st.st_uid != ::geteuid()))
        return failure(FileWriteResult::Status::NotRegularFile, EEXIST);
    if (data.isEmpty()) {
        // A file already gone counts as success, so clearing twice is harmless.
        if (::unlink(name.constData()) != 0 && errno != ENOENT)
            return failure(FileWriteResult::Status::WriteFailed, errno);
        return {};
    }
    const QJsonObject whole{{LedgerKey, ledgerDataKey(ledgerPath)}, {DataKey, data}};
    return writeFileAtomically(path, QJsonDocument(whole).toJson(QJsonDocument::Indented), 0600);
}

} // namespace pokori
