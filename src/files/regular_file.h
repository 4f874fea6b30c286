#pragma once

#include <QString>

class QFile;

namespace pokori {

// What openRegularFile found.
struct FileOpenResult {
    enum class Status {
        Ok,
        NotRegularFile, // a folder, FIFO, device or socket: not opened for reading
        TooLarge,       // larger than the bound given: not read
        CannotOpen,     // the system refused (missing, no permission, ...)
    };
    Status status = Status::Ok;
    qint64 size = 0;     // Ok, TooLarge: the file's size
    int systemError = 0; // CannotOpen: the errno of the failing call
    QString errorString; // CannotOpen: the system's own text for it

    bool ok() const { return status == Status::Ok; }
};

// Opens path for reading into file (unbuffered), but only when it is a
// regular file of at most maxSize bytes. Never blocks: a FIFO is recognised
// without waiting for a writer, and a device is never read.
FileOpenResult openRegularFile(const QString &path, QFile &file, qint64 maxSize);

// The errno with which looking up path (following links) fails, 0 when it names
// something: ENOENT, ELOOP for a loop of symbolic links, ...
int pathError(const QString &path);

} // namespace pokori
