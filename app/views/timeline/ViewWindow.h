#pragma once

#include "app/controls/ClientPoint.h"

namespace MultiTrackView {

// A point in screen pixels.
struct ScreenPoint {
    int x = 0;
    int y = 0;
};

// What the timeline's controller asks of the window that shows it: repaints,
// the pointer, the mouse capture, the view's one timer, the keyboard and the
// pane around it. The thin window implements it over platform/ui; a view
// without a window asks nothing.
class ViewWindow {
public:
    virtual ~ViewWindow() = default;

    // The window shows the back buffer again at its next paint...
    virtual void invalidate() = 0;
    // ...or at once.
    virtual void updateNow() = 0;
    // The cursor of View::setCursorShape's index.
    virtual void setCursorShape(int index) = 0;
    virtual void captureMouse() = 0;
    virtual void releaseMouse() = 0;
    // One timer per id: starting it again restarts it with the new interval.
    virtual void startTimer(unsigned id, int intervalMs) = 0;
    virtual void stopTimer(unsigned id) = 0;
    // The next time the pointer leaves the window, the controller hears it.
    virtual void requestMouseLeave() = 0;
    virtual void takeFocus() = 0;
    // The Alt key at the moment of the call, whatever message is handled.
    virtual bool isAltKeyDown() const = 0;
    virtual ClientPoint pointerClientPosition() const = 0;
    virtual ScreenPoint pointerScreenPosition() const = 0;
    // False when the pointer could not be placed.
    virtual bool placePointer(const ScreenPoint& point) = 0;
    // Whether the window under the point of the screen is this one.
    virtual bool isWindowAt(const ScreenPoint& point) const = 0;

    // The vertical scroll bar attached to the window.
    virtual void setScrollBarShown(bool shown) = 0;
    virtual void setScrollRange(int maximum) = 0;
    virtual void setScrollPosition(int position) = 0;

    // The pane that holds the window: docked, it takes the content's height;
    // isFloating tells whether it is docked on no side.
    virtual void fitPaneToContent(int contentHeight) = 0;
    virtual bool isFloating() const = 0;
};

} // namespace MultiTrackView
