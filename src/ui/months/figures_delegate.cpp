#include "ui/months/figures_delegate.h"

#include "ui/months/figures_table.h"

#include <QApplication>
#include <QHash>
#include <QPainter>
#include <QStyle>

namespace pokori {

namespace {

// Space between a cell's edge, its colour mark and its text.
constexpr int TextMargin = 4;
// More texts than the tables of one ledger show: a cache grown past it is
// started again rather than kept growing.
constexpr qsizetype MaxKeptTexts = 4096;

} // namespace

FiguresDelegate::FiguresDelegate(QObject *parent) : QStyledItemDelegate(parent) {}

const QStaticText &FiguresDelegate::laidOut(const QString &text, const QFont &font)
{
    // One cache for each of the fonts the cells are drawn in (the rows and
    // the bold total), started again when the fonts change.
    static QFont plainFont, boldFont;
    static QHash<QString, QStaticText> plainTexts, boldTexts;
    const bool bold = font.bold();
    QFont &kept = bold ? boldFont : plainFont;
    QHash<QString, QStaticText> &texts = bold ? boldTexts : plainTexts;
    if (font != kept) {
        texts.clear();
        kept = font;
    }
    auto it = texts.find(text);
    if (it != texts.end())
        return *it;
    if (texts.size() >= MaxKeptTexts)
        texts.clear();
    QStaticText laid(text);
    laid.setTextFormat(Qt::PlainText);
    laid.setPerformanceHint(QStaticText::AggressiveCaching);
    laid.prepare(QTransform(), font);
    return *texts.insert(text, laid);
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
    const QStaticText &laid = laidOut(text, font);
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
    painter->save();
    painter->setFont(font);
    painter->setPen(colour);
    painter->drawStaticText(QPointF(x, cell.top() + (cell.height() - size.height()) / 2), laid);
    painter->restore();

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
