/*
 * Exercises the about box with Qt Test, opening it through showAboutBox, closing it through
 * closeAboutBox or its own controls, and finding the live instance with topLevelWindow. Tests
 * share no window: cleanup closes what was opened, flushes deferred deletions and checks that no
 * box remains. Where destruction matters, a test holds the box in a QPointer and checks that it
 * turned null. The last two tests run a real event loop to see which open windows keep the
 * application alive.
 */
#include "ui/help/about_box.h"
#include "ui/help/help_viewer.h"

#include "top_level_window.h"

#include <QApplication>
#include <QFrame>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>

using namespace pokori;

namespace {

// Deletes what close() handed to deleteLater.
void FlushDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

// Hidden boxes and closed ones still waiting for their deferred deletion count too, so expect 0
// only after the deletions have been flushed.
int CountAboutBoxes()
{
    int n = 0;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (qobject_cast<AboutBox *>(w))
            ++n;
    return n;
}

} // namespace

class TestAboutBox : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void showsOneBoxAtMost();
    void isModelessWithoutOwner();
    void opensWithFocusOnCommand1();
    void escapeLeavesItOpen();
    void enterOnCommand1Closes_data();
    void enterOnCommand1Closes();
    void command1ClosesAndNextShowLoadsAfresh();
    void closeAboutBoxClosesIt();
    void texts();
    void controlGeometry_data();
    void controlGeometry();
    void fixedSizeCentredWithoutMinMaxBoxes();
    void coloursAndFont();
    void keepsProgramRunningAfterMainWindowCloses();
    void helpViewerDoesNotKeepProgramRunning();
};

void TestAboutBox::init()
{
    // Gives Qt fonts to fall back on where the requested family is not installed.
    QFont::insertSubstitutions(QStringLiteral("ＭＳ Ｐゴシック"),
                               {QStringLiteral("IPAPGothic"), QStringLiteral("Noto Sans CJK JP")});
}

void TestAboutBox::cleanup()
{
    // Runs even when a test stopped early at a failed check, so a leftover window cannot leak into
    // the next test. Deleting a null viewer does nothing.
    closeAboutBox();
    delete topLevelWindow<HelpViewer>();
    FlushDeletes();
    QCOMPARE(CountAboutBoxes(), 0);
}

void TestAboutBox::showsOneBoxAtMost()
{
    showAboutBox();
    AboutBox *first = topLevelWindow<AboutBox>();
    QVERIFY(first);
    QVERIFY(first->isVisible());
    showAboutBox();
    // Comparing addresses proves that the second call reused the box; the count alone would also
    // accept a replacement.
    QCOMPARE(topLevelWindow<AboutBox>(), first);
    QCOMPARE(CountAboutBoxes(), 1);

    // Hidden behind other windows or minimized, it is brought back, not duplicated.
    first->showMinimized();
    showAboutBox();
    QCOMPARE(topLevelWindow<AboutBox>(), first);
    QVERIFY(first->isVisible());
    QVERIFY(!first->isMinimized());
}

void TestAboutBox::isModelessWithoutOwner()
{
    // Declared before the button, so the button is destroyed first and leaves its parent's child
    // list. In the reverse order ledger would delete an object on the stack.
    QWidget ledger;
    ledger.show();
    showAboutBox();
    AboutBox *box = topLevelWindow<AboutBox>();
    QVERIFY(box->isWindow());
    QCOMPARE(box->parentWidget(), nullptr);
    QCOMPARE(box->windowModality(), Qt::NonModal);
    QCOMPARE(QApplication::activeModalWidget(), nullptr);
    // The ledger window still takes input.
    QPushButton button(&ledger);
    int clicks = 0;
    connect(&button, &QPushButton::clicked, this, [&] { ++clicks; });
    // A child added to a parent that is already visible stays hidden until it is shown itself.
    button.show();
    QTest::mouseClick(&button, Qt::LeftButton);
    QCOMPARE(clicks, 1);
}

