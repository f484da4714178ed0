#pragma once

// Internal to platform/ui: where a window of the program's own goes the first
// time it is shown without a place given to it.

#include <QApplication>
#include <QGuiApplication>
#include <QRect>
#include <QScreen>
#include <QSize>
#include <QWidget>

#include <algorithm>

namespace platform::ui::detail {

// The window a person works in, for a window about to be shown: the active
// one, else the largest shown window of the program (other than `shown`);
// null when there is none.
inline QWidget* workingWindowFor(const QWidget* shown)
{
    QWidget* active = QApplication::activeWindow();
    if (active && active != shown && active->isVisible())
        return active;
    QWidget* largest = nullptr;
    long largestArea = 0;
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top == shown || !top->isVisible() || (top->windowFlags() & Qt::Popup) == Qt::Popup)
            continue;
        const long area = static_cast<long>(top->width()) * top->height();
        if (area > largestArea) {
            largest = top;
            largestArea = area;
        }
    }
    return largest;
}

// The top left that centres a window of `size` over `over` (over the screen's
// work area when it is null), kept inside the work area of that screen.
inline QPoint centredOver(const QWidget* over, QSize size)
{
    const QRect target = over ? over->frameGeometry() : QRect();
    QScreen* screen = over ? over->screen() : QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : target;
    const QPoint middle = over ? target.center() : area.center();
    QPoint topLeft = middle - QPoint(size.width() / 2, size.height() / 2);
    if (!area.isEmpty()) {
        topLeft.setX(std::max(area.left(), std::min(topLeft.x(), area.right() + 1 - size.width())));
        topLeft.setY(std::max(area.top(), std::min(topLeft.y(), area.bottom() + 1 - size.height())));
    }
    return topLeft;
}

} // namespace platform::ui::detail
