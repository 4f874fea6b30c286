// A program opening a ledger, for the lock tests: waits for a line on its
// standard input (so that several can be let go at the same moment), takes
// the lock of the ledger argv[2] in the lock folder argv[1], prints
// "taken", "held", "notours" or "cannot", then holds it until its standard
// input closes.
#include "files/ledger_lock.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char **argv)
{
    if (argc != 3)
        return 2;
    QCoreApplication app(argc, argv);
    if (std::getchar() == EOF)
        return 1;
    pokori::LedgerLock lock;
    const pokori::LockAttempt attempt =
        lock.take(QString::fromLocal8Bit(argv[1]), QString::fromLocal8Bit(argv[2]));
    using S = pokori::LockAttempt::Status;
    const char *said = attempt.status == S::Taken         ? "taken"
                       : attempt.status == S::HeldByOther ? "held"
                       : attempt.status == S::NotOurs     ? "notours"
                                                          : "cannot";
    std::printf("%s\n", said);
    std::fflush(stdout);
    while (std::getchar() != EOF) {
    }
    return 0;
}