void TestAboutBox::opensWithFocusOnCommand1()
{
    showAboutBox();
    AboutBox *box = topLevelWindow<AboutBox>();
    // QApplication::focusWidget() is null until one of the program's windows is active, whereas
    // box->focusWidget() only reports the child the window remembers.
    QVERIFY(QTest::qWaitForWindowActive(box));
    auto *command1 = box->findChild<QPushButton *>(QStringLiteral("Command1"));
    QVERIFY(command1);
    QCOMPARE(box->focusWidget(), command1);
    QCOMPARE(QApplication::focusWidget(), command1);
    // With both flags off, Enter does not reach the button through Qt's default-button handling,
    // yet enterOnCommand1Closes still expects it to work.
    QVERIFY(!command1->isDefault());
    QVERIFY(!command1->autoDefault());
}

void TestAboutBox::escapeLeavesItOpen()
{
    showAboutBox();
    AboutBox *box = topLevelWindow<AboutBox>();
    QVERIFY(QTest::qWaitForWindowActive(box));
    // The key goes to the focused child first, then straight to the box, so both routes are
    // covered.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QTest::keyClick(box, Qt::Key_Escape);
    // Completes any pending deletion, so a box that had closed would no longer be found and the
    // comparison would fail before box is dereferenced.
    FlushDeletes();
    QCOMPARE(topLevelWindow<AboutBox>(), box);
    QVERIFY(box->isVisible());
}

void TestAboutBox::enterOnCommand1Closes_data()
{
    QTest::addColumn<int>("key");
    // Qt calls the main Enter key Key_Return and the keypad one Key_Enter. The casts match the int
    // column, whose type QFETCH must name exactly.
    QTest::newRow("Enter") << int(Qt::Key_Return);
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter);
    QTest::newRow("Space") << int(Qt::Key_Space);
}

// The focused 閉じる is pressed by Enter as by Space.
void TestAboutBox::enterOnCommand1Closes()
{
    QFETCH(int, key);
    showAboutBox();
    // QPointer becomes null when the box is destroyed; a raw pointer would dangle and could not be
    // checked.
    QPointer<AboutBox> box = topLevelWindow<AboutBox>();
    QVERIFY(QTest::qWaitForWindowActive(box));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key(key));
    FlushDeletes();
    QVERIFY(box.isNull());
}

void TestAboutBox::command1ClosesAndNextShowLoadsAfresh()
{
    showAboutBox();
    QPointer<AboutBox> box = topLevelWindow<AboutBox>();
    QTest::mouseClick(box->findChild<QPushButton *>(QStringLiteral("Command1")), Qt::LeftButton);
    FlushDeletes();
    QVERIFY(box.isNull());
    QCOMPARE(topLevelWindow<AboutBox>(), nullptr);

    showAboutBox();
    QVERIFY(topLevelWindow<AboutBox>());
    QVERIFY(topLevelWindow<AboutBox>()->isVisible());
    QCOMPARE(CountAboutBoxes(), 1);
}

void TestAboutBox::closeAboutBoxClosesIt()
{
    closeAboutBox(); // nothing open: nothing happens
    showAboutBox();
    QPointer<AboutBox> box = topLevelWindow<AboutBox>();
    closeAboutBox();
    // No flush comes before this check, so closeAboutBox must have destroyed the box by the time
    // it returns. After a plain close(), as below, the deletion is still pending.
    QVERIFY(box.isNull());
    QCOMPARE(CountAboutBoxes(), 0);

    // The close box unloads it as Command1 does.
    showAboutBox();
    box = topLevelWindow<AboutBox>();
    box->close();
    FlushDeletes();
    QVERIFY(box.isNull());
}

void TestAboutBox::texts()
{
    showAboutBox();
    AboutBox *box = topLevelWindow<AboutBox>();
    QCOMPARE(box->objectName(), QStringLiteral("Ver"));
    QCOMPARE(box->windowTitle(), QStringLiteral("ヴァージョン情報"));
    QCOMPARE(box->findChild<QLabel *>(QStringLiteral("Label1"))->text(),
             QStringLiteral("ホロミ式のポコリ帳"));
    QCOMPARE(box->findChild<QLabel *>(QStringLiteral("Label2"))->text(), QStringLiteral("Ver 1.8"));
    QCOMPARE(box->findChild<QPushButton *>(QStringLiteral("Command1"))->text(),
             QStringLiteral("閉じる"));
    QVERIFY(!box->windowIcon().isNull());
}

