// The tables' headers measure each caption in the font it is drawn in, once
// while the program runs: what they keep is what a fresh measure gives, for
// each caption, font and header.
#include "ui/common/plain_header.h"

#include <QApplication>
#include <QStandardItemModel>
#include <QStyle>
#include <QStyleOptionHeader>
#include <QtTest>

using namespace pokori;
using namespace Qt::StringLiterals;

namespace {

struct Header : PlainHeader {
    using PlainHeader::PlainHeader;
    using PlainHeader::sectionSizeFromContents;
};

struct QtsHeader : QHeaderView {
    using QHeaderView::QHeaderView;
    using QHeaderView::sectionSizeFromContents;
};

// A caption measured afresh, as the header draws it: in its own font.
QSize freshMeasure(const QHeaderView &header, const QString &caption)
{
    QStyleOptionHeader option;
    option.initFrom(&header);
    option.orientation = header.orientation();
    option.fontMetrics = header.fontMetrics();
    option.text = caption;
    return header.style()->sizeFromContents(QStyle::CT_HeaderSection, &option, QSize(), &header);
}

} // namespace

class TestPlainHeader : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void measuresEachCaptionInItsFont_data();
    void measuresEachCaptionInItsFont();
    void modelsFontMeasuredAsQtDoes();
};

void TestPlainHeader::measuresEachCaptionInItsFont_data()
{
    QTest::addColumn<QStringList>("captions");
    QTest::addColumn<int>("pointSize");
    QTest::newRow("the months' columns") << QStringList{u"年月"_s, u"入金"_s, u"支払"_s} << 0;
    QTest::newRow("the same, larger") << QStringList{u"年月"_s, u"入金"_s, u"支払"_s} << 24;
    QTest::newRow("the same, smaller") << QStringList{u"年月"_s, u"入金"_s, u"支払"_s} << 7;
    QTest::newRow("long and short") << QStringList{u"支払の割合"_s, u"A"_s, QString()} << 0;
}

void TestPlainHeader::measuresEachCaptionInItsFont()
{
    QFETCH(QStringList, captions);
    QFETCH(int, pointSize);
    QStandardItemModel model(1, int(captions.size()));
    model.setHorizontalHeaderLabels(captions);
    Header header(Qt::Horizontal);
    header.setHighlightSections(false);
    if (pointSize > 0) {
        QFont font = header.font();
        font.setPointSize(pointSize);
        header.setFont(font);
    }
    header.setModel(&model);
    for (int c = 0; c < captions.size(); ++c) {
        // Twice: the second from what the first kept.
        QCOMPARE(header.sectionSizeFromContents(c), freshMeasure(header, captions.at(c)));
        QCOMPARE(header.sectionSizeFromContents(c), freshMeasure(header, captions.at(c)));
    }
    // As tall as Qt's own header where the captions are drawn alike.
    QtsHeader qts(Qt::Horizontal);
    qts.setFont(header.font());
    qts.setModel(&model);
    QCOMPARE(header.sizeHint().height(), qts.sizeHint().height());
}

// A caption with a font of its own (or an icon) is measured as Qt measures it.
void TestPlainHeader::modelsFontMeasuredAsQtDoes()
{
    QStandardItemModel model(1, 1);
    auto *item = new QStandardItem(u"支払の割合"_s);
    QFont large = QApplication::font();
    large.setPointSize(30);
    item->setFont(large);
    model.setHorizontalHeaderItem(0, item);
    Header header(Qt::Horizontal);
    header.setHighlightSections(false);
    header.setModel(&model);
    QtsHeader qts(Qt::Horizontal);
    qts.setHighlightSections(false);
    qts.setModel(&model);
    QCOMPARE(header.sectionSizeFromContents(0), qts.sectionSizeFromContents(0));
    QVERIFY(header.sectionSizeFromContents(0).height() >
            freshMeasure(header, u"支払の割合"_s).height());
}

QTEST_MAIN(TestPlainHeader)
#include "tst_plain_header.moc"
