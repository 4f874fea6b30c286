/*
 * Tests the grid inside a real ledger window: what cells show and what their tooltips add,
 * scrolling by whole rows, the header, the drawing of the focus and the selection. init gives each
 * test an empty window; tests that need rows append them to its table and then drive the grid by
 * mouse and keyboard. The selection tests hold the rows the view highlights against the block
 * between the table's Row and RowSel, and against what a delete through the menu takes away. Table
 * rows count from 1, below the header in row 0, and model rows from 0, so the helpers convert
 * between the two.
 */
#include "ledger/ledger_table.h"
#include "ui/common/message_box.h"
#include "ui/desktop/application_setup.h"
#include "ui/ledger/ledger_grid_delegate.h"
#include "ui/ledger/ledger_grid_view.h"
#include "ui/ledger/ledger_window.h"

#include "ledger/ledger_window_fixture.h"
#include "ledger_samples.h"

#include <QAction>
#include <QHeaderView>
#include <QHelpEvent>
#include <QScrollBar>
#include <QTextDocumentFragment>
#include <QToolTip>
#include <QtTest>

#include <memory>

using namespace pokori;
using namespace Qt::StringLiterals;

// The grid as the ledger window shows it, run under the locale its users have.
class TestLedgerGridView : public QObject, LedgerWindowFixture {
    Q_OBJECT

    // What the cell shows, drawn as the grid draws it.
    QString shown(int modelRow, int col) const
    {
        // The result equals the cell's text when it fits the column;
        // everyDateAndAmountFitsOrIsShown takes any difference to mean that the text was cut.
        const QString text = grid()->model()->index(modelRow, col).data().toString();
        return LedgerGridDelegate::shownText(text, col, grid()->fontMetrics(),
                                             grid()->columnWidth(col));
    }

    // QToolTip::hideText() lets a tooltip linger for a moment.
    static void hideToolTipAtOnce()
    {
        // A tooltip is a top-level widget, found here by the object name Qt gives its label.
        // toolTip looks right after sending its event, so one still fading from the previous cell
        // would be taken for the new cell's.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->objectName() == u"qtooltip_label"_s)
                w->hide();
    }

    // The tooltip the cell shows when the mouse rests on it, as plain text.
    QString toolTip(int modelRow, int col) const
    {
        hideToolTipAtOnce();
        const QModelIndex index = grid()->model()->index(modelRow, col);
        // Brings the cell into view first; the centre of a cell that is scrolled out lies outside
        // the viewport.
        grid()->scrollTo(index);
        const QPoint at = grid()->visualRect(index).center();
        QHelpEvent event(QEvent::ToolTip, at, grid()->viewport()->mapToGlobal(at));
        QCoreApplication::sendEvent(grid()->viewport(), &event);
        // sendEvent() returns after the event has been handled, so there is nothing to wait for:
        // no tooltip now means the cell has none.
        if (!QToolTip::isVisible())
            return QString();
        // The tooltip's text is HTML. Reading it back as plain text undoes the escaping, so a
        // description such as <b>太字</b> comes out as it was written.
        return QTextDocumentFragment::fromHtml(QToolTip::text()).toPlainText();
    }

    // Long enough for the table rows 3000 and 3500 used below, and for the middle to lie far
    // beyond row 100, as scrollToMiddle demands.
    static constexpr int LongLedger = 4000;

    // A ledger of `count` rows whose descriptions name their table rows.
    void fillRows(int count)
    {
        // Each row pays 1, so row r has the balance -r. Numbering starts at 1 on each call:
        // fillRows(1) after fillRows(30) appends a second row called "1".
        QList<QStringList> rows;
        for (int r = 1; r <= count; ++r)
            rows.append(
                {u"2004/04/01"_s, u"1"_s, QString(), QString::number(r), QString::number(-r)});
        samples::appendRows(window->table(), rows);
        QCoreApplication::processEvents();
    }