void TestAboutBox::controlGeometry_data()
{
    // Rectangles are x, y, width, height relative to the box. Line1 at y 47 with height 2 fills
    // rows 47 and 48, which coloursAndFont samples.
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");
    QTest::newRow("Image1") << QStringLiteral("Image1") << QRect(32, 16, 32, 32);
    QTest::newRow("Label1") << QStringLiteral("Label1") << QRect(128, 24, 153, 17);
    QTest::newRow("Line1") << QStringLiteral("Line1") << QRect(120, 47, 168, 2);
    QTest::newRow("Label2") << QStringLiteral("Label2") << QRect(176, 56, 57, 17);
    QTest::newRow("Command1") << QStringLiteral("Command1") << QRect(128, 88, 89, 25);
}

void TestAboutBox::controlGeometry()
{
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    showAboutBox();
    auto *control = topLevelWindow<AboutBox>()->findChild<QWidget *>(name);
    QVERIFY(control);
    QCOMPARE(control->geometry(), geometry);
    // True only if the box itself is shown as well, since a child of a hidden window is not
    // visible.
    QVERIFY(control->isVisible());
}

void TestAboutBox::fixedSizeCentredWithoutMinMaxBoxes()
{
    showAboutBox();
    AboutBox *box = topLevelWindow<AboutBox>();
    QVERIFY(QTest::qWaitForWindowExposed(box));
    QCOMPARE(box->size(), QSize(345, 127));
    QCOMPARE(box->minimumSize(), QSize(345, 127));
    QCOMPARE(box->maximumSize(), QSize(345, 127));
    const Qt::WindowFlags flags = box->windowFlags();
    QVERIFY(!(flags & Qt::WindowMinimizeButtonHint));
    QVERIFY(!(flags & Qt::WindowMaximizeButtonHint));
    QVERIFY(flags & Qt::WindowCloseButtonHint);
    QVERIFY(flags & Qt::WindowSystemMenuHint);
    const QPoint centre = QGuiApplication::primaryScreen()->availableGeometry().center();
    // The distance is |dx| + |dy|, leaving room for integer rounding of both centres: off by (1,
    // 1) gives 2 and passes, (2, 1) gives 3 and fails.
    QVERIFY2((box->frameGeometry().center() - centre).manhattanLength() <= 2,
             qPrintable(QStringLiteral("frame centred at %1,%2")
                            .arg(box->frameGeometry().center().x())
                            .arg(box->frameGeometry().center().y())));
}

void TestAboutBox::coloursAndFont()
{
    showAboutBox();
    AboutBox *box = topLevelWindow<AboutBox>();
    QVERIFY(QTest::qWaitForWindowExposed(box));
    auto *label1 = box->findChild<QLabel *>(QStringLiteral("Label1"));
    auto *label2 = box->findChild<QLabel *>(QStringLiteral("Label2"));
    auto *image = box->findChild<QLabel *>(QStringLiteral("Image1"));
    for (QLabel *label : {label1, label2}) {
        // family() returns the requested name even when a substitute from init is drawn.
        QCOMPARE(label->font().family(), QStringLiteral("ＭＳ Ｐゴシック"));
        QCOMPARE(label->font().pointSizeF(), 9.75);
        QVERIFY(label->font().bold());
    }
    QVERIFY(image->hasScaledContents());
    QCOMPARE(image->pixmap().size(), QSize(32, 32));

    // What is drawn, not only what is set.
    const QImage shot = box->grab().toImage();
    QCOMPARE(shot.pixelColor(5, 5), QColor(64, 0, 0));
    QCOMPARE(shot.pixelColor(200, 48), QColor(192, 192, 192));
    QCOMPARE(shot.pixelColor(200, 47), QColor(192, 192, 192));
    QCOMPARE(shot.pixelColor(200, 46), QColor(64, 0, 0));
    // Counts only exact matches, so antialiased edge pixels are left out and the minimums below
    // stay low. bottom() and right() are the last row and column inside the rectangle, hence <=.
    auto textPixels = [&](const QRect &area) {
        int n = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                if (shot.pixelColor(x, y) == QColor(255, 255, 128))
                    ++n;
        return n;
    };
    QVERIFY(textPixels(label1->geometry()) > 40);
    QVERIFY(textPixels(label2->geometry()) > 20);
    // The book is drawn at its own size: its fold, a white page, a line of text.
    QCOMPARE(shot.pixelColor(32 + 15, 16 + 20), QColor(128, 128, 128));
    QCOMPARE(shot.pixelColor(32 + 5, 16 + 11), QColor(255, 255, 255));
    QCOMPARE(shot.pixelColor(32 + 5, 16 + 12), QColor(0, 0, 128));
    // Command1 keeps the standard colours.
    QCOMPARE(box->findChild<QPushButton *>(QStringLiteral("Command1"))
                 ->palette()
                 .color(QPalette::Button),
             QApplication::palette().color(QPalette::Button));
}

