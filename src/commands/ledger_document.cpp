#include "commands/ledger_document.h"

#include "commands/program_title.h"
#include "files/ledger_data_store.h"
#include "files/recovery_copies.h"
#include "ledger/posting.h"

#include <QDateTime>
#include <QTimer>

namespace pokori {

namespace {

// A change reaches the recovery copy at most this long after it was made.
constexpr int RecoveryDelayMs = 1000;

} // namespace

LedgerDocument::LedgerDocument(QObject *parent) : QObject(parent)
{
    m_undoStack.setUndoLimit(UndoLimit);
    DataRowCount = setUpLedgerTable(m_table);
    m_recoveryTimer = new QTimer(this);
    m_recoveryTimer->setSingleShot(true);
    m_recoveryTimer->setInterval(RecoveryDelayMs);
    connect(m_recoveryTimer, &QTimer::timeout, this, &LedgerDocument::updateRecoveryCopy);
    connect(&m_undoStack, &QUndoStack::indexChanged, this, &LedgerDocument::scheduleRecoveryCopy);
    connect(&m_undoStack, &QUndoStack::cleanChanged, this, &LedgerDocument::scheduleRecoveryCopy);
}

LedgerDocument::~LedgerDocument()
{
    m_recoveryTimer->stop();
    // The history's clearing is announced to nobody: whoever followed it is gone.
    m_undoStack.disconnect();
}

void LedgerDocument::setCurrentFile(const std::optional<QString> &path)
{
    if (path == m_currentFile)
        return;
    m_currentFile = path;
    Q_EMIT currentFileChanged();
}

QString LedgerDocument::backupFolder() const
{
    return m_backupFolder.isEmpty() ? defaultBackupFolder() : m_backupFolder;
}

QString LedgerDocument::lockFolder() const
{
    return m_lockFolder.isEmpty() ? defaultLockFolder() : m_lockFolder;
}

QString LedgerDocument::dataFolder() const
{
    return m_dataFolder.isEmpty() ? defaultLedgerDataFolder() : m_dataFolder;
}

QString LedgerDocument::caption() const { return m_currentFile.value_or(programTitle()); }

bool LedgerDocument::hasUnsavedEntries() const
{
    return m_table.Rows() > 1 && !m_undoStack.isClean();
}

void LedgerDocument::reset()
{
    DataRowCount = resetLedgerTable(m_table);
    m_undoStack.clear();
    m_fileLock.release();
    m_lockAhead.release();
    m_fileStamp = FileStamp();
    setCurrentFile(std::nullopt);
    if (!m_ledgerData.isEmpty() || !m_ledgerDataFile.isEmpty()) {
        m_ledgerData = QJsonObject();
        m_ledgerDataFile.clear();
        Q_EMIT ledgerDataChanged(QString());
    }
    updateRecoveryCopy();
}

namespace {

bool isUnavailable(const LockAttempt &attempt)
{
    return attempt.status == LockAttempt::Status::NotOurs ||
           attempt.status == LockAttempt::Status::CannotCreate;
}

} // namespace

LockAttempt LedgerDocument::lockAhead(const QString &path)
{
    m_lockAhead.release();
    const QString folder = lockFolder();
    // This program's own file is no other program's.
    if (m_fileLock.holds(folder, path)) {
        LockAttempt own;
        own.status = LockAttempt::Status::Taken;
        return own;
    }
    const LockAttempt attempt = m_lockAhead.take(folder, path);
    m_lockUnavailable = isUnavailable(attempt);
    return attempt;
}

void LedgerDocument::dropLockAhead() { m_lockAhead.release(); }

LockAttempt LedgerDocument::takeLock(const QString &path)
{
    if (!m_lockAhead.lockedPath().isEmpty() && m_lockAhead.lockedPath() == path) {
        m_fileLock = std::move(m_lockAhead);
        LockAttempt taken;
        taken.status = LockAttempt::Status::Taken;
        m_lockUnavailable = false;
        return taken;
    }
    const LockAttempt attempt = m_fileLock.take(lockFolder(), path);
    m_lockUnavailable = isUnavailable(attempt);
    return attempt;
}

void LedgerDocument::attachFile(const QString &path, const FileStamp &stamp)
{
    setCurrentFile(path);
    m_fileStamp = stamp;
    takeLock(path);
    loadLedgerData(path);
}

void LedgerDocument::fileRead(const QString &path, const ReadResult &result, bool asCurrentFile)
{
    // The table holds what a file holds: nothing to undo, nothing unsaved.
    m_undoStack.clear();
    m_fileStamp = FileStamp();
    if (result.complete() && asCurrentFile) {
        setCurrentFile(path);
        // The mark taken before the read, or this program's own already.
        takeLock(path);
        m_lockAhead.release();
        m_fileStamp = result.stamp;
        loadLedgerData(path);
    } else {
        m_fileLock.release();
        m_lockAhead.release();
        setCurrentFile(std::nullopt);
        m_ledgerData = QJsonObject();
        m_ledgerDataFile.clear();
        Q_EMIT ledgerDataChanged(QString());
    }
    updateRecoveryCopy();
}

bool LedgerDocument::openElsewhere(const QString &path) const
{
    const QString folder = lockFolder();
    return !folder.isEmpty() && !m_fileLock.holds(folder, path) &&
           LedgerLock().heldByOther(folder, path);
}

bool LedgerDocument::changedOnDisk() const
{
    return m_currentFile && m_fileStamp.isKnown() && m_fileStamp.path == *m_currentFile &&
           compareWithDisk(m_fileStamp) == DiskState::Changed;
}

LedgerDocument::SaveResult LedgerDocument::save(const QString &path,
                                                const SaveWithoutBackup &saveWithoutBackup)
{
    SaveResult r;
    QByteArray bytes;
    r.write = encodeLedgerRecords(m_table, bytes);
    if (!r.write.ok()) {
        r.status = SaveResult::Status::NotSaved;
        return r;
    }
    PendingBackup backup = prepareBackup(backupFolder(), path, bytes);
    if (backup.result().failed()) {
        r.backup = backup.result();
        if (!saveWithoutBackup || !saveWithoutBackup(r.backup)) {
            r.status = SaveResult::Status::NoBackup;
            return r;
        }
        backup = PendingBackup();
    }
    r.write = writeBytesAtomically(path, bytes);
    if (!r.write.ok()) {
        if (r.write.replaced) {
            // The file holds the new bytes, only not surely for good: the
            // version they replaced stays among the backups, and the file is
            // ours as written, not one changed by another program.
            m_fileStamp = stampFile(path, contentHash(bytes));
            backup.keep();
        } else {
            backup.discard();
        }
        r.status = SaveResult::Status::NotSaved;
        return r;
    }
    m_undoStack.setClean();
    setCurrentFile(path);
    m_fileStamp = stampFile(path, contentHash(bytes));
    // The file saved is the current file: its mark moves with Save As.
    takeLock(path);
    // What is kept about the ledger goes with it to its new name, also when
    // that is nothing: data a replaced ledger kept there was that ledger's.
    if (const QString key = ledgerDataKey(path); m_ledgerDataFile != key) {
        writeLedgerDataTo(path);
        m_ledgerDataFile = key;
    }
    updateRecoveryCopy();
    r.backupKept = backup.keep();
    return r;
}

void LedgerDocument::loadLedgerData(const QString &path)
{
    const LedgerDataRead read = readLedgerData(dataFolder(), path);
    m_ledgerData = read.status == LedgerDataRead::Status::Ok ? read.data : QJsonObject();
    m_ledgerDataFile = ledgerDataKey(path);
    Q_EMIT ledgerDataChanged(QString());
}

bool LedgerDocument::writeLedgerDataTo(const QString &path)
{
    return writeLedgerData(dataFolder(), path, m_ledgerData).ok();
}

bool LedgerDocument::setLedgerValue(const QString &key, const QJsonValue &value)
{
    if (value.isUndefined() || value.isNull())
        m_ledgerData.remove(key);
    else
        m_ledgerData.insert(key, value);
    bool written = true;
    if (m_currentFile) {
        written = writeLedgerDataTo(*m_currentFile);
        m_ledgerDataFile = ledgerDataKey(*m_currentFile);
    }
    Q_EMIT ledgerDataChanged(key);
    return written;
}

void LedgerDocument::enableRecovery(const QString &folder, RecoveryTiming timing)
{
    m_recoveryTiming = timing;
    m_recovery = std::make_unique<RecoveryCopy>(folder);
    connect(m_recovery.get(), &RecoveryCopy::written, this, &LedgerDocument::recoveryCopyWritten);
}

void LedgerDocument::scheduleRecoveryCopy()
{
    if (!m_recovery)
        return;
    if (m_recoveryTiming == RecoveryTiming::Each) {
        updateRecoveryCopy();
        m_recovery->waitForWrites();
        return;
    }
    // Not restarted by later changes: a steady run of edits is still written
    // within the delay of its first.
    if (!m_recoveryTimer->isActive())
        m_recoveryTimer->start();
}

void LedgerDocument::updateRecoveryCopy()
{
    if (!m_recovery)
        return;
    if (!hasUnsavedEntries()) {
        m_recovery->remove();
        return;
    }
    // Encoded here, from the table as it is now; written on the copy's thread.
    QByteArray bytes;
    encodeLedgerRecords(m_table, bytes);
    RecoveryInfo info;
    info.caption = caption();
    info.file = m_currentFile.value_or(QString());
    if (m_fileStamp.isKnown() && m_fileStamp.path == info.file)
        info.stamp = m_fileStamp;
    info.written = QDateTime::currentDateTime();
    info.rows = m_table.Rows() - 1;
    m_recovery->write(bytes, info);
}

void LedgerDocument::dropRecoveryCopy()
{
    m_recoveryTimer->stop();
    if (m_recovery)
        m_recovery->retire();
}

} // namespace pokori
