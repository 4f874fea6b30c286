#include "ui/months/figures_delegate.h"

#include "ui/months/chart_drawing.h"
#include "ui/months/figures_table.h"

#include <QApplication>
#include <QHash>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QStyle>

#include <cmath>

namespace pokori {

namespace {

// Space between a cell's edge, its colour mark and its text.
constexpr int TextMargin = 4;

} // namespace

FiguresDelegate::FiguresDelegate(QObject *parent) : QStyledItemDelegate(parent) {}

namespace {

// A text as drawn in one colour over one background, kept to be copied: its
// glyphs cost many times more to draw than its pixels to copy, and every
// paint of a table draws all its cells again.
struct DrawnKey {
    QString text;
    bool bold;
    QRgb ink;
    QRgb ground;
    int fraction; // where the text stands within its pixel row, in 64ths
    QImage::Format format;
    friend bool operator==(const DrawnKey &, const DrawnKey &) = default;
};

size_t qHash(const DrawnKey &key, size_t seed = 0)
{
    return qHashMulti(seed, key.text, key.bold, key.ink, key.ground, key.fraction, int(key.format));
}

// Kept drawings beyond this many (each a few kilobytes) are let go and drawn again.
constexpr qsizetype MaxKeptDrawings = 400;
// Room around a text for its glyphs' edges.
constexpr int Pad = 2;

bool keepsDrawings = true;

} // namespace

void FiguresDelegate::setKeepsDrawings(bool keeps) { keepsDrawings = keeps; }

bool FiguresDelegate::drawKept(QPainter *painter, const QRect &cell, QPointF at,
                               const QStaticText &laid, const QString &text, const QFont &font,
                               const QColor &ink, const QBrush &ground)
{
    // Only where a copy gives the same pixels: onto an image in one of the
    // opaque formats, unscaled, at whole pixels, over a plain opaque background.
    QPaintEngine *engine = painter->paintEngine();
    if (!keepsDrawings || !engine || engine->type() != QPaintEngine::Raster ||
        ground.style() != Qt::SolidPattern || !ground.isOpaque() || ink.alpha() != 255)
        return false;
    const QPaintDevice *target = engine->paintDevice();
    if (!target || target->devType() != QInternal::Image || target->devicePixelRatio() != 1)
        return false;
    const QImage::Format format = static_cast<const QImage *>(target)->format();
    if (format != QImage::Format_RGB32 && format != QImage::Format_ARGB32_Premultiplied)
        return false;
    const QTransform &transform = painter->deviceTransform();
    if (transform.type() > QTransform::TxTranslate ||
        transform.dx() != std::floor(transform.dx()) ||
        transform.dy() != std::floor(transform.dy()) || at.x() != std::floor(at.x()))
        return false;

    const int top = int(std::floor(at.y()));
    const int fraction = int(std::lround((at.y() - top) * 64));
    // A text taller or wider than its cell is drawn over its neighbours: drawn afresh.
    const QSizeF size = laid.size();
    if (!cell.contains(QRect(int(at.x()), top, int(std::ceil(size.width())),
                             int(std::ceil(size.height() + fraction / 64.0)))))
        return false;
    static QHash<DrawnKey, QImage> kept;
    // Drawn in the fonts the cells were last drawn in (the rows' and the
    // bold total's): another font starts the drawings again.
    static QFont plainFont, boldFont;
    QFont &keptFont = font.bold() ? boldFont : plainFont;
    if (font != keptFont) {
        kept.clear();
        keptFont = font;
    }
    const DrawnKey key{text, font.bold(), ink.rgba(), ground.color().rgba(), fraction, format};
    auto it = kept.find(key);
    if (it == kept.end()) {
        if (kept.size() >= MaxKeptDrawings)
            kept.clear();
        QImage drawn(int(std::ceil(size.width())) + 2 * Pad,
                     int(std::ceil(size.height() + fraction / 64.0)) + 2 * Pad, format);
        drawn.fill(ground.color());
        QPainter p(&drawn);
        p.setFont(font);
        p.setPen(ink);
        p.drawStaticText(QPointF(Pad, Pad + fraction / 64.0), laid);
        p.end();
        it = kept.insert(key, drawn);
    }
    // Within the cell: the background it was drawn over is the cell's.
    const QRect placed(int(at.x()) - Pad, top - Pad, it->width(), it->height());
    const QRect shown = placed & cell;
    painter->drawImage(shown.topLeft(), *it, shown.translated(-placed.topLeft()));
    return true;
}

void FiguresDelegate::paint(QPainter *painter, const QStyleOptionViewItem &given,
                            const QModelIndex &index) const
{
    // A table that draws its own grid gives the cell with its grid lines.
    QStyleOptionViewItem option = given;
    if (const auto *table = qobject_cast<const FiguresTable *>(given.widget);
        table && table->drawsOwnGrid())
        option.rect.adjust(0, 0, -1, -1);
    const QString text = index.data(Qt::DisplayRole).toString();
    const QVariant fontData = index.data(Qt::FontRole);
    const QFont font =
        fontData.isValid() ? qvariant_cast<QFont>(fontData).resolve(option.font) : option.font;
    const QVariant decoration = index.data(Qt::DecorationRole);
    const bool marked = decoration.canConvert<QColor>() && decoration.value<QColor>().isValid();
    const QRect cell = option.rect;
    const int mark = marked ? QFontMetrics(font).ascent() * 4 / 5 : 0;
    const int room = cell.width() - 2 * TextMargin - (marked ? mark + TextMargin : 0);
    // What does not fit is shortened as the style shortens it.
    if (text.contains(u'\n')) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    const QStaticText laid = laidOutText(text, font);
    const QSizeF size = laid.size();
    if (size.width() > room) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }

