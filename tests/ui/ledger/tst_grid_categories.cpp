// The grid shows each entry's 費目 as a mark of its colour before the
// description, names it in the tooltip and in what a screen reader hears,
// and keeps the 内訳 as written in the cell's text.
#include "commands/category_list.h"
#include "ui/common/plain_text.h"
#include "ui/desktop/application_setup.h"
#include "ui/ledger/ledger_grid_delegate.h"
#include "ui/ledger/ledger_grid_model.h"

#include "ledger_window_fixture.h"

#include <QHelpEvent>
#include <QImage>
#include <QSignalSpy>
#include <QToolTip>
#include <QtTest>

using namespace pokori;
using namespace Qt::StringLiterals;

namespace {

// The fields are date, payment, deposit, 内訳 and running balance: 3000 comes in, then 3000 - 120 =
// 2880, and so on down to 2150. The descriptions cover a 費目 with text after it, none at all, one
// with nothing after it and an empty bracket, which counts as none.
const QList<QStringList> Rows = {
    {u"2026/12/01"_s, u""_s, u"3000"_s, u"【おこづかい】12月"_s, u"3000"_s},
    {u"2026/12/02"_s, u"120"_s, u""_s, u"【食べもの・おやつ】ジュース"_s, u"2880"_s},
    {u"2026/12/03"_s, u"80"_s, u""_s, u"えんぴつ"_s, u"2800"_s},
    {u"2026/12/04"_s, u"500"_s, u""_s, u"【ガチャ】"_s, u"2300"_s},
    {u"2026/12/05"_s, u"150"_s, u""_s, u"【】パン"_s, u"2150"_s},
};

// Whether the image holds a pixel of the colour, give or take antialiasing.
bool holds(const QImage &image, const QColor &colour)
{
    // The comparison is exact: a single pixel of the pure colour is enough, and a blended edge
    // pixel doesn't count.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixelColor(x, y) == colour)
                return true;
    return false;
}

} // namespace

// QObject has to be the first base, as moc requires.
class TestGridCategories : public QObject, public LedgerWindowFixture {
    Q_OBJECT

private:
    // row counts from 1, as in the table, while the model counts from 0: cell(4, ColDetail) is the
    // model's row 3, the entry 【ガチャ】.
    QModelIndex cell(int row, int col) const { return grid()->model()->index(row - 1, col); }
    // The list is reached through the window's document, so showWindow must have run.
    CategoryList &categories() const { return CategoryList::of(window->document()); }
    QImage cellImage(int row, int col) const
    {
        const QRect rect = grid()->visualRect(cell(row, col));
        // visualRect() is in viewport coordinates, so the viewport is what gets grabbed. RGB32
        // drops the alpha channel, which the comparison in holds would otherwise take into
        // account.
        return grid()->viewport()->grab(rect).toImage().convertToFormat(QImage::Format_RGB32);
    }

private Q_SLOTS:
    void initTestCase() { prepareApplication(*qApp); }
    void cleanup() { window.reset(); }

