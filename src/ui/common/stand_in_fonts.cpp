#include "ui/common/stand_in_fonts.h"

#include <QFontDatabase>
#include <QWidget>

namespace pokori {

namespace {

// Whether Qt has a font of this family, under any of its names (IPAPGothic
// is also IPA Pゴシック), as its matching finds it. The families here are all
// outline fonts, and asking whether one scales looks the family up as the
// matching does, where QFontDatabase::hasFamily first has fontconfig
// substitute the name.
bool installed(const QString &family) { return QFontDatabase::isSmoothlyScalable(family); }

QString standInFor(const QString &family)
{
    const QStringList substitutes = QFont::substitutes(family);
    if (substitutes.isEmpty() || installed(family))
        return QString();
    for (const QString &candidate : substitutes) {
        if (installed(candidate))
            return candidate;
    }
    return QString();
}

} // namespace

QFont withStandIn(QFont font)
{
    const QStringList families = font.families();
    if (families.size() != 1)
        return font;
    const QString standIn = standInFor(families.constFirst());
    if (!standIn.isEmpty())
        font.setFamilies({standIn});
    return font;
}

void useStandInFont(QWidget *widget)
{
    const QFont font = widget->font();
    const QFont standIn = withStandIn(font);
    // Setting it sends another FontChange, which then finds nothing to do.
    if (standIn.families() != font.families())
        widget->setFont(standIn);
}

} // namespace pokori
