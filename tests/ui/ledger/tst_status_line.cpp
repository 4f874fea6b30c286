/*
 * Checks the line in the ledger window's status bar against a real window filled with three
 * entries: budget left or overspent, the cursor row's description, the goal message and the
 * unsaved mark. QtTest runs init() and cleanup() around every test, so a changed table or budget
 * doesn't carry over. Tests change the table or the document, then read the line back. Text that
 * may only follow once events have run is polled with QTRY macros, while plain QCOMPARE expects
 * the result at once.
 */
#include "commands/budget_data.h"
#include "commands/ledger_document.h"
#include "ledger/ledger_table.h"
#include "ui/common/message_box.h"
#include "ui/common/readable_colour.h"
#include "ui/desktop/application_setup.h"
#include "ui/ledger/ledger_status_line.h"
#include "ui/ledger/ledger_window.h"

#include "ledger/ledger_window_fixture.h"

#include <QLabel>
#include <QMenuBar>
#include <QStatusBar>
#include <QStyleFactory>
#include <QtTest>

using namespace pokori;
using namespace Qt::StringLiterals;

namespace {

QPalette darkPalette()
{
    // The two-colour constructor takes button, then window, and derives the other roles. The
    // second colour is therefore the background that the contrast check measures against.
    QPalette p(QColor(0x3a, 0x3a, 0x3a), QColor(0x2b, 0x2b, 0x2b));
    p.setColor(QPalette::Base, QColor(0x1e, 0x1e, 0x1e));
    p.setColor(QPalette::Text, QColor(0xe6, 0xe6, 0xe6));
    p.setColor(QPalette::WindowText, QColor(0xe6, 0xe6, 0xe6));
    return p;
}

DecimalSum yen(qint64 amount) { return *DecimalSum::fromAmountText(QString::number(amount)); }

} // namespace

// The line under the ledger window's buttons.
class TestStatusLine : public QObject, LedgerWindowFixture {
    Q_OBJECT

    LedgerStatusLine *line() const { return window->statusLine(); }
    // A failing QVERIFY here returns from this helper only, and the calling test carries on.
    void setBudget(qint64 monthly)
    {
        Budget budget;
        budget.monthly = yen(monthly);
        QVERIFY(setLedgerBudget(window->document(), budget));
    }
    // The day is captured by value, so the clock stands still until another one is set.
    void today(QDate day)
    {
        line()->setClock([day] { return day; });
    }

private Q_SLOTS:
    void initTestCase() { prepareApplication(*qApp); }
    void init()
    {
        // Row 0 is the header, so these entries are rows 1 to 3. Payments come to 450 + 300 = 750,
        // which the expected budget texts build on.
        showWindow({{u"2026/12/01"_s, u""_s, u"3000"_s, u"おこづかい"_s, u"3000"_s},
                    {u"2026/12/05"_s, u"450"_s, u""_s, u"【本】まんが雑誌"_s, u"2550"_s},
                    {u"2026/12/06"_s, u"300"_s, u""_s,
                     u"文房具店で買ったノートと消しゴムと赤いボールペン"_s, u"2250"_s}});
        // Puts all three entries in the current month. With the real date, the sums would depend
        // on when the test runs.
        today(QDate(2026, 12, 15));
    }
    void cleanup()
    {
        MessageBoxSeam::reset();
        window.reset();
        // The palette belongs to the whole application and would otherwise stay dark for later
        // tests.
        QApplication::setPalette(QPalette());
    }

    void underTheButtonsMovingNothing()
    {
        QVERIFY(line()->isVisible());
        QCOMPARE(window->centralWidget()->size(), QSize(374, 503));
        const QRect buttons = button(u"EditButton"_s)->geometry();
        QCOMPARE(buttons, QRect(16, 464, 81, 25));
        const QPoint top = line()->mapTo(window.get(), QPoint(0, 0));
        QVERIFY(top.y() >= window->centralWidget()->geometry().bottom());
        // The three heights must add up exactly, so a squeezed centre or an extra margin fails
        // here.
        QCOMPARE(window->size().height(),
                 503 + window->menuBar()->height() + window->statusBar()->height());
        // Equal minimum and maximum sizes mean the user can't resize the window, so a size grip
        // would have no use.
        QCOMPARE(window->minimumSize(), window->maximumSize());
        QVERIFY(!window->statusBar()->isSizeGripEnabled());
    }

    void namedForScreenReaders()
    {
        QVERIFY(!line()->accessibleName().isEmpty());
        QVERIFY(!window->statusBar()->accessibleName().isEmpty());
        for (QLabel *label : line()->findChildren<QLabel *>())
            QVERIFY2(!label->accessibleName().isEmpty(), qPrintable(label->objectName()));
    }

    void noBudgetNoBudgetText()
    {
        QCOMPARE(line()->budgetText(), QString());
        setBudget(3000);
        QTRY_COMPARE(line()->budgetText(), u"今月の残り 2,250円（予算 3,000円）"_s);
        // A default-constructed Budget means no budget: the text becomes empty instead of
        // reporting zero.
        QVERIFY(setLedgerBudget(window->document(), Budget{}));
        QTRY_COMPARE(line()->budgetText(), QString());
    }

    void followsEveryChange()
    {
        setBudget(3000);
        QTRY_COMPARE(line()->budgetText(), u"今月の残り 2,250円（予算 3,000円）"_s);
        // Payments become 450 + 3000 = 3450, which is 450 over the budget. Removing the row leaves
        // 3000 - 450 = 2550.
        table().SetTextMatrix(3, ColPayment, u"3000"_s);
        QTRY_COMPARE(line()->budgetText(), u"今月は450円の使いすぎ（予算 3,000円）"_s);
        QVERIFY(line()->showsOverspent());
        table().RemoveItem(3);
        QTRY_COMPARE(line()->budgetText(), u"今月の残り 2,550円（予算 3,000円）"_s);
        QVERIFY(!line()->showsOverspent());
    }

