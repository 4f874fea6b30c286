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

QIcon ProgramIcon()
{
    InitResources();
    QIcon icon;
    icon.addFile(QStringLiteral(":/icons/program_32.xpm"), QSize(32, 32));
    icon.addFile(QStringLiteral(":/icons/program_16.xpm"), QSize(16, 16));
    return icon;
}

QPixmap ProgramImage()
{
    InitResources();
    return QPixmap(QStringLiteral(":/icons/program_32.xpm"));
}

QIcon EntryDialogIcon()
{
    InitResources();
    QIcon icon;
    icon.addFile(QStringLiteral(":/icons/entry_32.xpm"), QSize(32, 32));
    icon.addFile(QStringLiteral(":/icons/entry_16.xpm"), QSize(16, 16));
    return icon;
}

} // namespace pokori
