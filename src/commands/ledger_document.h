#pragma once

#include "files/atomic_write.h"
#include "files/file_stamp.h"
#include "files/ledger_backups.h"
#include "files/ledger_file.h"
#include "files/ledger_lock.h"
#include "ledger/ledger_table.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QObject>
#include <QString>
#include <QUndoStack>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class QTimer;

namespace pokori {

class RecoveryCopy;

// Changes the undo history keeps at least.
inline constexpr int UndoLimit = 1000;

// The open ledger: its rows, their history, the file they belong to and
// everything kept about that file (its stamp, the mark that it is open here,
// the recovery copy of unsaved entries, and the ledger's own data that the
// .m&m file has no room for). The window shows it; the commands change it.
class LedgerDocument : public QObject {
    Q_OBJECT

public:
    explicit LedgerDocument(QObject *parent = nullptr);
    ~LedgerDocument() override;

    LedgerTable &table() { return m_table; }
    const LedgerTable &table() const { return m_table; }

    // The changes to the entries, for undo and redo. It is clean while the
    // table holds nothing that the last save or open did not.
    QUndoStack &undoStack() { return m_undoStack; }
    const QUndoStack &undoStack() const { return m_undoStack; }

    // 16-bit row counter, taken at load and at the start of each posting and removal.
    std::int16_t DataRowCount = 0;
    void takeDataRowCount() { DataRowCount = static_cast<std::int16_t>(m_table.Rows() - 1); }

    // The file the entries belong to: Save writes there. None while the
    // ledger has no file (new, a backup looked at, a read that stopped early).
    const std::optional<QString> &currentFile() const { return m_currentFile; }
    bool hasFile() const { return m_currentFile.has_value(); }
    void setCurrentFile(const std::optional<QString> &path);
    // What the window's caption shows: the current file's full path, or the
    // program title while there is none.
    QString caption() const;

    // Entries that no file holds would go with the table. An empty table
    // loses nothing: the program never writes one, so its file keeps every row.
    bool hasUnsavedEntries() const;

    // Form_Load: the header row alone, no file, no history, no lock, nothing
    // known of a file.
    void reset();

    // Where the earlier versions of saved files, the marks of open files and
    // the ledgers' own data are kept.
    // The user's own folders unless set otherwise (tests); looked up when
    // asked, not at start-up.
    QString backupFolder() const;
    void setBackupFolder(const QString &folder) { m_backupFolder = folder; }
    QString lockFolder() const;
    void setLockFolder(const QString &folder) { m_lockFolder = folder; }
    QString dataFolder() const;
    void setDataFolder(const QString &folder) { m_dataFolder = folder; }

    // --- Reading a file ---
    using ReadProgress = std::function<void(qint64 bytesRead, qint64 totalBytes)>;
    // Before the file at path is read: takes its mark ahead, in one step that
    // is also the test of whether another running program has it open
    // (HeldByOther: nothing is taken; two programs opening one file at the
    // same moment never both find it free). The mark becomes the current
    // file's when fileRead reads the file in full; dropLockAhead lets go of
    // one an open that did not read the file leaves.
    LockAttempt lockAhead(const QString &path);
    void dropLockAhead();
    // After a file's rows were read into the table: nothing to undo, nothing
    // unsaved. A file read in full becomes the current file (marked open,
    // stamped, its data loaded) when asCurrentFile; a read that stopped early
    // leaves no current file, so that Save never overwrites the file with the
    // part that was read.
    void fileRead(const QString &path, const ReadResult &result, bool asCurrentFile);

    // The entries on screen belong to the file at path (a restored recovery
    // copy): it becomes the current file, marked open here unless another
    // program has it, known as stamp says, with what is kept about it.
    void attachFile(const QString &path, const FileStamp &stamp);

