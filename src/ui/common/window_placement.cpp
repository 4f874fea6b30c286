#include "ui/common/window_placement.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace pokori {

namespace {

// The window manager's frame around a client area. Known once a window has
// been shown (and kept while it is hidden); before that, another visible
// window shows its size. Without either the client area is centred.
QMargins frameMargins(const QWidget *window)
{
    if (const QWindow *handle = window->windowHandle()) {
        const QMargins own = handle->frameMargins();
        if (!own.isNull())
            return own;
    }
    for (const QWindow *other : QGuiApplication::topLevelWindows())
        if (other->isVisible() && other->type() != Qt::Popup && other->type() != Qt::ToolTip)
            return other->frameMargins();
    return {};
}

} // namespace

void makeFixedWindow(QWidget *window)
{
    const Qt::WindowFlags type = window->windowFlags() & Qt::WindowType_Mask;
    window->setWindowFlags(type | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                           Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                           Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
}

bool placementLeftToCompositor()
{
    return QGuiApplication::platformName().startsWith(QLatin1String("wayland"));
}

void centreOnScreen(QWidget *window)
{
    if (placementLeftToCompositor())
        return;
    QScreen *screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    const QMargins margins = frameMargins(window);
    const QSize frame = window->size().grownBy(margins);
    // move() places the frame's top-left corner.
    window->move(area.x() + (area.width() - frame.width()) / 2,
                 area.y() + (area.height() - frame.height()) / 2);
}

void showFirstTimeCentred(QWidget *window)
{
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, window, &QObject::deleteLater);
    centreOnScreen(window);
    window->show();
    centreOnScreen(window); // again, now that the frame around it is known
    // A new window gets the focus from a Wayland compositor by itself, and
    // the program may not ask for it there.
    if (!placementLeftToCompositor())
        window->activateWindow();
}

void bringForward(QWidget *window)
{
    window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->show();
    window->raise();
    if (!placementLeftToCompositor())
        window->activateWindow();
}

QMargins windowFrameMargins(const QWidget *window) { return frameMargins(window); }

QRect keptWithin(const QRect &frame, const QRect &area)
{
    QRect kept(frame.topLeft(), frame.size().boundedTo(area.size()));
    kept.moveLeft(std::clamp(kept.left(), area.left(), area.right() - kept.width() + 1));
    kept.moveTop(std::clamp(kept.top(), area.top(), area.bottom() - kept.height() + 1));
    return kept;
}

QRect placedBeside(const QRect &owner, QSize frame, const QRect &area, int minimumWidth)
{
    constexpr int Gap = 8;
    frame = frame.boundedTo(area.size());
    const int right = area.right() - (owner.right() + Gap); // room right of the owner
    const int left = owner.left() - Gap - area.left();      // room left of it
    QRect placed(QPoint(), frame);
    if (frame.width() <= right) {
        placed.moveLeft(owner.right() + 1 + Gap);
    } else if (frame.width() <= left) {
        placed.moveRight(owner.left() - 1 - Gap);
    } else {
        const bool toRight = right >= left;
        const int room = std::max(right, left);
        if (room >= minimumWidth) {
            placed.setWidth(room);
            if (toRight)
                placed.moveLeft(owner.right() + 1 + Gap);
            else
                placed.moveRight(owner.left() - 1 - Gap);
        } else if (toRight) {
            placed.moveRight(area.right());
        } else {
            placed.moveLeft(area.left());
        }
    }
    placed.moveTop(owner.top());
    return keptWithin(placed, area);
}

} // namespace pokori