    // The spoken text is the column's name, what follows the bracket, then the 費目 in parentheses.
    // Nothing after the bracket is read as 空欄, and an empty bracket stays in the text as written.
    void eachCellAsItIsShownAndRead_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("category"); // empty: no mark
        QTest::addColumn<QString>("spoken");
        QTest::newRow("a deposit's") << 1 << u"おこづかい"_s << u"内訳 12月 (費目: おこづかい)"_s;
        QTest::newRow("a payment's")
            << 2 << u"食べもの・おやつ"_s << u"内訳 ジュース (費目: 食べもの・おやつ)"_s;
        QTest::newRow("none") << 3 << QString() << u"内訳 えんぴつ"_s;
        QTest::newRow("a 費目 alone") << 4 << u"ガチャ"_s << u"内訳 空欄 (費目: ガチャ)"_s;
        QTest::newRow("an empty bracket") << 5 << QString() << u"内訳 【】パン"_s;
    }
    void eachCellAsItIsShownAndRead()
    {
        QFETCH(int, row);
        QFETCH(QString, category);
        QFETCH(QString, spoken);
        showWindow(Rows);
        const QModelIndex index = cell(row, ColDetail);
        // The cell's text is the 内訳 as written.
        QCOMPARE(index.data(Qt::DisplayRole).toString(), Rows.at(row - 1).at(ColDetail));
        QCOMPARE(index.data(Qt::AccessibleTextRole).toString(), spoken);
        const QVariant colour = index.data(LedgerGridModel::CategoryColorRole);
        QCOMPARE(colour.isValid(), !category.isEmpty());
        if (category.isEmpty())
            return;
        QCOMPARE(colour.value<QColor>(), categories().color(category));
        // The role only shows that the model knows the colour; the picture shows that the delegate
        // draws it.
        QVERIFY(holds(cellImage(row, ColDetail), categories().color(category)));
        // Only the 内訳 cells carry a mark.
        QVERIFY(!cell(row, ColDate).data(LedgerGridModel::CategoryColorRole).isValid());
    }

    void theMarkFollowsTheListsColours()
    {
        showWindow(Rows);
        // Set up after the rows are in, so that filling the table isn't counted as a change.
        QSignalSpy changed(grid()->model(), &QAbstractItemModel::dataChanged);
        QList<Category> list = categories().categories();
        // The index is taken from the same list as the copy, so it fits both. ガチャ must be in the
        // list, or i would be out of range.
        const int i = categories().indexOf(u"ガチャ");
        list[i].color = QColor(0x12, 0x34, 0x56);
        QVERIFY(categories().setCategories(list));
        // The model has to announce the new colour itself, as no row was touched.
        QVERIFY(changed.count() >= 1);
        QCOMPARE(cell(4, ColDetail).data(LedgerGridModel::CategoryColorRole).value<QColor>(),
                 QColor(0x12, 0x34, 0x56));
        QTRY_VERIFY(holds(cellImage(4, ColDetail), QColor(0x12, 0x34, 0x56)));
    }

    // A 費目 is named even when the text fits its column. The text itself is added only when it is
    // cut, and then without the bracket.
    void theTooltipNamesTheCategory_data()
    {
        QTest::addColumn<QString>("detail");
        QTest::addColumn<QString>("tip"); // empty: none
        QTest::newRow("short") << u"【文房具】ペン"_s << u"費目: 文房具"_s;
        QTest::newRow("cut") << u"【文房具】ノートとえんぴつと消しゴムと定規"_s
                             << u"費目: 文房具\nノートとえんぴつと消しゴムと定規"_s;
        QTest::newRow("none, short") << u"ペン"_s << QString();
        QTest::newRow("none, cut")
            << u"ノートとえんぴつと消しゴムと定規"_s << u"ノートとえんぴつと消しゴムと定規"_s;
    }
    void theTooltipNamesTheCategory()
    {
        QFETCH(QString, detail);
        QFETCH(QString, tip);
        showWindow({{u"2026/12/01"_s, u"100"_s, u""_s, detail, u"-100"_s}});
        const QModelIndex index = cell(1, ColDetail);
        const QRect rect = grid()->visualRect(index);
        QHelpEvent event(QEvent::ToolTip, rect.center(),
                         grid()->viewport()->mapToGlobal(rect.center()));
        // The delegate is called directly, so the option is filled in by hand. initFrom() takes
        // the rectangle and the metrics of the whole viewport; both are replaced by the cell's and
        // the grid's, which are what decides whether the text fits.
        QStyleOptionViewItem option;
        option.initFrom(grid()->viewport());
        option.rect = rect;
        option.fontMetrics = grid()->fontMetrics();
        QToolTip::hideText();
        // Hiding takes a moment, and a tooltip left from the row before would look like this
        // cell's.
        QTRY_VERIFY(!QToolTip::isVisible());
        grid()->itemDelegate()->helpEvent(&event, grid(), option, index);
        if (tip.isEmpty()) {
            QVERIFY(!QToolTip::isVisible());
            return;
        }
        QTRY_VERIFY(QToolTip::isVisible());
        // The expected text goes through the same plainToolTip as the tooltip, so both are in the
        // same form.
        QCOMPARE(QToolTip::text(), plainToolTip(tip));
        QToolTip::hideText();
    }
};

QTEST_MAIN(TestGridCategories)
#include "tst_grid_categories.moc"
