/*
 * Lists the desktop's screens and does the arithmetic for placing windows on them. The list comes
 * from Qt unless a replacement has been put in its place, which is process-wide state behind a
 * mutex. The placement functions use only the screens or area they are given, so callers pass in
 * the result of list() or a list of their own. Rectangles here have exclusive right and bottom
 * edges, which is why the last pixel is written as right - 1 or bottom - 1.
 */
#include "platform/ui/screens/Screens.h"

#include <QGuiApplication>
#include <QScreen>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <mutex>

namespace platform::ui {

namespace {

// Guards the list in replacedScreens(), so it must be held for each use of that reference. As a
// local static it is made on first use, whatever the order in which other statics are built.
std::mutex& replacedScreensMutex()
{
    static std::mutex mutex;
    return mutex;
}

// No value means Qt is asked; an empty list is a value too and makes list() report no screens.
std::optional<std::vector<Screens::Screen>>& replacedScreens()
{
    static std::optional<std::vector<Screens::Screen>> screens;
    return screens;
}

Rect rectOf(const QRect& r)
{
    // QRect::right() is left + width - 1, the last pixel, so the exclusive edge is worked out from
    // the width: a screen at 0 that is 1024 wide gives 1024, not 1023.
    return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

// Squared distance from a point to the nearest pixel of a rectangle. A
// stored point may lie as far from the screens as an int reaches, where the
// differences need 64 bits and their squares more.
double distanceToScreen(const Rect& r, int x, int y)
{
    const std::int64_t px = x;
    const std::int64_t py = y;
    // With right at 1024, x 1023 is inside at distance 0 and x 1024 is 1 away.
    const std::int64_t dx = px < r.left ? r.left - px : (px >= r.right ? px - (std::int64_t{r.right} - 1) : 0);
    const std::int64_t dy = py < r.top ? r.top - py : (py >= r.bottom ? py - (std::int64_t{r.bottom} - 1) : 0);
    return static_cast<double>(dx) * static_cast<double>(dx) + static_cast<double>(dy) * static_cast<double>(dy);
}

std::int64_t overlapArea(const Rect& a, const Rect& b)
{
    const std::int64_t w = std::int64_t{std::min(a.right, b.right)} - std::max(a.left, b.left);
    const std::int64_t h = std::int64_t{std::min(a.bottom, b.bottom)} - std::max(a.top, b.top);
    // Both sides must be positive before multiplying: rectangles apart in both directions have two
    // negative sides, whose product would look like an overlap.
    return w > 0 && h > 0 ? w * h : 0;
}

} // namespace

std::vector<Screens::Screen> Screens::list()
{
    {
        // The lock covers the test and the copy, and is released before Qt is asked.
        std::lock_guard lock(replacedScreensMutex());
        if (replacedScreens())
            return *replacedScreens();
    }
    std::vector<Screen> screens;
    // Without an application object Qt knows no screens, so the list is empty.
    if (!QGuiApplication::instance())
        return screens;
    QScreen* primary = QGuiApplication::primaryScreen();
    if (primary)
        screens.push_back({rectOf(primary->geometry()), rectOf(primary->availableGeometry())});
    // The primary screen is already first in the list and is skipped here so that it does not
    // appear twice.
    for (QScreen* screen : QGuiApplication::screens())
        if (screen != primary)
            screens.push_back({rectOf(screen->geometry()), rectOf(screen->availableGeometry())});
    return screens;
}

void Screens::replaceList(std::optional<std::vector<Screen>> screens)
{
    std::lock_guard lock(replacedScreensMutex());
    replacedScreens() = std::move(screens);
}

Rect Screens::workAreaNearest(const std::vector<Screen>& screens, const Rect& rect)
{
    // An empty rectangle overlaps nothing, so it is looked up as a point.
    if (rect.width() <= 0 || rect.height() <= 0)
        return workAreaNearest(screens, Point{rect.left, rect.top});
    const Screen* best = nullptr;
    std::int64_t bestArea = 0;
    for (const Screen& screen : screens) {
        const std::int64_t area = overlapArea(screen.bounds, rect);
        // The strict comparison keeps the first of equal overlaps, and starting from 0 it passes
        // over screens that do not overlap at all.
        if (area > bestArea) {
            best = &screen;
            bestArea = area;
        }
    }
    if (best)
        return best->workArea;
    // Nothing overlaps: the screen nearest to any pixel of the rectangle.
    std::int64_t bestDistance = std::numeric_limits<std::int64_t>::max();
    for (const Screen& screen : screens) {
        const Rect& b = screen.bounds;
        // At most one of the two differences is positive, and it is the gap in pixels; 0 means the
        // spans share a column. A rectangle starting at 1100 beside a screen ending at 1024 gives
        // 1100 - 1023 = 77.
        const std::int64_t dx = std::max<std::int64_t>(
            {0, std::int64_t{b.left} - (rect.right - 1), std::int64_t{rect.left} - (b.right - 1)});
        const std::int64_t dy = std::max<std::int64_t>(
            {0, std::int64_t{b.top} - (rect.bottom - 1), std::int64_t{rect.top} - (b.bottom - 1)});
        const std::int64_t distance = dx * dx + dy * dy;
        if (distance < bestDistance) {
            best = &screen;
            bestDistance = distance;
        }
    }
    return best ? best->workArea : Rect{};
}

Rect Screens::workAreaNearest(const std::vector<Screen>& screens, Point point)
{
    const Screen* best = nullptr;
    double bestDistance = std::numeric_limits<double>::infinity();
    for (const Screen& screen : screens) {
        const double distance = distanceToScreen(screen.bounds, point.x, point.y);
        if (distance < bestDistance) {
            best = &screen;
            bestDistance = distance;
        }
    }
    return best ? best->workArea : Rect{};
}

Rect Screens::fitInto(const Rect& area, long long left, long long top, long long width, long long height)
{
    const auto toInt = [](long long value) {
        return static_cast<int>(std::clamp<long long>(value, std::numeric_limits<int>::min(),
                                                      std::numeric_limits<int>::max()));
    };
    // There is nothing to fit into, so only the number range is kept. The far edges are added to
    // the cut position in 64 bits and cut again: left 2147483637 with width 300 ends at
    // 2147483647. A negative size counts as 0.
    if (area.width() <= 0 || area.height() <= 0) {
        const int x = toInt(left);
        const int y = toInt(top);
        return {x, y, toInt(static_cast<long long>(x) + std::max(0LL, width)),
                toInt(static_cast<long long>(y) + std::max(0LL, height))};
    }
    // The size is cut first because the position's upper limit depends on it, and std::clamp needs
    // its lower limit not to exceed its upper one, which holds once w is at most the area's width.
    // In an area from 0 to 1024, left 900 with width 300 is limited to 1024 - 300 = 724.
    const long long w = std::clamp<long long>(width, 0, area.width());
    const long long h = std::clamp<long long>(height, 0, area.height());
    const long long x = std::clamp<long long>(left, area.left, area.right - w);
    const long long y = std::clamp<long long>(top, area.top, area.bottom - h);
    return {static_cast<int>(x), static_cast<int>(y), static_cast<int>(x + w), static_cast<int>(y + h)};
}

Screens::Room Screens::clientRoom(const std::vector<Screen>& screens, const Rect& frame)
{
    const Rect area = workAreaNearest(screens, frame);
    if (area.width() <= 0 || area.height() <= 0)
        return {};
    // The floor of 1 keeps a very small work area apart from the 0 that means no limit: a height
    // of 40 gives 1, not -8.
    return {std::max(area.width() - kWindowFrameRoom, 1), std::max(area.height() - kWindowFrameRoom, 1)};
}

} // namespace platform::ui