// The box counts as a window of the program: closing the ledger window leaves
// the program running until the box is closed too.
void TestAboutBox::keepsProgramRunningAfterMainWindowCloses()
{
    // Without this setting, closing the last window would not end exec() and only the watchdog
    // would.
    QVERIFY(QGuiApplication::quitOnLastWindowClosed());
    // On the heap because WA_DeleteOnClose deletes it; that deletion emits the destroyed signal
    // used below.
    auto *ledger = new QWidget;
    ledger->setAttribute(Qt::WA_DeleteOnClose);
    ledger->show();
    showAboutBox();
    bool runningAfterLedgerClosed = false;
    QObject guard; // cancels the call below if exec returns before it runs
    QTimer::singleShot(0, ledger, &QWidget::close);
    // Closing the last window would post the quit; once the ledger is gone,
    // a call queued behind that quit runs only if the program kept running.
    connect(ledger, &QObject::destroyed, &guard, [&] {
        QMetaObject::invokeMethod(
            &guard,
            [&] {
                runningAfterLedgerClosed = true;
                // Closes the last remaining window, which should end exec() with 0.
                QTest::mouseClick(topLevelWindow<AboutBox>()->findChild<QPushButton *>(
                                      QStringLiteral("Command1")),
                                  Qt::LeftButton);
            },
            Qt::QueuedConnection);
    });
    QTimer watchdog;
    watchdog.setSingleShot(true);
    // Exit code 2 tells a loop that never ended from a normal quit, which returns 0.
    connect(&watchdog, &QTimer::timeout, qApp, [] { QCoreApplication::exit(2); });
    watchdog.start(10000);
    QCOMPARE(QCoreApplication::exec(), 0);
    // exec() also returns 0 if closing the ledger already quit the program; only this flag tells
    // the two apart.
    QVERIFY(runningAfterLedgerClosed);
}

void TestAboutBox::helpViewerDoesNotKeepProgramRunning()
{
    auto *ledger = new QWidget;
    ledger->setAttribute(Qt::WA_DeleteOnClose);
    ledger->show();
    // POKORI_BIN_DIR must be a string literal, as it is joined to the file name at compile time.
    openHelpViewer(QStringLiteral(POKORI_BIN_DIR "/ADD.HLP"));
    // Without an open viewer the ledger would be the only window and the test would prove nothing.
    QVERIFY(topLevelWindow<HelpViewer>());
    QTimer::singleShot(0, ledger, &QWidget::close);
    QTimer watchdog;
    watchdog.setSingleShot(true);
    connect(&watchdog, &QTimer::timeout, qApp, [] { QCoreApplication::exit(2); });
    watchdog.start(5000);
    // The viewer is still open when the ledger closes. If it counted as a window of the program,
    // the loop would run on until the watchdog returned 2.
    QCOMPARE(QCoreApplication::exec(), 0);
}

QTEST_MAIN(TestAboutBox)
#include "tst_about_box.moc"
