// A program with unsaved entries, for the recovery tests: writes argv[2] as
// its recovery copy in the folder argv[1] (belonging to the file argv[3], if
// given), prints its id, then either dies at once by SIGKILL ("kill" in
// argv[4], the default) or keeps running until its standard input closes.
#include "files/recovery_copies.h"

#include <QCoreApplication>
#include <QDateTime>

#include <csignal>
#include <cstdio>
#include <cstring>

int main(int argc, char **argv)
{
    if (argc < 3)
        return 2;
    QCoreApplication app(argc, argv);
    pokori::RecoveryCopy copy(QString::fromLocal8Bit(argv[1]));
    pokori::RecoveryInfo info;
    if (argc > 3)
        info.file = QString::fromLocal8Bit(argv[3]);
    info.caption = info.file.isEmpty() ? QStringLiteral("ホロミ式のポコリ帳") : info.file;
    info.written = QDateTime::currentDateTime();
    info.rows = 1;
    copy.write(QByteArray(argv[2]), info);
    copy.waitForWrites();
    std::printf("%s\n", copy.id().toLocal8Bit().constData());
    std::fflush(stdout);
    if (argc > 4 && std::strcmp(argv[4], "stay") == 0) {
        while (std::getchar() != EOF) {
        }
        return 0;
    }
    std::raise(SIGKILL);
    return 1;
}
