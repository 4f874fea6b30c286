/*
 * Draws a grid cell in two passes: the style paints everything but the text, then paint writes the
 * text itself inside a narrower margin. The text comes from initStyleOption, which asks
 * displayText for it, so a very long string is already shortened when paint measures and elides
 * it.
 */
#include "ui/ledger_grid_delegate.h"

#include <QApplication>
#include <QPainter>

namespace pokori {

void LedgerGridDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                               const QModelIndex &index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QString text = opt.text;
    // The style draws whatever text the option holds, so it is emptied once copied; otherwise the
    // text would appear twice.
    opt.text.clear();
    // Background, selection and focus as the style draws them; the text by hand.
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
                      opt.fontMetrics.elidedText(text, Qt::ElideRight, textRect.width()));
    painter->restore();
}

QString LedgerGridDelegate::displayText(const QVariant &value, const QLocale &locale) const
{
    if (value.typeId() != QMetaType::QString)
        return QStyledItemDelegate::displayText(value, locale);
    const QString text = value.toString();
    if (text.size() <= MaxShownCharacters)
        return QStyledItemDelegate::displayText(value, locale);
    qsizetype head = MaxShownCharacters / 2;
    // A character outside the basic plane takes two units. If the cut falls between them, the half
    // left at the end of the head is dropped; the tail below does the same at its start.
    if (text.at(head - 1).isHighSurrogate())
        --head;
    qsizetype tail = MaxShownCharacters / 2;
    if (text.at(text.size() - tail).isLowSurrogate())
        --tail;
    const QString shown = text.left(head) + QChar(0x2026) + text.right(tail);
    return QStyledItemDelegate::displayText(shown, locale);
}

} // namespace pokori
