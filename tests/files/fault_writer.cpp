// Writes its second argument to the file named by its first through
// writeFileAtomically and prints the outcome as "status errno replaced". Run by the
// tests with fault_shim preloaded.
#include "files/atomic_write.h"

#include <QByteArray>
#include <QString>

#include <cstdio>

int main(int argc, char **argv)
{
    if (argc != 3)
        return 2;
    const pokori::FileWriteResult r =
        pokori::writeFileAtomically(QString::fromLocal8Bit(argv[1]), QByteArray(argv[2]));
    std::printf("%d %d %d\n", static_cast<int>(r.status), r.systemError, r.replaced ? 1 : 0);
    return 0;
}