    const bool selected = option.state & QStyle::State_Selected;
    const QPalette::ColorGroup group = !(option.state & QStyle::State_Enabled) ? QPalette::Disabled
                                       : (option.state & QStyle::State_Active) ? QPalette::Active
                                                                               : QPalette::Inactive;
    if (selected)
        painter->fillRect(cell, option.palette.brush(group, QPalette::Highlight));
    else if (option.features & QStyleOptionViewItem::Alternate)
        painter->fillRect(cell, option.palette.brush(group, QPalette::AlternateBase));

    int x = cell.left() + TextMargin;
    if (marked) {
        const QRect square(x, cell.top() + (cell.height() - mark) / 2, mark, mark);
        painter->fillRect(square, decoration.value<QColor>());
        x += mark + TextMargin;
    }
    const Qt::Alignment align =
        Qt::Alignment(index.data(Qt::TextAlignmentRole).toInt()) & Qt::AlignHorizontal_Mask;
    if (align & Qt::AlignRight)
        x = cell.right() - TextMargin - int(size.width());
    else if (align & Qt::AlignHCenter)
        x += (room - int(size.width())) / 2;
    const QVariant foreground = index.data(Qt::ForegroundRole);
    const QColor colour = selected ? option.palette.color(group, QPalette::HighlightedText)
                          : foreground.canConvert<QColor>() && foreground.value<QColor>().isValid()
                              ? foreground.value<QColor>()
                              : option.palette.color(group, QPalette::Text);
    const QPointF at(x, cell.top() + (cell.height() - size.height()) / 2);
    const QBrush ground = option.palette.brush(
        group, selected                                            ? QPalette::Highlight
               : option.features & QStyleOptionViewItem::Alternate ? QPalette::AlternateBase
                                                                   : QPalette::Base);
    if (!drawKept(painter, cell, at, laid, text, font, colour, ground)) {
        painter->save();
        painter->setFont(font);
        painter->setPen(colour);
        painter->drawStaticText(at, laid);
        painter->restore();
    }

    if (option.state & QStyle::State_HasFocus) {
        QStyleOptionFocusRect focus;
        focus.QStyleOption::operator=(option);
        focus.backgroundColor =
            option.palette.color(group, selected ? QPalette::Highlight : QPalette::Base);
        const QWidget *widget = option.widget;
        (widget ? widget->style() : QApplication::style())
            ->drawPrimitive(QStyle::PE_FrameFocusRect, &focus, painter, widget);
    }
}

} // namespace pokori
