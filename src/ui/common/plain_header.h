#pragma once

#include <QHeaderView>

namespace pokori {

// A table header whose sections are sized for the font they are drawn in,
// each caption measured once while the program runs.
//
// Qt sizes a section for bold text, which a highlighted section would get;
// these headers never highlight one, and measuring bold would make a bold
// font engine only to measure with it. A header that highlights its
// sections, shows a sort indicator or whose model gives more than a caption
// (a font, an icon, a size) is measured as Qt measures it.
class PlainHeader : public QHeaderView {
    Q_OBJECT

public:
    using QHeaderView::QHeaderView;

protected:
    QSize sectionSizeFromContents(int logicalIndex) const override;
};

} // namespace pokori