    void aNewMonthOnTheDayItComes()
    {
        setBudget(3000);
        QDate day(2026, 12, 31);
        // Captured by reference, so assigning day below moves the clock without setting a new one.
        line()->setClock([&day] { return day; });
        QCOMPARE(line()->budgetText(), u"今月の残り 2,250円（予算 3,000円）"_s);
        day = QDate(2027, 1, 1);
        // Called directly, so the test needn't wait for a real midnight. January has no entries,
        // and the full 3,000 is left.
        line()->checkDay();
        QCOMPARE(line()->budgetText(), u"今月の残り 3,000円（予算 3,000円）"_s);
    }

    void overspentReadsInRed_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::newRow("light") << false;
        QTest::newRow("dark") << true;
    }
    void overspentReadsInRed()
    {
        QFETCH(bool, dark);
        // Fusion draws from the palette, whereas a native style may ignore parts of it.
        QApplication::setStyle(QStyleFactory::create(u"Fusion"_s));
        if (dark)
            QApplication::setPalette(darkPalette());
        // 750 spent against 500 is overspent; the later budget of 5000 is not.
        setBudget(500);
        QTRY_VERIFY(line()->showsOverspent());
        const QColor background = line()->palette().color(QPalette::Window);
        const QColor red = line()->budgetColour();
        // Contrast alone would also accept white or grey, so red must first lead green and blue by
        // more than 60.
        QVERIFY2(red.red() > red.green() + 60 && red.red() > red.blue() + 60,
                 qPrintable(red.name()));
        QVERIFY2(contrastRatio(red, background) >= 4.5,
                 qPrintable(u"%1 on %2: %3"_s.arg(red.name(), background.name())
                                .arg(contrastRatio(red, background))));
        setBudget(5000);
        QTRY_VERIFY(!line()->showsOverspent());
        QCOMPARE(line()->budgetColour(), line()->palette().color(QPalette::WindowText));
    }

    void wholeDescriptionOfTheCursorRow()
    {
        table().SetRow(3);
        QCOMPARE(line()->detailText(), u"文房具店で買ったノートと消しゴムと赤いボールペン"_s);
        auto *label = line()->findChild<QLabel *>(u"cursorDetail"_s);
        QVERIFY(label);
        QCOMPARE(label->accessibleDescription(),
                 u"内訳：文房具店で買ったノートと消しゴムと赤いボールペン"_s);
        // Moving the cursor must show at once, but an edited cell is waited for.
        table().SetRow(2);
        QCOMPARE(line()->detailText(), u"【本】まんが雑誌"_s);
        QCOMPARE(label->text(), u"内訳：【本】まんが雑誌"_s);
        // A line break in a file's 内訳 stays on the line.
        table().SetTextMatrix(2, ColDetail, u"一行目\n二行目"_s);
        QTRY_COMPARE(line()->detailText(), u"一行目 二行目"_s);
        // The header row has no entry to describe, so the text is empty.
        table().SetRow(0);
        QCOMPARE(line()->detailText(), QString());
    }

    void aGoalReachedIsSaidOnce()
    {
        QVERIFY(setLedgerGoals(window->document(), {{{u"ゲーム機"_s, 3000, std::nullopt}, 0}}));
        QTRY_COMPARE(ledgerGoals(window->document()).constFirst().reachedSaidAt, qint64(0));
        // Queued before the edit, because the box needs its answer as soon as it opens.
        MessageBoxSeam::setNextAnswer(MessageAnswer::Ok);
        // The balance becomes 4000 - 750 = 3250, past the goal of 3000. The amount remembered is
        // the goal's 3000, not the balance.
        table().SetTextMatrix(1, ColDeposit, u"4000"_s);
        QTRY_COMPARE(MessageBoxSeam::shown().size(), 1);
        QCOMPARE(MessageBoxSeam::shown().at(0).title, u"目標に届きました"_s);
        QCOMPARE(MessageBoxSeam::shown().at(0).text,
                 u"おめでとうございます。ゲーム機の3,000円に届きました。"_s);
        QCOMPARE(ledgerGoals(window->document()).constFirst().reachedSaidAt, qint64(3000));
        // Further changes, and falling below and rising again, say nothing more.
        table().SetTextMatrix(1, ColDeposit, u"1000"_s);
        // The balance drops to 250, then rises to 4250, crossing the goal a second time.
        table().SetTextMatrix(1, ColDeposit, u"5000"_s);
        // Refreshing and running pending events gives a second box the chance to appear before the
        // count is checked.
        line()->refresh();
        QCoreApplication::processEvents();
        QCOMPARE(MessageBoxSeam::shown().size(), 1);
    }

    void saysWhenEntriesAreUnsaved()
    {
        QVERIFY(!line()->showsUnsaved());
        // Selects the whole of row 3, columns 0 to 4, for the delete command, which asks before
        // removing it.
        table().setSelection(3, 0, 3, 4);
        MessageBoxSeam::setNextAnswer(MessageAnswer::Ok);
        action(u"mnuDelete"_s)->trigger();
        QTRY_VERIFY(line()->showsUnsaved());
        // Undo brings the table back to its starting state, so the mark has to go out again.
        action(u"mnuUndo"_s)->trigger();
        QTRY_VERIFY(!line()->showsUnsaved());
    }
};

// Supplies main() with a QApplication. The moc include is needed because the Q_OBJECT class is
// defined in a .cpp.
QTEST_MAIN(TestStatusLine)
#include "tst_status_line.moc"
