/*
 * Compares what the ledger grid draws with what its model holds, in a real window opened afresh
 * for each test. shown asks the delegate for a cell's text at the current font and column width,
 * and toolTip sends the event a resting mouse would cause. The main test puts the two together
 * over the whole grid: text that fits must have no tooltip, and text that is cut must have its
 * full value as one.
 */
#include "ledger/ledger_table.h"
#include "ui/application_setup.h"
#include "ui/ledger_grid_delegate.h"
#include "ui/ledger_grid_view.h"
#include "ui/ledger_window.h"

#include "ledger_samples.h"

#include <QHeaderView>
#include <QHelpEvent>
#include <QTextDocumentFragment>
#include <QToolTip>
#include <QtTest>

#include <memory>

using namespace pokori;
using namespace Qt::StringLiterals;

// The grid as the ledger window shows it, run under the locale its users have.
class TestLedgerGridView : public QObject {
    Q_OBJECT

    std::unique_ptr<LedgerWindow> window;

    // Looked up on each call because init replaces the window, which would leave a stored pointer
    // dangling.
    LedgerGridView *grid() const { return window->findChild<LedgerGridView *>(u"MSFlexGrid1"_s); }

    // What the cell shows, drawn as the grid draws it.
    QString shown(int modelRow, int col) const
    {
        const QString text = grid()->model()->index(modelRow, col).data().toString();
        return LedgerGridDelegate::shownText(text, col, grid()->fontMetrics(),
                                             grid()->columnWidth(col));
    }

    // QToolTip::hideText() lets a tooltip linger for a moment.
    static void hideToolTipAtOnce()
    {
        // Qt's tooltip is a top-level label known by this object name. If it lingered,
        // QToolTip::isVisible() would still be true for the next cell, and one that fits would
        // seem to have a tooltip.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (w->objectName() == u"qtooltip_label"_s)
                w->hide();
    }

    // The tooltip the cell shows when the mouse rests on it, as plain text.
    QString toolTip(int modelRow, int col) const
    {
        hideToolTipAtOnce();
        const QModelIndex index = grid()->model()->index(modelRow, col);
        // Must come before visualRect: the centre of a row scrolled out of sight lies outside the
        // viewport, where the event would miss the cell.
        grid()->scrollTo(index);
        const QPoint at = grid()->visualRect(index).center();
        QHelpEvent event(QEvent::ToolTip, at, grid()->viewport()->mapToGlobal(at));
        QCoreApplication::sendEvent(grid()->viewport(), &event);
        if (!QToolTip::isVisible())
            return QString();
        // Undoes the HTML form of the tooltip. Markup typed by the user, such as <b>, survives
        // this only if it was escaped; otherwise the tags vanish and the comparison with the
        // cell's text fails.
        return QTextDocumentFragment::fromHtml(QToolTip::text()).toPlainText();
    }

private Q_SLOTS:
    void initTestCase() { prepareApplication(*qApp); }

    void init()
    {
        window = std::make_unique<LedgerWindow>();
        window->showCentred();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }
    void cleanup()
    {
        QToolTip::hideText();
        window.reset();
    }

    void widestDateFitsItsColumn()
    {
        const QFontMetrics metrics = grid()->fontMetrics();
        QVERIFY2(metrics.horizontalAdvance(u"0000/00/00"_s) + 2 * LedgerGridDelegate::TextMargin <=
                     grid()->columnWidth(ColDate),
                 qPrintable(QFontInfo(grid()->font()).family()));
        // Amounts are drawn in the same digits.
        QCOMPARE(metrics.horizontalAdvance(u"0"_s), metrics.horizontalAdvance(u"8"_s));
    }

    void everyDateAndAmountFitsOrIsShown()
    {
        samples::appendRows(
            window->table(),
            {{u"2008/08/28"_s, QString(), u"1,234,567"_s, u"おこづかい"_s, u"1234567"_s},
             {u"2026/12/31"_s, u"12345678.75"_s, QString(), u"友だちの誕生日のプレゼント"_s,
              u"-11111111"_s},
             {u"2000/10/10"_s, QString(), u"2147483647"_s, u"x"_s, u"-2147483648"_s},
             {u"1999/01/01"_s, u"5"_s, QString(), u"<b>太字</b>"_s, u"-2147483648"_s}});
        QCoreApplication::processEvents();
        const int rows = grid()->model()->rowCount();
        int cut = 0;
        for (int r = 0; r < rows; ++r) {
            for (int c = 0; c < LedgerTable::ColumnCount; ++c) {
                const QString text = grid()->model()->index(r, c).data().toString();
                const QString seen = shown(r, c);
                // A named array, since the checks below take a bare pointer into it.
                const QByteArray where =
                    QStringLiteral("row %1 column %2: %3 shows as %4")
                        .arg(QString::number(r), QString::number(c), text, seen)
                        .toUtf8();
                if (c == ColDate)
                    QVERIFY2(seen == text, where.constData());
                if (seen == text) {
                    QVERIFY2(toolTip(r, c).isEmpty(), where.constData());
                    continue;
                }
                ++cut;
                // Cut: the full text is the cell's tooltip, as plain text.
                QVERIFY2(toolTip(r, c) == text, where.constData());
                if (c != ColDetail) {
                    // A number keeps its last digits.
                    QVERIFY2(seen.startsWith(QChar(0x2026)), where.constData());
                    // After the ellipsis, the rest must be the true end of the number: …83647
                    // would do for 2147483647. The size check below asks for at least two
                    // characters besides the ellipsis.
                    QVERIFY2(text.endsWith(seen.mid(1)), where.constData());
                    QVERIFY2(seen.size() > 2, where.constData());
                }
            }
        }
        // The long description and the widest amounts did not fit.
        QVERIFY(cut >= 2);
    }
};

QTEST_MAIN(TestLedgerGridView)
#include "tst_ledger_grid_view.moc"
