#pragma once

#include "files/atomic_write.h"

#include <QJsonObject>
#include <QString>

namespace pokori {

// What the program keeps about a ledger beside its rows (the page title, and
// whatever a feature keeps per ledger), which the .m&m format has no room for
// and must never hold. One small JSON file per ledger in a folder of the
// user's own, named after a hash of the ledger's canonical path, so that the
// ledger's own folder (read-only, a USB stick, shared) gets nothing written
// into it and other programs see nothing new beside the file.

// <the user's application data folder>/ledgers.
QString defaultLedgerDataFolder();

// The path a ledger's data is kept under: its canonical path, so that one
// file reached by two paths or a link keeps one set; the absolute path while
// the file does not exist.
QString ledgerDataKey(const QString &ledgerPath);

// The file in folder that keeps what belongs to the ledger at ledgerPath.
QString ledgerDataFileFor(const QString &folder, const QString &ledgerPath);

// A data file larger than this is no file of ours and is not read.
inline constexpr qint64 MaxLedgerDataBytes = 1024 * 1024;

struct LedgerDataRead {
    enum class Status {
        Ok,
        None,    // nothing kept for this ledger yet
        Refused, // something stands there that is not a small regular file
                 // of the user's own (a link, a FIFO, another user's file)
        Damaged, // not the JSON we write, or kept for another ledger
    };
    Status status = Status::None;
    QJsonObject data;
};

// Reads what is kept for the ledger at ledgerPath, without following a link
// and without blocking on what stands at the name.
LedgerDataRead readLedgerData(const QString &folder, const QString &ledgerPath);

// Replaces what is kept for the ledger at ledgerPath (complete or not at all,
// readable by the user alone). An empty object removes the file.
FileWriteResult writeLedgerData(const QString &folder, const QString &ledgerPath,
                                const QJsonObject &data);

} // namespace pokori
