// Where the monthly totals window (and the find box beside it) opens, on the
// screen the test is given: a 2560x1600 offscreen screen
// (tests/ui/months/wide_screen.json), at the scale factor of the test's
// environment (1, or 2 as on a HiDPI laptop).

#include "ui/common/settings.h"
#include "ui/common/window_placement.h"
#include "ui/desktop/application_setup.h"
#include "ui/find/find_box.h"
#include "ui/ledger/ledger_window.h"
#include "ui/months/monthly_totals_window.h"

#include <QAction>
#include <QApplication>
#include <QPointer>
#include <QScreen>
#include <QTableView>
#include <QtTest>

#include <memory>

using namespace pokori;
using namespace Qt::StringLiterals;

// Checks the placement rules twice over: first as plain functions on made-up rectangles, then with
// real windows on the test's screen, where frames and scale count too.
class TestMonthlyPlacement : public QObject {
    Q_OBJECT

    std::unique_ptr<LedgerWindow> window;

    // Gives null if the window does not appear in time. Waiting until it is exposed matters
    // because its final place and frame are known only once it is shown.
    MonthlyTotalsWindow *openMonthly()
    {
        window->findChild<QAction *>(u"mnuMonthly"_s)->trigger();
        MonthlyTotalsWindow *monthly = window->monthlyTotalsWindow();
        if (monthly && !QTest::qWaitForWindowExposed(monthly))
            return nullptr;
        return monthly;
    }
    FindBox *openFind()
    {
        window->findChild<QAction *>(u"mnuFind"_s)->trigger();
        FindBox *box = window->findBox();
        if (box && !QTest::qWaitForWindowExposed(box))
            return nullptr;
        return box;
    }
    // The available part of the screen leaves out panels and docks, so a window inside it is
    // wholly within reach.
    QRect area() const { return window->screen()->availableGeometry(); }
    // The whole window, its frame included.
    static QRect frameOf(const QWidget *w)
    {
        // For a window pos() is the frame's corner but size() leaves the frame out, so the margins
        // are added to the size alone.
        return QRect(w->pos(), w->size().grownBy(windowFrameMargins(w)));
    }

private Q_SLOTS:
    void initTestCase() { prepareApplication(*qApp); }
    void init()
    {
        // Forgets any place kept by an earlier test, so that each window opens as for the first
        // time. This must come before a monthly window is opened.
        Settings::instance().setMonthlyTotalsPlace({}, {});
        window = std::make_unique<LedgerWindow>();
        window->showCentred();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
    }
    void cleanup() { window.reset(); }

    void placedBesideRules_data();
    void placedBesideRules();
    void placedClearOfOthers_data();
    void placedClearOfOthers();
    void keptWithinRules_data();
    void keptWithinRules();
    void opensBesideTheLedger();
    void findBoxAndMonthsApart_data();
    void findBoxAndMonthsApart();
    void rememberedPlaceBroughtBackOnScreen();
    void escapeCloses();
};

// A gap of 8 is kept beside the owner: 100 + 380 + 8 = 488 on the right, 800 - 8 - 600 = 192 on
// the left. In the narrowed case 1280 - 835 leaves 445 of the 904 wanted, and the top rises to 800
// - 704 = 96 so that the bottom fits.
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
    // 1280 - 988 leaves 292 on the right and 300 - 8 leaves 292 on the left, both under the 400 it
    // may be narrowed to. It keeps its width and ends at the screen's edge: 1280 - 904 = 376.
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
    // 400 is the least width the window may be narrowed to before it goes over the owner instead.
    const QRect placed = placedBeside(owner, frame, area, 400);
    QCOMPARE(placed, expected);
    QVERIFY(area.contains(placed));
}

// A second window beside the ledger takes the next free side: right, left,
// (narrowed where it may be), below, above, else over the ledger.
void TestMonthlyPlacement::placedClearOfOthers_data()
{
    QTest::addColumn<QRect>("owner");
    QTest::addColumn<QSize>("frame");
    QTest::addColumn<QList<QRect>>("taken");
    QTest::addColumn<bool>("fixedSize");
    QTest::addColumn<QRect>("expected");
    // With this owner there are 445 free on either side, so what is taken decides the side.
    const QRect centred(453, 137, 374, 526);
    const QRect right(835, 137, 300, 200);
    // 453 - 8 - 300 = 145, level with the owner's top.
    QTest::newRow("right taken: left")
        << centred << QSize(300, 200) << QList<QRect>{right} << true << QRect(145, 137, 300, 200);
    QTest::newRow("right taken: narrowed to the left")
        << centred << QSize(904, 704) << QList<QRect>{right} << false << QRect(0, 96, 445, 704);
    // Below means the owner's left edge and 100 + 400 + 8 = 508.
    QTest::newRow("both sides taken: below")
        << QRect(453, 100, 374, 400) << QSize(300, 200)
        << QList<QRect>{QRect(835, 100, 300, 200), QRect(145, 100, 300, 200)} << true
        << QRect(453, 508, 300, 200);
    // Below would start at 758 and end at 958, past the screen's 800, so it goes above: 350 - 8 -
    // 200 = 142.
    QTest::newRow("both sides taken, no room below: above")
        << QRect(453, 350, 374, 400) << QSize(300, 200)
        << QList<QRect>{QRect(835, 350, 300, 200), QRect(145, 350, 300, 200)} << true
        << QRect(453, 142, 300, 200);
    QTest::newRow("another window out of the way")
        << centred << QSize(300, 200) << QList<QRect>{QRect(0, 0, 100, 100)} << true
        << QRect(835, 137, 300, 200);
    // Nothing is taken, yet no side has room: 988 + 300 passes 1280, the left would start at -8,
    // and 200 fits neither above nor below. The lower right corners are lined up: 980 - 300 = 680
    // and 700 - 200 = 500.
    QTest::newRow("no room: over the ledger's lower right corner")
        << QRect(300, 100, 680, 600) << QSize(300, 200) << QList<QRect>{} << true
        << QRect(680, 500, 300, 200);
}

