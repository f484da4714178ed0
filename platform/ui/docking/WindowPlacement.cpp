#include "platform/ui/docking/WindowPlacement.h"

#include "platform/ui/Form.h"
#include "platform/ui/detail/WidgetImpl.h"

#include <QMainWindow>
#include <QMenuBar>

namespace platform::ui {

namespace {

QMainWindow* placedWindowOf(const Form& window)
{
    return qobject_cast<QMainWindow*>(window.impl().widget.data());
}

// The restored rectangle a maximised window keeps; Qt keeps it as the
// normal geometry. Rectangles leave out the window system's decoration,
// whose size is known only once a window is shown, so that a placement
// reads back the same shown or hidden.
Rect placementRectOf(const QMainWindow& window)
{
    const QRect normal =
        window.isMaximized() || window.isMinimized() ? window.normalGeometry() : window.geometry();
    return {normal.left(), normal.top(), normal.right() + 1, normal.bottom() + 1};
}

} // namespace

WindowPlacement getPlacement(const Form& window)
{
    WindowPlacement placement;
    const QMainWindow* placed = placedWindowOf(window);
    if (!placed)
        return placement;
    placement.normal = placementRectOf(*placed);
    if (placed->isMaximized())
        placement.showState = WindowPlacement::kShowMaximized;
    else if (placed->isMinimized())
        placement.showState = WindowPlacement::kShowMinimized;
    return placement;
}

void setPlacement(Form& window, const WindowPlacement& placement, bool show)
{
    QMainWindow* placed = placedWindowOf(window);
    if (!placed)
        return;
    const Qt::WindowStates kept = placed->windowState() & ~(Qt::WindowMaximized | Qt::WindowMinimized);
    placed->setWindowState(kept);
    placed->setGeometry(placement.normal.left, placement.normal.top, std::max(1, placement.normal.width()),
                        std::max(1, placement.normal.height()));
    Qt::WindowStates state = kept;
    if (placement.showState == WindowPlacement::kShowMaximized)
        state |= Qt::WindowMaximized;
    else if (placement.showState == WindowPlacement::kShowMinimized)
        state |= Qt::WindowMinimized;
    placed->setWindowState(state);
    if (show)
        placed->setVisible(true);
}

void setWindowDecorations(Form& window, bool decorated)
{
    QMainWindow* placed = placedWindowOf(window);
    if (!placed)
        return;
    const bool wasShown = placed->isVisible();
    const QRect geometry = placed->geometry();
    placed->setWindowFlag(Qt::FramelessWindowHint, !decorated);
    placed->menuBar()->setVisible(decorated);
    placed->setGeometry(geometry);
    // Changing the flags hides a window; it comes back as it was.
    if (wasShown)
        placed->setVisible(true);
}

bool hasWindowDecorations(const Form& window)
{
    const QMainWindow* placed = placedWindowOf(window);
    return placed && !placed->windowFlags().testFlag(Qt::FramelessWindowHint);
}

bool menuBarShown(const Form& window)
{
    const QMainWindow* placed = placedWindowOf(window);
    return placed && placed->menuWidget() && !placed->menuWidget()->isHidden();
}

} // namespace platform::ui