    // --- Saving ---
    struct SaveResult {
        enum class Status {
            Saved,
            NotSaved, // the write failed: the file is as it was
            NoBackup, // the earlier version could not be kept, and the
                      // caller would rather not save without it
        };
        Status status = Status::Saved;
        WriteResult write;       // NotSaved: why
        BackupResult backup;     // NoBackup: why the earlier version could not be kept
        BackupResult backupKept; // Saved: whether the earlier version joined the backups
    };
    // Asked when the version a save replaces cannot be kept: true to save anyway.
    using SaveWithoutBackup = std::function<bool(const BackupResult &why)>;
    // Writes the rows to path (encoded once: the backup, the write and the
    // stamp use the same bytes), keeping the version it replaces among the
    // backups. Once saved, path is the current file, marked open and stamped,
    // the history is clean, the recovery copy goes and the ledger's data
    // follows it there.
    SaveResult save(const QString &path, const SaveWithoutBackup &saveWithoutBackup);
    // Whether another program changed the current file since this one last
    // read or wrote it.
    bool changedOnDisk() const;
    // Whether another running program has the ledger at path open (this
    // one holding no mark of it).
    bool openElsewhere(const QString &path) const;

    // The file as this program last read or wrote it in full (unknown while
    // there is none), so that a save notices another program's changes.
    const FileStamp &fileStamp() const { return m_fileStamp; }
    // The mark that this program has its current file open, while it has one.
    LedgerLock &fileLock() { return m_fileLock; }
    // Marks the file at path open here, unless another program has it open.
    LockAttempt takeLock(const QString &path);
    // Whether the last mark tried could not be had at all (no lock folder of
    // the user's own, something else standing at its name): the ledger is
    // open without one, and another program would not be told.
    bool lockUnavailable() const { return m_lockUnavailable; }
    // Whether the user was told that no mark can be had: told once.
    bool lockFailureShown = false;

    // --- The recovery copy of unsaved entries ---
    enum class RecoveryTiming {
        Gathered, // a moment's changes go into one write, a second after the first
        Each,     // written after each change, and waited for (tests)
    };
    // Keeps a recovery copy in folder from now on.
    void enableRecovery(const QString &folder, RecoveryTiming timing = RecoveryTiming::Gathered);
    // This program's recovery copy, or nullptr where none is kept.
    RecoveryCopy *recoveryCopy() const { return m_recovery.get(); }
    // Brings the copy up to date: written while the ledger holds unsaved
    // entries, removed once it holds none.
    void updateRecoveryCopy();
    // The user let the unsaved entries go: the copy goes with them, and
    // nothing is written after.
    void dropRecoveryCopy();
    // Whether the user was told that the recovery copy cannot be written,
    // since it last could: told once, not after every change.
    bool recoveryFailureShown = false;

    // --- The ledger's own data, never written into the .m&m file ---
    // Kept in memory for a ledger without a file, written with the ledger's
    // first save, and following it when it is saved under another name.
    QJsonValue ledgerValue(const QString &key) const { return m_ledgerData.value(key); }
    // Sets (an undefined or null value removes) one item and writes it at once
    // when the ledger has a file. False when it could not be written.
    bool setLedgerValue(const QString &key, const QJsonValue &value);

Q_SIGNALS:
    void currentFileChanged();
    // The ledger's own data changed (a file's data was loaded, or an item set).
    void ledgerDataChanged(const QString &key);
    // After each write of the recovery copy.
    void recoveryCopyWritten(const pokori::FileWriteResult &result);

private:
    void loadLedgerData(const QString &path);
    bool writeLedgerDataTo(const QString &path);
    void scheduleRecoveryCopy();

    LedgerTable m_table;
    QUndoStack m_undoStack;
    std::optional<QString> m_currentFile;
    FileStamp m_fileStamp;
    LedgerLock m_fileLock;
    LedgerLock m_lockAhead; // the file being opened, until it is read
    bool m_lockUnavailable = false;
    // Empty: the default.
    QString m_backupFolder;
    QString m_lockFolder;
    QString m_dataFolder;
    std::unique_ptr<RecoveryCopy> m_recovery;
    RecoveryTiming m_recoveryTiming = RecoveryTiming::Gathered;
    QTimer *m_recoveryTimer = nullptr;
    QJsonObject m_ledgerData;
    // The file whose data m_ledgerData holds (empty: none yet).
    QString m_ledgerDataFile;
};

} // namespace pokori
