#include "ui/common/window_placement.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <functional>
#include <utility>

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

// The window moved, and made smaller where it must, so that its frame lies
// wholly on its screen's available area.
void keepOnScreenNow(QWidget *window)
{
    const QScreen *screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    const QMargins margins = frameMargins(window);
    // A minimum set here outweighs the one the layout would set.
    const QSize room = area.size().shrunkBy(margins);
    if (window->minimumWidth() > room.width() || window->minimumHeight() > room.height())
        window->setMinimumSize(window->minimumSize().boundedTo(room));
    // pos() is the frame's top-left corner; the size is the client area's.
    const QRect frame(window->pos(), window->size().grownBy(margins));
    const QRect kept = keptWithin(frame, area);
    if (kept.size() != frame.size())
        window->resize(kept.size().shrunkBy(margins));
    if (kept.topLeft() != frame.topLeft())
        window->move(kept.topLeft());
}

// Runs a step once, when a window is first shown on the screen, and goes.
class WhenFirstExposed : public QObject {
public:
    WhenFirstExposed(QWindow *window, std::function<void()> step)
        : QObject(window), m_window(window), m_step(std::move(step))
    {
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_window && event->type() == QEvent::Expose && m_window->isExposed()) {
            m_window->removeEventFilter(this);
            deleteLater();
            m_step();
        }
        return false;
    }

private:
    QWindow *m_window;
    std::function<void()> m_step;
};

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

QRect movedAside(const QRect &frame, const QRect &area, int step)
{
    QRect moved = frame.translated(step, step);
    if (moved.right() > area.right())
        moved.moveLeft(frame.left() - step);
    if (moved.bottom() > area.bottom())
        moved.moveTop(frame.top() - step);
    return keptWithin(moved, area);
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

void keepOnScreen(QWidget *window)
{
    if (placementLeftToCompositor())
        return;
    keepOnScreenNow(window);
    // Once the window manager has framed and placed it (it may push a window
    // below a panel), again with the frame it then has.
    QWindow *handle = window->windowHandle();
    if (!handle || handle->isExposed())
        return;
    auto *watcher = new WhenFirstExposed(handle, [window] { keepOnScreenNow(window); });
    handle->installEventFilter(watcher);
}

std::optional<QRect> freePlaceBeside(const QRect &owner, QSize frame, const QRect &area,
                                     int minimumWidth, const QList<QRect> &taken)
{
    constexpr int Gap = 8;
    frame = frame.boundedTo(area.size());
    const int right = area.right() - (owner.right() + Gap); // room right of the owner
    const int left = owner.left() - Gap - area.left();      // room left of it
    const int below = area.bottom() - (owner.bottom() + Gap);
    const int above = owner.top() - Gap - area.top();
    const auto free = [&](const QRect &place) {
        const QRect kept = keptWithin(place, area);
        for (const QRect &other : taken)
            if (kept.intersects(other))
                return std::optional<QRect>();
        return std::optional<QRect>(kept);
    };
    const auto toRight = [&](QRect place) {
        place.moveTopLeft(QPoint(owner.right() + 1 + Gap, owner.top()));
        return free(place);
    };
    const auto toLeft = [&](QRect place) {
        place.moveTopRight(QPoint(owner.left() - 1 - Gap, owner.top()));
        return free(place);
    };
    const QRect whole(QPoint(), frame);
    if (frame.width() <= right)
        if (const auto place = toRight(whole))
            return place;
    if (frame.width() <= left)
        if (const auto place = toLeft(whole))
            return place;
    // Narrowed to the room on one side, the larger first.
    for (const bool rightSide : {right >= left, right < left}) {
        const int room = rightSide ? right : left;
        if (room < minimumWidth || room >= frame.width())
            continue;
        const QRect narrowed(QPoint(), QSize(room, frame.height()));
        if (const auto place = rightSide ? toRight(narrowed) : toLeft(narrowed))
            return place;
    }
    if (frame.height() <= below)
        if (const auto place = free(whole.translated(owner.left(), owner.bottom() + 1 + Gap)))
            return place;
    if (frame.height() <= above)
        if (const auto place =
                free(whole.translated(owner.left(), owner.top() - Gap - frame.height())))
            return place;
    return std::nullopt;
}

QRect placedBeside(const QRect &owner, QSize frame, const QRect &area, int minimumWidth,
                   const QList<QRect> &taken)
{
    if (const auto place = freePlaceBeside(owner, frame, area, minimumWidth, taken))
        return *place;
    // No room beside it: over the owner, at the screen's edge on its larger side.
    frame = frame.boundedTo(area.size());
    const bool toRight = area.right() - owner.right() >= owner.left() - area.left();
    QRect placed(QPoint(), frame);
    if (toRight)
        placed.moveRight(area.right());
    else
        placed.moveLeft(area.left());
    placed.moveTop(owner.top());
    return keptWithin(placed, area);
}

QRect placedOverCorner(const QRect &owner, QSize frame, const QRect &area,
                       const QList<QRect> &taken)
{
    if (const auto place = freePlaceBeside(owner, frame, area, frame.width(), taken))
        return *place;
    // Over the owner's lower right corner: its buttons rather than its rows.
    QRect placed(QPoint(), frame.boundedTo(area.size()));
    placed.moveBottomRight(owner.bottomRight());
    return keptWithin(placed, area);
}

} // namespace pokori
