#pragma once

#include <QByteArray>
#include <QString>

class QIODevice;

namespace pokori {

class LedgerTable;

// What ReadLedgerRecords found.
struct ReadResult {
    enum class Status {
        Complete,          // every announced row was read (also a count of 0 or below)
        CannotOpen,        // the file could not be opened or read; no row added
        Empty,             // the file ended before the count; no row added
        CountOutOfRange,   // the count lies outside -32768 .. 32767; no row added
        EndedInsideRecord, // the file ended inside row record `rowsRead + 1`
        NotCp932,          // bytes that are not CP932 (read as U+FFFD), first in `firstBadRow`
    };
    Status status = Status::Complete;
    // Rows read in full. After EndedInsideRecord the table also holds row
    // rowsRead + 1 with five empty cells.
    int rowsRead = 0;
    // The count record (0 when it could not be read or is not a number; as
    // read, clamped to the int range, when CountOutOfRange).
    int rowsAnnounced = 0;
    // The first data row holding bytes that are not CP932 (0: none). Set with
    // any status; NotCp932 when the read was otherwise complete.
    int firstBadRow = 0;
    QString errorString; // CannotOpen: the system's reason

    bool complete() const { return status == Status::Complete; }
};

// What WriteLedgerRecords did. On any failure the file at the path is exactly
// as it was before, and no temporary file is left behind.
struct WriteResult {
    enum class Status {
        Ok,
        CannotOpen,  // the file (or its temporary sibling) could not be created
        WriteFailed, // a write or the final replace failed
        Unencodable, // a cell holds a character CP932 cannot store; nothing written
    };
    Status status = Status::Ok;
    int row = 0;            // Unencodable: the data row
    int column = 0;         // Unencodable: the column
    char32_t character = 0; // Unencodable: the character
    QString errorString;    // CannotOpen, WriteFailed: the system's reason

    bool ok() const { return status == Status::Ok; }
};

// Writes the data rows of the table to a .m&m file at path: the count record,
// then one record per row, CP932 with CR LF. Replaces the file atomically.
WriteResult WriteLedgerRecords(const LedgerTable &table, const QString &path);

// Appends the rows of the .m&m file at path to a table that holds only its
// header row.
ReadResult ReadLedgerRecords(const QString &path, LedgerTable &table);

// The same, from a device open for reading. The device is read in chunks and
// no further than the last announced record.
ReadResult ReadLedgerRecords(QIODevice &device, LedgerTable &table);

// The bytes WriteLedgerRecords writes for the table, in out; Ok or Unencodable
// (or WriteFailed for a table past the 16-bit count).
WriteResult encodeLedgerRecords(const LedgerTable &table, QByteArray &out);

} // namespace pokori