    // The table rows the view highlights, first and last; fails unless they
    // are one unbroken block.
    std::pair<int, int> highlightedRows() const
    {
        // Several cells of a row can be selected, so the set reduces them to one entry. No
        // selection gives {0, 0} and a gap gives {-1, -1}: rows 3 and 5 are two entries across a
        // span of three.
        QSet<int> rows;
        for (const QModelIndex &index : grid()->selectionModel()->selectedIndexes())
            rows.insert(index.row() + 1);
        if (rows.isEmpty())
            return {0, 0};
        const int first = *std::min_element(rows.begin(), rows.end());
        const int last = *std::max_element(rows.begin(), rows.end());
        return rows.size() == last - first + 1 ? std::pair{first, last} : std::pair{-1, -1};
    }

    // The block the table holds for the commands, first and last row.
    std::pair<int, int> tableBlock() const
    {
        const LedgerTable &t = window->table();
        // Either end may be the higher one, depending on which way the block was extended, so the
        // two are put in order.
        return {std::min(t.Row(), t.RowSel()), std::max(t.Row(), t.RowSel())};
    }

    void clickRow(int tableRow, int col, Qt::KeyboardModifiers modifiers = {})
    {
        const QModelIndex index = grid()->model()->index(tableRow - 1, col);
        grid()->scrollTo(index);
        QTest::mouseClick(grid()->viewport(), Qt::LeftButton, modifiers,
                          grid()->visualRect(index).center());
    }

    void scrollToMiddle()
    {
        QScrollBar *bar = grid()->verticalScrollBar();
        bar->setValue((bar->minimum() + bar->maximum()) / 2);
        QCoreApplication::processEvents();
        // A failed check leaves only this helper, not the test that called it, though the test
        // still counts as failed.
        QVERIFY(grid()->rowAt(0) > 100);
    }

    // Deletes through the menu with the confirmation answered OK; returns
    // the descriptions (the original row numbers) that are left.
    QList<int> deleteAndRemaining()
    {
        // The answer is set before the trigger, because the confirmation is asked while the action
        // runs. The reset keeps it from answering a later question.
        MessageBoxSeam::setNextAnswer(MessageAnswer::Ok);
        action(u"mnuDelete"_s)->trigger();
        MessageBoxSeam::reset();
        QList<int> left;
        // Rows() counts the header as well: 4000 entries give 4001, and an empty ledger gives 1.
        // Descriptions keep their original numbers after a delete, which is how the missing rows
        // can be told.
        for (int r = 1; r < window->table().Rows(); ++r)
            left.append(window->table().TextMatrix(r, ColDetail).toInt());
        return left;
    }

    // The expected result of a delete: withoutBlock(5, 2, 3) gives 1, 4, 5.
    static QList<int> withoutBlock(int count, int first, int last)
    {
        QList<int> left;
        for (int r = 1; r <= count; ++r)
            if (r < first || r > last)
                left.append(r);
        return left;
    }

private Q_SLOTS:
    void initTestCase() { prepareApplication(*qApp); }

    void init() { showWindow(); }
    void cleanup()
    {
        // A tooltip is a window of its own and could outlast the ledger window into the next test.
        QToolTip::hideText();
        window.reset();
    }

