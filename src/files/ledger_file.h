#pragma once

#include "files/file_stamp.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <functional>

class QIODevice;

namespace pokori {

class LedgerTable;

// The largest file ReadLedgerRecords reads. A full ledger (32,767 rows) whose
// descriptions each hold 900 Japanese characters takes about 61 MB; anything
// larger is refused before it is read, and a file that grows past the bound
// while it is read (or a field that never ends) stops there.
inline constexpr qint64 MaxLedgerFileBytes = 64 * 1024 * 1024;

// What ReadLedgerRecords found. Every status but Complete is a read that
// stopped early: the rows read stay in the table, but the file is not to be
// taken as the current file.
struct ReadResult {
    enum class Status {
        Complete,          // every announced row was read (also a count of 0 or below)
        CannotOpen,        // the file could not be opened or read; no row added
        Empty,             // the file ended before the count; no row added
        CountOutOfRange,   // the count lies outside -32768 .. 32767; no row added
        EndedInsideRecord, // the file ended inside row record `rowsRead + 1`
        NotCp932,          // bytes that are not CP932 (read as U+FFFD), first in `firstBadRow`
        NotRegularFile,    // a folder, FIFO, device or socket; not opened; no row added
        TooLarge,          // past MaxLedgerFileBytes: refused from its size (no row
                           // added), or it grew past the bound inside record
                           // `rowsRead + 1` or after the last one
        RecordsAfterLast,  // more than blank lines follow the last announced record
        CountNotANumber,   // the count is not a number, but more than blank lines follow
        Utf8ByteOrderMark, // the file starts with a UTF-8 byte-order mark; no row added
    };
    Status status = Status::Complete;
    // Rows read in full. After EndedInsideRecord, and TooLarge inside a record,
    // the table also holds row rowsRead + 1 with five empty cells.
    int rowsRead = 0;
    // The count record (0 when it could not be read or is not a number; as
    // read, clamped to the int range, when CountOutOfRange).
    int rowsAnnounced = 0;
    // The first data row holding bytes that are not CP932 (0: none). Set with
    // any status; NotCp932 when the read was otherwise complete.
    int firstBadRow = 0;
    qint64 fileSize = 0; // TooLarge refused from its size: the file's size
    int systemError = 0; // CannotOpen: the errno, when the system gave one
    QString errorString; // CannotOpen: the system's reason
    // Complete, read from a path: what the file was as it was read, for
    // telling later whether another program has changed it.
    FileStamp stamp;

    bool complete() const { return status == Status::Complete; }
};

// What WriteLedgerRecords did. On any failure the file at the path is exactly
// as it was before, and no temporary file of that write is left behind.
struct WriteResult {
    enum class Status {
        Ok,
        CannotOpen,     // the file may not be replaced, or no temporary file could be made
        WriteFailed,    // writing, syncing, closing or the final rename failed
        Unencodable,    // a cell holds a character CP932 cannot store; nothing written
        NotRegularFile, // the path names a folder, FIFO, device or socket; nothing written
    };
    Status status = Status::Ok;
    int row = 0;             // Unencodable: the data row of the first such cell
    int column = 0;          // Unencodable: its column
    char32_t character = 0;  // Unencodable: its first such character
    int moreUnencodable = 0; // Unencodable: how many further cells hold such characters
    int systemError = 0;     // CannotOpen, WriteFailed: the errno of the failing call
    QString errorString;     // CannotOpen, WriteFailed: the system's reason
    // WriteFailed: the file holds the new bytes already, only the sync of its
    // folder failed (see FileWriteResult::replaced).
    bool replaced = false;

    bool ok() const { return status == Status::Ok; }
};

// Called while a file is read: the bytes read so far, and the file's size
// (-1 when it is not known).
using ReadProgress = std::function<void(qint64 bytesRead, qint64 totalBytes)>;

// Replaces the file at path by bytes with writeFileAtomically, its outcome
// told as a WriteResult: the one way the program writes a file.
WriteResult writeBytesAtomically(const QString &path, QByteArrayView bytes);

// Writes the data rows of the table to a .m&m file at path: the count record,
// then one record per row, CP932 with CR LF. Replaces the file atomically
// (writeFileAtomically), so that a failure leaves the old file as it was.
WriteResult WriteLedgerRecords(const LedgerTable &table, const QString &path);

// Appends the rows of the .m&m file at path to a table that holds only its
// header row. Only a regular file of at most MaxLedgerFileBytes is read.
ReadResult ReadLedgerRecords(const QString &path, LedgerTable &table,
                             const ReadProgress &progress = {});

// The same, from a device open for reading. The device is read in chunks, no
// further than MaxLedgerFileBytes, and after the last announced record only as
// far as the blank lines that may follow it.
ReadResult ReadLedgerRecords(QIODevice &device, LedgerTable &table,
                             const ReadProgress &progress = {});

// The bytes WriteLedgerRecords writes for the table, in out; Ok or Unencodable
// (or WriteFailed for a table past the 16-bit count).
WriteResult encodeLedgerRecords(const LedgerTable &table, QByteArray &out);

} // namespace pokori
