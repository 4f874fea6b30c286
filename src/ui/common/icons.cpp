#include "ui/common/icons.h"

#include "entry_16_pixels.h"
#include "entry_32_pixels.h"
#include "program_16_pixels.h"
#include "program_32_pixels.h"

#include <QImage>
#include <QPainter>
#include <QPixmap>

namespace pokori {

namespace {

// An icon of its two drawings, compiled in as pixels (cmake/xpm_pixels.cmake
// from resources/icons/<name>_32.xpm and _16.xpm): nothing is read or decoded
// when a window shows it, and no image plugin is looked for at start.
QIcon iconOfTwoSizes(const unsigned int *pixels32, const unsigned int *pixels16)
{
    QIcon icon;
    for (const auto &[pixels, size] : {std::pair{pixels32, 32}, std::pair{pixels16, 16}})
        icon.addPixmap(QPixmap::fromImage(
            QImage(reinterpret_cast<const uchar *>(pixels), size, size, QImage::Format_ARGB32)));
    return icon;
}

} // namespace

QIcon programIcon() { return iconOfTwoSizes(program_32_pixels, program_16_pixels); }

QIcon entryDialogIcon() { return iconOfTwoSizes(entry_32_pixels, entry_16_pixels); }

QIcon categoryMark(const QColor &colour)
{
    QPixmap mark(12, 12);
    mark.fill(Qt::transparent);
    QPainter painter(&mark);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    painter.drawRoundedRect(QRectF(1, 1, 10, 10), 2, 2);
    return QIcon(mark);
}

} // namespace pokori
