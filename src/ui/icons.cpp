#include "ui/icons.h"

#include <QtGlobal>

// Q_INIT_RESOURCE must be used outside any namespace.
static void InitPokoriResources() { Q_INIT_RESOURCE(pokori); }

namespace pokori {

void InitResources()
{
    static const bool done = (InitPokoriResources(), true);
    Q_UNUSED(done);
}

namespace {

// An icon of its two images, :/icons/<name>_32.xpm and <name>_16.xpm.
QIcon iconOfTwoSizes(const QString &name)
{
    InitResources();
    QIcon icon;
    for (const int size : {32, 16})
        icon.addFile(QStringLiteral(":/icons/%1_%2.xpm").arg(name).arg(size), QSize(size, size));
    return icon;
}

} // namespace

QIcon ProgramIcon() { return iconOfTwoSizes(QStringLiteral("program")); }

QPixmap ProgramImage()
{
    InitResources();
    return QPixmap(QStringLiteral(":/icons/program_32.xpm"));
}

QIcon EntryDialogIcon() { return iconOfTwoSizes(QStringLiteral("entry")); }

} // namespace pokori
