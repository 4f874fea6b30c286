#pragma once

#include <QByteArrayView>
#include <QString>

namespace pokori {

// What writeFileAtomically did. On any failure the file at the path is exactly
// as it was before and no temporary file of this write is left behind, except
// where `replaced` says that only the last step, the folder's sync, failed.
struct FileWriteResult {
    enum class Status {
        Ok,
        NotRegularFile, // the path names a folder, FIFO, device or socket: refused
        CannotOpen,     // the file may not be replaced, or no temporary file could be made
        WriteFailed,    // writing, syncing, closing or the final rename failed
    };
    Status status = Status::Ok;
    int systemError = 0; // CannotOpen, WriteFailed: the errno of the failing call
    QString errorString; // the system's own text for systemError
    // WriteFailed only: the file already has its new name and bytes, but the
    // sync of its folder failed, so a power cut may still take the name back.
    bool replaced = false;

    bool ok() const { return status == Status::Ok; }
};

// Temporary files are named ".<name>.pokori-XXXXXX.tmp" beside the target.
// A kill during a save can leave one behind where the file system has no
// anonymous temporary files; the next save into the same folder removes the
// ones older than this that belong to the user.
inline constexpr qint64 StaleTemporaryAgeSeconds = 24 * 60 * 60;

// True for a name writeFileAtomically gives its temporary files.
bool isOurTemporaryName(QByteArrayView fileName);

// Replaces the file at path by bytes, or creates it, so that a reader sees
// either the old content or the whole new one, also after a crash or a power
// cut: the bytes go to a temporary file in the same folder, which is synced
// and closed (each checked) before it is renamed over the target.
//
// A symbolic link is followed and the file it names is replaced; a loop of
// links is refused. An existing file keeps its permission bits and, where the
// process may set them, its owner and group. A file with no write permission
// bit at all is refused also when the process could override that (root).
// A new file gets exactly the permission bits newFileMode where it is given
// (0600 for the program's own copies of a ledger, which nobody else is to
// read), else those open() gives it.
FileWriteResult writeFileAtomically(const QString &path, QByteArrayView bytes,
                                    int newFileMode = -1);

// A file that does not exist yet, written in full before it gets its name: a
// copy kept beside the user's files (a backup) exists complete or not at all.
// Until giveName() it is a hidden temporary file in its folder (anonymous while
// it is written, where the file system allows), locked while this NewFile
// holds it; a NewFile that is discarded or destroyed without a name leaves
// nothing behind, and one a kill left is removed at the next start.
class NewFile {
public:
    NewFile() = default;
    NewFile(NewFile &&other) noexcept;
    NewFile &operator=(NewFile &&other) noexcept;
    NewFile(const NewFile &) = delete;
    NewFile &operator=(const NewFile &) = delete;
    ~NewFile();

    // Writes bytes to a new temporary file in folder with exactly the
    // permission bits of mode, then syncs and closes it, each step checked.
    // On failure nothing of it remains.
    FileWriteResult write(const QString &folder, QByteArrayView bytes, int mode);
    // The written file takes fileName in its folder. Never replaces what is
    // there, also not a dangling symbolic link: WriteFailed with EEXIST. A
    // failing sync of the folder is WriteFailed with `replaced`: the file has
    // its name, which a power cut may take back.
    FileWriteResult giveName(const QString &fileName);
    // Removes the file when it has no name yet.
    void discard();

    bool isWritten() const { return !m_temporary.isEmpty(); }

private:
    void letGo();

    QByteArray m_temporary;
    // Holds a lock on the temporary file until it has its name or is gone,
    // so that it is never taken for one a killed program left.
    int m_holdFd = -1;
};

// Removes from folder the temporary files of NewFile that no running program
// holds: those a program killed between writing a file and naming it left
// (a pending backup of a save that never ended). Run at start on the
// program's own folders; anything else there, or held, is left alone.
void removeAbandonedTemporaries(const QString &folder);

} // namespace pokori
