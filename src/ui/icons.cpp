#include "ui/icons.h"

namespace pokori {

QIcon ProgramIcon()
{
    QIcon icon;
    icon.addFile(QStringLiteral(":/icons/program_32.xpm"), QSize(32, 32));
    icon.addFile(QStringLiteral(":/icons/program_16.xpm"), QSize(16, 16));
    return icon;
}

QIcon EntryDialogIcon()
{
    QIcon icon;
    icon.addFile(QStringLiteral(":/icons/entry_32.xpm"), QSize(32, 32));
    icon.addFile(QStringLiteral(":/icons/entry_16.xpm"), QSize(16, 16));
    return icon;
}

} // namespace pokori
