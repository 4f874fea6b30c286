/*
 * Paints the grid's cells and supplies their tooltips. The style draws background and selection
 * from an option without text; paint then adds the category mark, the text and the focus frame
 * itself. Both paint and helpEvent start from the text displayText has shortened, split it with
 * categoryMark and measure it with shownText. They must deduct the same widths, or a cut cell
 * would lack its tooltip or a whole one would get it.
 */
#include "ui/ledger/ledger_grid_delegate.h"

#include "ledger/categories.h"
#include "ledger/ledger_table.h"
#include "ui/common/focus_frame_style.h"
#include "ui/common/plain_text.h"
#include "ui/ledger/ledger_grid_model.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

namespace pokori {

namespace {

// %1: the 費目 of the cell.
const QString CategoryTip = QStringLiteral("費目: %1");

// A 内訳 cell with a 費目 shows a mark of its colour and the description
// after it; the brackets would take most of the narrow column.
struct CategoryMark {
    QColor colour; // invalid: no mark
    QString category;
    QString description;
};

// A cell gets a mark only if the model gives it a colour and its text splits into a category.
// Otherwise the result has an invalid colour, which callers test before using the other fields.
CategoryMark categoryMark(const QModelIndex &index, const QString &text)
{
    const QVariant colour = index.data(LedgerGridModel::CategoryColorRole);
    if (!colour.isValid())
        return {};
    const CategorySplit split = splitCategory(text);
    if (!split.hasCategory())
        return {};
    return {colour.value<QColor>(), split.category.toString(), split.description.toString()};
}

// The square's side: small enough to leave the description its room.
int markSide(const QFontMetrics &metrics) { return std::max(6, metrics.ascent() * 2 / 3); }
// The square plus a gap of 3 pixels: an ascent of 12 gives a side of 8, so the description starts
// 11 pixels further right.
int markSpace(const QFontMetrics &metrics) { return markSide(metrics) + 3; }

} // namespace

QString LedgerGridDelegate::shownText(const QString &text, int column, const QFontMetrics &metrics,
                                      int cellWidth)
{
    // The margin is taken off here, on both sides, so callers pass the full cell width: 80 pixels
    // leave 76 for text. A result equal to the input means nothing was cut, which helpEvent relies
    // on.
    const int available = cellWidth - 2 * TextMargin;
    if (metrics.horizontalAdvance(text) <= available)
        return text;
    const Qt::TextElideMode mode = column == ColDetail ? Qt::ElideRight : Qt::ElideLeft;
    return metrics.elidedText(text, mode, available);
}

void LedgerGridDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                               const QModelIndex &index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QString text = opt.text;
    // Emptied so that the style does not draw the text a second time beneath the one drawn below.
    opt.text.clear();
    // The style's own focus frame is too faint to find the current cell by.
    const bool current = opt.state & QStyle::State_HasFocus;
    opt.state &= ~QStyle::State_HasFocus;
    // Background and selection as the style draws them; the text and the
    // focus frame by hand.
    const QStyle *style = opt.widget ? opt.widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);

    QRect textRect = opt.rect.adjusted(TextMargin, 0, -TextMargin, 0);
    const CategoryMark mark = categoryMark(index, text);
    // The text colour follows the enabled, active and selected states, to stay readable on the
    // background the style has drawn for them.
    const QPalette::ColorGroup group = !(opt.state & QStyle::State_Enabled) ? QPalette::Disabled
                                       : (opt.state & QStyle::State_Active) ? QPalette::Normal
                                                                            : QPalette::Inactive;
    const QPalette::ColorRole role =
        (opt.state & QStyle::State_Selected) ? QPalette::HighlightedText : QPalette::Text;
    painter->save();
    int cellWidth = opt.rect.width();
    QString shown = text;
    if (mark.colour.isValid()) {
        const int side = markSide(opt.fontMetrics);
        // QRect's centre rounds down, hence the 1: in a cell 20 high starting at 0 the centre is
        // 9, and a side of 8 covers 6 to 13, with 6 pixels free above and below.
        const QRect square(textRect.left(), opt.rect.center().y() - side / 2 + 1, side, side);
        painter->setRenderHint(QPainter::Antialiasing);
        painter->setPen(Qt::NoPen);
        painter->setBrush(mark.colour);
        painter->drawRoundedRect(QRectF(square), 1.5, 1.5);
        textRect.setLeft(textRect.left() + markSpace(opt.fontMetrics));
        // Narrowed by as much as textRect, so that the elision fits the space left: a cell of 100
        // with a mark space of 11 leaves 85 in both.
        cellWidth -= markSpace(opt.fontMetrics);
        shown = mark.description;
    }
    // The font must be the one opt.fontMetrics measures, or the elided text would not match its
    // width.
    painter->setFont(opt.font);
    painter->setPen(opt.palette.color(group, role));
    painter->drawText(textRect, static_cast<int>(opt.displayAlignment) | Qt::TextSingleLine,
                      shownText(shown, index.column(), opt.fontMetrics, cellWidth));
    painter->restore();
    // Drawn last, over the text, and after the restore, so the mark's pen, brush and antialiasing
    // do not carry over.
    if (current)
        FocusFrameStyle::drawFocusFrame(painter, opt.rect.adjusted(1, 1, -1, -1),
                                        opt.palette.color(group, role));
}

bool LedgerGridDelegate::helpEvent(QHelpEvent *event, QAbstractItemView *view,
                                   const QStyleOptionViewItem &option, const QModelIndex &index)
{
    if (!event || !view || event->type() != QEvent::ToolTip)
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    // Shortened as in paint, so a huge cell cannot produce a huge tooltip either.
    const QString text = displayText(index.data(Qt::DisplayRole), view->locale());
    // A marked cell names its 費目, and its description where that is cut.
    QString tip;
    if (const CategoryMark mark = categoryMark(index, text); mark.colour.isValid()) {
        tip = CategoryTip.arg(mark.category);
        const int width = option.rect.width() - markSpace(option.fontMetrics);
        if (shownText(mark.description, index.column(), option.fontMetrics, width) !=
            mark.description)
            tip += QLatin1Char('\n') + mark.description;
    } else if (shownText(text, index.column(), option.fontMetrics, option.rect.width()) != text) {
        tip = text;
    }
    // Nothing is cut or marked: a tip still showing for another cell is taken down, and the event
    // counts as handled.
    if (tip.isEmpty()) {
        QToolTip::hideText();
        return true;
    }
    // The text comes from the user or a file: shown as it is, never as markup.
    QToolTip::showText(event->globalPos(), plainToolTip(tip), view->viewport(), option.rect);
    return true;
}

QString LedgerGridDelegate::displayText(const QVariant &value, const QLocale &locale) const
{
    if (value.typeId() != QMetaType::QString)
        return QStyledItemDelegate::displayText(value, locale);
    const QString text = value.toString();
    if (text.size() <= MaxShownCharacters)
        return QStyledItemDelegate::displayText(value, locale);
    // Half the limit from each end: of 5000 characters, 0 to 2047 and 2952 to 4999 stay. A head
    // ending in a high surrogate gives it up, since its other half would be cut off.
    qsizetype head = MaxShownCharacters / 2;
    if (text.at(head - 1).isHighSurrogate())
        --head;
    // Likewise, a tail must not begin with the second half of a surrogate pair.
    qsizetype tail = MaxShownCharacters / 2;
    if (text.at(text.size() - tail).isLowSurrogate())
        --tail;
    const QString shown = text.left(head) + QChar(0x2026) + text.right(tail);
    return QStyledItemDelegate::displayText(shown, locale);
}

} // namespace pokori