void TestMonthlyPlacement::placedClearOfOthers()
{
    QFETCH(QRect, owner);
    QFETCH(QSize, frame);
    QFETCH(QList<QRect>, taken);
    QFETCH(bool, fixedSize);
    QFETCH(QRect, expected);
    const QRect area(0, 0, 1280, 800);
    // A window of fixed size cannot be narrowed, so it has no least width and falls back to the
    // owner's corner; the other may shrink to 400 to fit a side.
    const QRect placed = fixedSize ? placedOverCorner(owner, frame, area, taken)
                                   : placedBeside(owner, frame, area, 400, taken);
    QCOMPARE(placed, expected);
    QVERIFY(area.contains(placed));
}

// A frame that fits is moved and keeps its size: 1280 - 300 = 980 and 800 - 200 = 600. One larger
// than the screen is cut down to it.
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
    // The contains() check alone would pass for a window lying over the ledger, so the two frames
    // must not meet either.
    QVERIFY(!frame.intersects(window->frameGeometry()));
    QVERIFY(monthly->width() >= 400);
}

// The find box and the monthly totals both open beside the ledger, whichever
// comes first: the second keeps clear of the first, of the ledger, and of
// the screen's edges.
void TestMonthlyPlacement::findBoxAndMonthsApart_data()
{
    QTest::addColumn<bool>("findFirst");
    QTest::newRow("months first") << false;
    QTest::newRow("find first") << true;
}

void TestMonthlyPlacement::findBoxAndMonthsApart()
{
    QFETCH(bool, findFirst);
    // Whichever opens first has the free choice of side and the second must work round it, so both
    // orders are tried.
    FindBox *box = findFirst ? openFind() : nullptr;
    MonthlyTotalsWindow *monthly = openMonthly();
    if (!findFirst)
        box = openFind();
    QVERIFY(box);
    QVERIFY(monthly);
    QVERIFY(box->isVisible());
    QVERIFY(monthly->isVisible());
    const QRect find = frameOf(box);
    const QRect months = frameOf(monthly);
    const auto shown = [](const QRect &r) {
        return u"%1,%2 %3x%4"_s.arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
    };
    // Names all four rectangles, since a failed overlap check would otherwise not say where the
    // windows were.
    const QString where = u"find %1, months %2, ledger %3 on %4"_s.arg(
        shown(find), shown(months), shown(window->frameGeometry()), shown(area()));
    QVERIFY2(!find.intersects(months), qPrintable(where));
    QVERIFY2(area().contains(find), qPrintable(where));
    QVERIFY2(area().contains(months), qPrintable(where));
    QVERIFY2(!find.intersects(window->frameGeometry()), qPrintable(where));
    QVERIFY2(!months.intersects(window->frameGeometry()), qPrintable(where));
    QVERIFY(monthly->width() >= 400);
}

// A place remembered on a larger screen (or at a smaller scale) is brought
// back onto this one, and made to fit it.
void TestMonthlyPlacement::rememberedPlaceBroughtBackOnScreen()
{
    {
        MonthlyTotalsWindow *monthly = openMonthly();
        QVERIFY(monthly);
        // Starts near the lower right corner and is larger than the screen both ways, so bringing
        // it back takes a move and a cut in size.
        monthly->setGeometry(QRect(area().right() - 100, area().bottom() - 80, area().width() + 300,
                                   area().height() + 200));
        monthly->close(); // remembered as it was left
    }
    // A new ledger window stands for the next start of the program: the place can no longer come
    // from the old window, just from what was remembered.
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
    // Closing may delete the window, and QPointer then turns null instead of dangling; the wait
    // below accepts either a deleted or a hidden window.
    QPointer<MonthlyTotalsWindow> monthly = openMonthly();
    QVERIFY(monthly);
    QApplication::setActiveWindow(monthly);
    monthly->monthTable()->setFocus();
    // The key goes to the table, which has the focus as in normal use, so Escape must get past it
    // to the window.
    QTest::keyClick(monthly->monthTable(), Qt::Key_Escape);
    QTRY_VERIFY(monthly.isNull() || !monthly->isVisible());
    QVERIFY(window->isVisible()); // the ledger stays
}

QTEST_MAIN(TestMonthlyPlacement)
#include "tst_monthly_placement.moc"
