// Saves its third argument over the file named by its second as the program
// does, keeping the replaced version in the backup folder named by its first:
// the backup first, the file next, the backup kept only when the file was
// replaced. Prints "backup-status backup-errno save-status". Run by the tests
// with fault_shim preloaded.
#include "files/atomic_write.h"
#include "files/ledger_backups.h"

#include <QByteArray>
#include <QString>

#include <cstdio>

int main(int argc, char **argv)
{
    if (argc != 4)
        return 2;
    const QString folder = QString::fromLocal8Bit(argv[1]);
    const QString path = QString::fromLocal8Bit(argv[2]);
    const QByteArray bytes(argv[3]);
    pokori::PendingBackup backup = pokori::prepareBackup(folder, path, bytes);
    if (backup.result().failed()) {
        std::printf("%d %d -1\n", static_cast<int>(backup.result().status),
                    backup.result().systemError);
        return 0;
    }
    const pokori::FileWriteResult saved = pokori::writeFileAtomically(path, bytes);
    pokori::BackupResult kept = backup.result();
    // A file replaced whose folder's sync failed still lost its old version.
    if (saved.ok() || saved.replaced)
        kept = backup.keep();
    else
        backup.discard();
    std::printf("%d %d %d\n", static_cast<int>(kept.status), kept.systemError,
                static_cast<int>(saved.status));
    return 0;
}
