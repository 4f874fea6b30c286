// Where the monthly totals window opens, on the screen the test is given: a
// 2560x1600 offscreen screen (tests/ui/months/wide_screen.json), at the scale
// factor of the test's environment (1, or 2 as on a HiDPI laptop).

#include "ui/common/window_placement.h"
#include "ui/desktop/application_setup.h"
#include "ui/ledger/ledger_window.h"
#include "ui/months/monthly_totals_window.h"

#include <QAction>
#include <QApplication>
#include <QPointer>
#include <QScreen>
#include <QSettings>
#include <QTableView>
#include <QtTest>

#include <memory>

using namespace pokori;
using namespace Qt::StringLiterals;

class TestMonthlyPlacement : public QObject {
    Q_OBJECT

    std::unique_ptr<LedgerWindow> window;

    MonthlyTotalsWindow *openMonthly()
    {
        window->findChild<QAction *>(u"mnuMonthly"_s)->trigger();
        MonthlyTotalsWindow *monthly = window->monthlyTotalsWindow();
        if (monthly && !QTest::qWaitForWindowExposed(monthly))
            return nullptr;
        return monthly;
    }
    QRect area() const { return window->screen()->availableGeometry(); }
    // The whole window, its frame included.
    static QRect frameOf(const QWidget *w)
    {
        return QRect(w->pos(), w->size().grownBy(windowFrameMargins(w)));
    }

private Q_SLOTS:
    void initTestCase() { prepareApplication(*qApp); }
    void init()
    {
        QSettings(u"pokori"_s, u"pokori"_s).remove(u"monthlyTotals"_s);
        window = std::make_unique<LedgerWindow>();
        window->showCentred();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }
    void cleanup() { window.reset(); }

    void placedBesideRules_data();
    void placedBesideRules();
    void keptWithinRules_data();
    void keptWithinRules();
    void opensBesideTheLedger();
    void rememberedPlaceBroughtBackOnScreen();
    void escapeCloses();
};

void TestMonthlyPlacement::placedBesideRules_data()
{
    QTest::addColumn<QRect>("owner");
    QTest::addColumn<QSize>("frame");
    QTest::addColumn<QRect>("area");
    QTest::addColumn<QRect>("expected");
    const QRect screen(0, 0, 1280, 800);
    QTest::newRow("room to the right")
        << QRect(100, 50, 380, 530) << QSize(600, 500) << screen << QRect(488, 50, 600, 500);
    QTest::newRow("room only to the left")
        << QRect(800, 50, 380, 530) << QSize(600, 500) << screen << QRect(192, 50, 600, 500);
    // A centred ledger on a small screen: narrowed to the larger side's room.
    QTest::newRow("narrowed beside")
        << QRect(453, 137, 374, 526) << QSize(904, 704) << screen << QRect(835, 96, 445, 704);
    QTest::newRow("too little room: over the ledger, at the screen's edge")
        << QRect(300, 100, 680, 526) << QSize(904, 704) << screen << QRect(376, 96, 904, 704);
    QTest::newRow("taller than the screen")
        << QRect(0, 0, 380, 530) << QSize(600, 1000) << screen << QRect(388, 0, 600, 800);
    QTest::newRow("an area that does not start at 0")
        << QRect(100, 100, 300, 300) << QSize(400, 400) << QRect(50, 30, 1000, 600)
        << QRect(408, 100, 400, 400);
}

void TestMonthlyPlacement::placedBesideRules()
{
    QFETCH(QRect, owner);
    QFETCH(QSize, frame);
    QFETCH(QRect, area);
    QFETCH(QRect, expected);
    const QRect placed = placedBeside(owner, frame, area, 400);
    QCOMPARE(placed, expected);
    QVERIFY(area.contains(placed));
}

void TestMonthlyPlacement::keptWithinRules_data()
{
    QTest::addColumn<QRect>("frame");
    QTest::addColumn<QRect>("expected");
    QTest::newRow("inside stays") << QRect(10, 10, 300, 200) << QRect(10, 10, 300, 200);
    QTest::newRow("off the bottom right")
        << QRect(1200, 700, 300, 200) << QRect(980, 600, 300, 200);
    QTest::newRow("off the top left") << QRect(-50, -20, 300, 200) << QRect(0, 0, 300, 200);
    QTest::newRow("larger than the screen")
        << QRect(100, 100, 1800, 1200) << QRect(0, 0, 1280, 800);
}

void TestMonthlyPlacement::keptWithinRules()
{
    QFETCH(QRect, frame);
    QFETCH(QRect, expected);
    QCOMPARE(keptWithin(frame, QRect(0, 0, 1280, 800)), expected);
}

// The first time, beside the ledger window, not over it, and wholly on the
// screen, its month labels and scroll bar within reach.
void TestMonthlyPlacement::opensBesideTheLedger()
{
    MonthlyTotalsWindow *monthly = openMonthly();
    QVERIFY(monthly);
    const QRect frame = frameOf(monthly);
    QVERIFY2(area().contains(frame), qPrintable(u"%1,%2 %3x%4 on %5x%6"_s.arg(frame.x())
                                                    .arg(frame.y())
                                                    .arg(frame.width())
                                                    .arg(frame.height())
                                                    .arg(area().width())
                                                    .arg(area().height())));
    QVERIFY(!frame.intersects(window->frameGeometry()));
    QVERIFY(monthly->width() >= 400);
}

// A place remembered on a larger screen (or at a smaller scale) is brought
// back onto this one, and made to fit it.
void TestMonthlyPlacement::rememberedPlaceBroughtBackOnScreen()
{
    {
        MonthlyTotalsWindow *monthly = openMonthly();
        QVERIFY(monthly);
        monthly->setGeometry(QRect(area().right() - 100, area().bottom() - 80, area().width() + 300,
                                   area().height() + 200));
        monthly->close(); // remembered as it was left
    }
    window.reset();
    window = std::make_unique<LedgerWindow>();
    window->showCentred();
    QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    MonthlyTotalsWindow *monthly = openMonthly();
    QVERIFY(monthly);
    QVERIFY(area().contains(frameOf(monthly)));
}

void TestMonthlyPlacement::escapeCloses()
{
    QPointer<MonthlyTotalsWindow> monthly = openMonthly();
    QVERIFY(monthly);
    QApplication::setActiveWindow(monthly);
    monthly->monthTable()->setFocus();
    QTest::keyClick(monthly->monthTable(), Qt::Key_Escape);
    QTRY_VERIFY(monthly.isNull() || !monthly->isVisible());
    QVERIFY(window->isVisible()); // the ledger stays
}

QTEST_MAIN(TestMonthlyPlacement)
#include "tst_monthly_placement.moc"
