// Windows kept wholly on a small screen at a large scale: a 1280x1024
// offscreen screen (tests/ui/months/small_screen.json) at QT_SCALE_FACTOR=2,
// 640x512 to the program, as a HiDPI setting makes of such a monitor.

#include "ui/common/settings.h"
#include "ui/common/window_placement.h"
#include "ui/desktop/application_setup.h"
#include "ui/ledger/ledger_window.h"
#include "ui/months/monthly_totals_window.h"

#include <QAction>
#include <QApplication>
#include <QScreen>
#include <QVBoxLayout>
#include <QtTest>

#include <memory>

using namespace pokori;
using namespace Qt::StringLiterals;

namespace {

// The whole window, its frame included.
QRect frameOf(const QWidget *w)
{
    return QRect(w->pos(), w->size().grownBy(windowFrameMargins(w)));
}

QString shown(const QRect &r)
{
    return u"%1,%2 %3x%4"_s.arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

} // namespace

class TestKeepOnScreen : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { prepareApplication(*qApp); }
    void theScreenIsSmall();
    void windowLargerThanTheScreen_data();
    void windowLargerThanTheScreen();
    void pushedDownAsItIsMapped();
    void monthlyTotalsWhollyOnTheScreen_data();
    void monthlyTotalsWhollyOnTheScreen();
};

// What the test is about: the screen as a scale of 2 makes it.
void TestKeepOnScreen::theScreenIsSmall()
{
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QVERIFY2(area.height() <= 512, qPrintable(shown(area)));
}

// A layout that asks for more than the screen has gets less, and the window
// is moved wholly onto the screen, wherever it stood.
void TestKeepOnScreen::windowLargerThanTheScreen_data()
{
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<QSize>("minimum");
    QTest::newRow("taller, off the bottom") << QPoint(0, 40) << QSize(300, 600);
    QTest::newRow("wider and taller, off the top left") << QPoint(-30, -30) << QSize(900, 700);
    QTest::newRow("fits, off the bottom right") << QPoint(500, 400) << QSize(200, 150);
}

void TestKeepOnScreen::windowLargerThanTheScreen()
{
    QFETCH(QPoint, at);
    QFETCH(QSize, minimum);
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    auto *inside = new QWidget;
    inside->setMinimumSize(minimum);
    layout->addWidget(inside);
    window.move(at);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    keepOnScreen(&window);
    const QRect area = window.screen()->availableGeometry();
    QTRY_VERIFY2(area.contains(frameOf(&window)),
                 qPrintable(shown(frameOf(&window)) + u" on "_s + shown(area)));
    if (minimum.width() < area.width() && minimum.height() < area.height())
        QVERIFY(window.size().width() >= minimum.width()); // not cut where it fits
}

// A window manager that places a new window below a panel, as it maps it,
// pushes a window that fitted off the bottom: it is brought back once shown.
void TestKeepOnScreen::pushedDownAsItIsMapped()
{
    QWidget window;
    const QRect area = window.screen()->availableGeometry();
    window.resize(area.width() - 40, area.height() - 10);
    window.move(area.topLeft());
    window.show();
    keepOnScreen(&window);
    window.move(area.left(), area.top() + 40); // the window manager's place
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTRY_VERIFY2(area.contains(frameOf(&window)),
                 qPrintable(shown(frameOf(&window)) + u" on "_s + shown(area)));
}

// The monthly totals, opened the first time and again at a place remembered
// on a larger screen, stand wholly on this one, their frame included.
void TestKeepOnScreen::monthlyTotalsWhollyOnTheScreen_data()
{
    QTest::addColumn<QByteArray>("remembered");
    QTest::newRow("first time") << QByteArray();
    QWidget large;
    large.setGeometry(20, 40, 1276, 1002);
    QTest::newRow("remembered from a larger screen") << large.saveGeometry();
}

void TestKeepOnScreen::monthlyTotalsWhollyOnTheScreen()
{
    QFETCH(QByteArray, remembered);
    Settings::instance().setMonthlyTotalsPlace(remembered, {});
    LedgerWindow window;
    window.showCentred();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.findChild<QAction *>(u"mnuMonthly"_s)->trigger();
    MonthlyTotalsWindow *monthly = window.monthlyTotalsWindow();
    QVERIFY(monthly);
    QVERIFY(QTest::qWaitForWindowExposed(monthly));
    const QRect area = monthly->screen()->availableGeometry();
    QVERIFY2(area.contains(frameOf(monthly)),
             qPrintable(shown(frameOf(monthly)) + u" on "_s + shown(area)));
    monthly->close();
}

QTEST_MAIN(TestKeepOnScreen)
#include "tst_keep_on_screen.moc"
