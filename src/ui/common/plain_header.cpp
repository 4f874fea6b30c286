/*
 * Asks the style for a section's size in the header's own font and keeps the answer in a table
 * shared by all these headers, leaving the special cases to QHeaderView.
 */
#include "ui/common/plain_header.h"

#include <QHash>
#include <QStyle>
#include <QStyleOptionHeader>

namespace pokori {

QSize PlainHeader::sectionSizeFromContents(int logicalIndex) const
{
    const QAbstractItemModel *source = model();
    if (highlightSections() || !source || isSortIndicatorShown())
        return QHeaderView::sectionSizeFromContents(logicalIndex);
    for (const int role : {int(Qt::SizeHintRole), int(Qt::FontRole), int(Qt::DecorationRole)})
        if (source->headerData(logicalIndex, orientation(), role).isValid())
            return QHeaderView::sectionSizeFromContents(logicalIndex);
    // Polishing may change the font, so it comes before the font goes into the key and the
    // metrics.
    ensurePolished();
    const QString text =
        source->headerData(logicalIndex, orientation(), Qt::DisplayRole).toString();
    // What the measure depends on besides the caption: the style, the font
    // and the resolution it is measured at, the header's direction.
    QString key = font().key();
    // The separator keeps neighbouring fields from running together into the key of another
    // combination.
    key += u'\x1f';
    key += QString::number(quintptr(style()), 16);
    key += u'\x1f';
    key += QString::number(logicalDpiY());
    key += orientation() == Qt::Horizontal ? u'h' : u'v';
    key += text;
    // As headers share this table, whatever else comes to affect the size must also join the key.
    static QHash<QString, QSize> measured;
    if (const auto it = measured.constFind(key); it != measured.constEnd())
        return *it;
    QStyleOptionHeader option;
    initStyleOption(&option);
    option.section = logicalIndex;
    option.fontMetrics = fontMetrics();
    option.text = text;
    const QSize size = style()->sizeFromContents(QStyle::CT_HeaderSection, &option, QSize(), this);
    // The 1025th entry still goes in; the next new caption empties the table and starts again with
    // itself.
    if (measured.size() > 1024)
        measured.clear();
    measured.insert(key, size);
    return size;
}

} // namespace pokori
