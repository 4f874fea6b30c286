#include "ui/common/icons.h"

namespace pokori {

namespace {

// An icon of its two images, :/icons/<name>_32.xpm and <name>_16.xpm.
QIcon iconOfTwoSizes(const QString &name)
{
    QIcon icon;
    for (const int size : {32, 16})
        icon.addFile(QStringLiteral(":/icons/%1_%2.xpm").arg(name).arg(size), QSize(size, size));
    return icon;
}

} // namespace

QIcon programIcon() { return iconOfTwoSizes(QStringLiteral("program")); }

QIcon entryDialogIcon() { return iconOfTwoSizes(QStringLiteral("entry")); }

} // namespace pokori