    // However it is scrolled, the top row stands whole under the header, and
    // at the end the last row whole above the bottom edge: the grid scrolls
    // by whole rows.
    void rowsStayWholeWhenScrolled_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("Ctrl+End") << u"ctrl+end"_s;
        QTest::newRow("Ctrl+End, then Ctrl+Home") << u"ctrl+home"_s;
        QTest::newRow("scroll bar to its end") << u"bar"_s;
        QTest::newRow("a row added at the end while there") << u"add"_s;
    }
    void rowsStayWholeWhenScrolled()
    {
        QFETCH(QString, how);
        fillRows(30);
        grid()->setFocus();
        QTest::keyClick(grid(), Qt::Key_End, Qt::ControlModifier);
        if (how == u"ctrl+home"_s)
            QTest::keyClick(grid(), Qt::Key_Home, Qt::ControlModifier);
        if (how == u"bar"_s) {
            // Goes back to the top first, so that the scroll bar really has a way to go; after
            // Ctrl+End it could already be at its maximum.
            QTest::keyClick(grid(), Qt::Key_Home, Qt::ControlModifier);
            grid()->verticalScrollBar()->setValue(grid()->verticalScrollBar()->maximum());
        }
        if (how == u"add"_s)
            fillRows(1);
        QCoreApplication::processEvents();
        const QAbstractItemModel *model = grid()->model();
        const int top = grid()->rowAt(0);
        QVERIFY(top >= 0);
        // Position 0 means that the row at the top edge starts there, with nothing of it hidden.
        QCOMPARE(grid()->rowViewportPosition(top), 0);
        // (A row added below stays out of view until the cursor goes to it.)
        if (how != u"ctrl+home"_s && how != u"add"_s) {
            // Shows that the view did scroll; if all 30 rows fitted, the check on the last row
            // would prove nothing.
            QVERIFY(top > 0);
            const QRect last = grid()->visualRect(model->index(model->rowCount() - 1, 0));
            // bottom() is the last pixel row inside the cell, so in a viewport 200 high 199 still
            // fits and 200 doesn't.
            QVERIFY2(
                last.bottom() < grid()->viewport()->height(),
                qPrintable(u"%1 of %2"_s.arg(last.bottom()).arg(grid()->viewport()->height())));
        }
    }

    void widestDateFitsItsColumn()
    {
        const QFontMetrics metrics = grid()->fontMetrics();
        // Counts the margin on both sides. On failure it names the font family actually in use,
        // since the widths depend on it.
        QVERIFY2(metrics.horizontalAdvance(u"0000/00/00"_s) + 2 * LedgerGridDelegate::TextMargin <=
                     grid()->columnWidth(ColDate),
                 qPrintable(QFontInfo(grid()->font()).family()));
        // Amounts are drawn in the same digits.
        QCOMPARE(metrics.horizontalAdvance(u"0"_s), metrics.horizontalAdvance(u"8"_s));
    }

    // The column header is as tall as Qt's own header makes it over the same
    // columns in the same font (it measures its captions in the font they
    // are drawn in, where Qt's measures them bold), and each caption fits.
    void headerIsAsTallAsQtsOwn()
    {
        QHeaderView *header = grid()->horizontalHeader();
        QHeaderView plain(Qt::Horizontal);
        plain.setFont(header->font());
        plain.setModel(grid()->model());
        QCOMPARE(header->sizeHint().height(), plain.sizeHint().height());
        // The hint alone would not show that the layout gave the header that height.
        QCOMPARE(header->height(), plain.sizeHint().height());
        for (int c = 0; c < LedgerTable::ColumnCount; ++c) {
            const QString caption = grid()->model()->headerData(c, Qt::Horizontal).toString();
            QVERIFY2(header->fontMetrics().horizontalAdvance(caption) < header->sectionSize(c),
                     qPrintable(caption));
        }
    }

    void everyDateAndAmountFitsOrIsShown()
    {
        // Picked for their widths, not to add up: the last balances are the lowest 32-bit integer.
        // The marked-up description checks that tags are shown as text and not interpreted.
        samples::appendRows(
            window->table(),
            {{u"2008/08/28"_s, QString(), u"1,234,567"_s, u"おこづかい"_s, u"1234567"_s},
             {u"2026/12/31"_s, u"12345678.75"_s, QString(), u"友だちの誕生日のプレゼント"_s,
              u"-11111111"_s},
             {u"2000/10/10"_s, QString(), u"2147483647"_s, u"x"_s, u"-2147483648"_s},
             {u"1999/01/01"_s, u"5"_s, QString(), u"<b>太字</b>"_s, u"-2147483648"_s}});
        QCoreApplication::processEvents();
        const int rows = grid()->model()->rowCount();
        // Counts the cut cells. In a grid wide enough for everything the loop would pass without
        // testing a single cut, so a minimum is asked for at the end.
        int cut = 0;
        for (int r = 0; r < rows; ++r) {
            for (int c = 0; c < LedgerTable::ColumnCount; ++c) {
                const QString text = grid()->model()->index(r, c).data().toString();
                const QString seen = shown(r, c);
                const QByteArray where =
                    QStringLiteral("row %1 column %2: %3 shows as %4")
                        .arg(QString::number(r), QString::number(c), text, seen)
                        .toUtf8();
                if (c == ColDate)
                    QVERIFY2(seen == text, where.constData());
                // A text that fits must have no tooltip.
                if (seen == text) {
                    QVERIFY2(toolTip(r, c).isEmpty(), where.constData());
                    continue;
                }
                ++cut;
                // Cut: the full text is the cell's tooltip, as plain text.
                QVERIFY2(toolTip(r, c) == text, where.constData());
                // Amounts are cut at the front, because losing the last digits would make them
                // look like smaller numbers. If 1234567 shows as "…4567", then mid(1) is "4567",
                // the end of the full text. At least two digits must remain.
                if (c != ColDetail) {
                    // A number keeps its last digits.
                    QVERIFY2(seen.startsWith(QChar(0x2026)), where.constData());
                    QVERIFY2(text.endsWith(seen.mid(1)), where.constData());
                    QVERIFY2(seen.size() > 2, where.constData());
                }
            }
        }
        // The long description and the widest amounts did not fit.
        QVERIFY(cut >= 2);
    }

    void currentCellShowsTheFocus()
    {
        fillRows(5);
        QApplication::setActiveWindow(window.get());
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        clickRow(3, ColDetail);
        // Table row 3 is model row 2. One pixel more on each side takes in a focus frame drawn on
        // the cell's edge.
        const QRect cell =
            grid()->visualRect(grid()->model()->index(2, ColDetail)).adjusted(-1, -1, 1, 1);
        grid()->setFocus(Qt::TabFocusReason);
        QVERIFY(grid()->hasFocus());
        const QImage focused = grid()->viewport()->grab(cell).toImage();
        // The focus goes to another widget of the same window, so the window stays active and the
        // two pictures differ by the focus alone.
        window->findChild<QWidget *>(u"EditButton"_s)->setFocus(Qt::TabFocusReason);
        QVERIFY(!grid()->hasFocus());
        const QImage unfocused = grid()->viewport()->grab(cell).toImage();
        int changed = 0;
        for (int y = 0; y < focused.height(); ++y)
            for (int x = 0; x < focused.width(); ++x) {
                const QColor a = focused.pixelColor(x, y), b = unfocused.pixelColor(x, y);
                // Sums the differences of the three channels, so slight changes of shade don't
                // count: white against (200, 200, 200) gives 165 and is ignored, white against
                // black gives 765.
                if (std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) +
                        std::abs(a.blue() - b.blue()) >
                    200)
                    ++changed;
            }
        QVERIFY2(changed >= 20, qPrintable(QString::number(changed)));
    }

    void headerClickSelectsEveryDataRow_data()
    {
        QTest::addColumn<bool>("scrolled");
        QTest::addColumn<int>("section");
        QTest::newRow("date header, at the top") << false << int(ColDate);
        QTest::newRow("date header, scrolled down") << true << int(ColDate);
        QTest::newRow("balance header, scrolled down") << true << int(ColBalance);
    }
    void headerClickSelectsEveryDataRow()
    {
        QFETCH(bool, scrolled);
        QFETCH(int, section);
        fillRows(LongLedger);
        if (scrolled)
            scrollToMiddle();
        QHeaderView *header = grid()->horizontalHeader();
        // The middle of the section keeps the click away from its edges, where a header may take a
        // press as the start of a resize.
        const QPoint at(header->sectionViewportPosition(section) + header->sectionSize(section) / 2,
                        header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
        // All 4000 rows must be in the block, not just those in view, wherever the grid was
        // scrolled to.
        QCOMPARE(highlightedRows(), std::pair(1, LongLedger));
        QCOMPARE(tableBlock(), std::pair(1, LongLedger));
        QCOMPARE(deleteAndRemaining(), QList<int>());
        // Only the header row is left.
        QCOMPARE(window->table().Rows(), 1);
    }

    void keyboardAndMouseExtendTheBlock_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("last");
        QTest::newRow("Ctrl+Shift+End") << u"ctrl+shift+end"_s << 10 << LongLedger;
        QTest::newRow("Ctrl+Shift+Home, scrolled down") << u"ctrl+shift+home"_s << 1 << 3000;
        // The -1 is a placeholder: how far a page reaches depends on the height of the view, so
        // the test fills it in.
        QTest::newRow("Shift+PageDown") << u"shift+pagedown"_s << 5 << -1;
        QTest::newRow("Shift+click after scrolling") << u"shift+click"_s << 2 << 3500;
        QTest::newRow("Shift+Down from the program's cursor") << u"cursor+shift+down"_s << 10 << 12;
    }
    void keyboardAndMouseExtendTheBlock()
    {
        QFETCH(QString, how);
        QFETCH(int, first);
        QFETCH(int, last);
        fillRows(LongLedger);
        grid()->setFocus();
        if (how == u"ctrl+shift+end"_s) {
            clickRow(10, ColPayment);
            QTest::keyClick(grid(), Qt::Key_End, Qt::ControlModifier | Qt::ShiftModifier);
        } else if (how == u"ctrl+shift+home"_s) {
            clickRow(3000, ColPayment);
            QTest::keyClick(grid(), Qt::Key_Home, Qt::ControlModifier | Qt::ShiftModifier);
        } else if (how == u"shift+pagedown"_s) {
            clickRow(5, ColDetail);
            QTest::keyClick(grid(), Qt::Key_PageDown, Qt::ShiftModifier);
            // A page further down than one row, as far as the view shows.
            last = tableBlock().second;
            QVERIFY(last > 5 + 5);
        } else if (how == u"shift+click"_s) {
            // The row the block starts from is scrolled out of view before the second click, and
            // must still count as its start.
            clickRow(2, ColDate);
            scrollToMiddle();
            clickRow(3500, ColBalance, Qt::ShiftModifier);
        } else if (how == u"cursor+shift+down"_s) {
            clickRow(100, ColDate);
            // The program moves the cursor away from the row last clicked. Two steps down from row
            // 10 give 10 to 12; a view that still went by its own click would give 100 to 102.
            window->table().setSelection(10, ColDate, 10, ColDate);
            QTest::keyClick(grid(), Qt::Key_Down, Qt::ShiftModifier);
            QTest::keyClick(grid(), Qt::Key_Down, Qt::ShiftModifier);
        }
        QCOMPARE(tableBlock(), std::pair(first, last));
        QCOMPARE(highlightedRows(), std::pair(first, last));
        // Comes last because it changes the table. The block 10 to 12 must leave 3997 rows, with
        // exactly those three numbers missing.
        QCOMPARE(deleteAndRemaining(), withoutBlock(LongLedger, first, last));
    }

    void highlightFollowsTheTableAfterAScrolledDelete()
    {
        fillRows(LongLedger);
        clickRow(3000, ColDate);
        QTest::keyClick(grid(), Qt::Key_Down, Qt::ShiftModifier);
        // Shift+Down made the block two rows, 3000 and 3001, so 3998 are left.
        QCOMPARE(deleteAndRemaining().size(), LongLedger - 2);
        // Whatever the view highlights now is what the next Delete takes.
        const std::pair<int, int> block = tableBlock();
        const std::pair<int, int> highlighted = highlightedRows();
        // The view may highlight nothing after the delete. Anything else must match the table's
        // block, and a highlight with gaps, reported as {-1, -1}, fails here.
        if (highlighted != std::pair(0, 0))
            QCOMPARE(highlighted, block);
    }
};

QTEST_MAIN(TestLedgerGridView)
#include "tst_ledger_grid_view.moc"
