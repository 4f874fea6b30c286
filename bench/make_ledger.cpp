// make_ledger FILE [ROWS]: writes a realistic ledger of ROWS entries (32,767
// unless given) to FILE, for the benchmarks that run the real program.
#include "realistic_ledger.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() < 2 || args.size() > 3) {
        std::fputs("usage: make_ledger FILE [ROWS]\n", stderr);
        return 2;
    }
    bool ok = true;
    const int rows = args.size() == 3 ? args.at(2).toInt(&ok) : pokori::MaxDataRows;
    if (!ok || rows < 0 || rows > pokori::MaxDataRows) {
        std::fputs("make_ledger: ROWS must be 0 .. 32767\n", stderr);
        return 2;
    }
    if (!bench::writeRealisticLedger(args.at(1), rows)) {
        std::fprintf(stderr, "make_ledger: cannot write %s\n", qPrintable(args.at(1)));
        return 1;
    }
    return 0;
}
