/*
 * Paints the ledger's cells and supplies their tooltips, with the text going through two cuts.
 * displayText first limits a very long string by its character count, and shownText then elides
 * the result to the cell's width in pixels. Painting and tooltips both rely on this pair, so the
 * test for a tooltip follows what the cell shows.
 */
#include "ui/ledger/ledger_grid_delegate.h"

#include "ledger/ledger_table.h"
#include "ui/common/focus_frame_style.h"
#include "ui/common/plain_text.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QHelpEvent>
#include <QPainter>
#include <QToolTip>

namespace pokori {

QString LedgerGridDelegate::shownText(const QString &text, int column, const QFontMetrics &metrics,
                                      int cellWidth)
{
    // The margin is taken off both sides: a cell 80 pixels wide leaves 76 for the text, and a text
    // of exactly 76 is still shown whole.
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
    // initStyleOption has filled this through displayText. It is emptied so that the style draws
    // no text of its own beneath the one drawn below.
    opt.text.clear();
    // The style's own focus frame is too faint to find the current cell by.
    const bool current = opt.state & QStyle::State_HasFocus;
    opt.state &= ~QStyle::State_HasFocus;
    // Background and selection as the style draws them; the text and the
    // focus frame by hand.
    const QStyle *style = opt.widget ? opt.widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, opt.widget);

    const QRect textRect = opt.rect.adjusted(TextMargin, 0, -TextMargin, 0);
    const QPalette::ColorGroup group = !(opt.state & QStyle::State_Enabled) ? QPalette::Disabled
                                       : (opt.state & QStyle::State_Active) ? QPalette::Normal
                                                                            : QPalette::Inactive;
    const QPalette::ColorRole role =
        (opt.state & QStyle::State_Selected) ? QPalette::HighlightedText : QPalette::Text;
    painter->save();
    painter->setFont(opt.font);
    painter->setPen(opt.palette.color(group, role));
    painter->drawText(textRect, static_cast<int>(opt.displayAlignment) | Qt::TextSingleLine,
                      shownText(text, index.column(), opt.fontMetrics, opt.rect.width()));
    painter->restore();
    if (current)
        FocusFrameStyle::drawFocusFrame(painter, opt.rect.adjusted(1, 1, -1, -1),
                                        opt.palette.color(group, role));
}

bool LedgerGridDelegate::helpEvent(QHelpEvent *event, QAbstractItemView *view,
                                   const QStyleOptionViewItem &option, const QModelIndex &index)
{
    if (!event || !view || event->type() != QEvent::ToolTip)
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    // This is the same shortened text the cell starts from, so even the tooltip of a huge cell
    // holds at most 4,097 characters.
    const QString text = displayText(index.data(Qt::DisplayRole), view->locale());
    if (shownText(text, index.column(), option.fontMetrics, option.rect.width()) == text) {
        // Nothing was cut, so a tooltip still up from another cell is taken down.
        QToolTip::hideText();
        return true;
    }
    // The text comes from the user or a file: shown as it is, never as markup.
    QToolTip::showText(event->globalPos(), plainToolTip(text), view->viewport(), option.rect);
    return true;
}

QString LedgerGridDelegate::displayText(const QVariant &value, const QLocale &locale) const
{
    if (value.typeId() != QMetaType::QString)
        return QStyledItemDelegate::displayText(value, locale);
    const QString text = value.toString();
    if (text.size() <= MaxShownCharacters)
        return QStyledItemDelegate::displayText(value, locale);
    // The text is longer than the limit here, so the two halves cannot overlap and the indexes
    // below are valid. A text of 5,000 characters becomes its first 2,048, the ellipsis and its
    // last 2,048.
    qsizetype head = MaxShownCharacters / 2;
    // A high surrogate at the end of the head has its partner beyond the cut, so the head stops
    // one unit earlier rather than keep half a character. The tail likewise gives up a low
    // surrogate at its start.
    if (text.at(head - 1).isHighSurrogate())
        --head;
    qsizetype tail = MaxShownCharacters / 2;
    if (text.at(text.size() - tail).isLowSurrogate())
        --tail;
    const QString shown = text.left(head) + QChar(0x2026) + text.right(tail);
    return QStyledItemDelegate::displayText(shown, locale);
}

} // namespace pokori
