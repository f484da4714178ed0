#pragma once

#include "platform/ui/Cursor.h"
#include "platform/ui/Image.h"
#include "platform/ui/Rect.h"
#include "platform/ui/Widget.h"

#include <functional>

namespace platform::ui {

// A child window that a controller draws and drives: it shows a back-buffer
// Image the controller paints on request, hands over every mouse, wheel,
// key, focus, resize, mouse-leave and timer event, and does for the
// controller what the window system does for a window: mouse capture,
// cursors, pointer hiding, placing the pointer, the window under a screen
// point, client and screen coordinates, timers by id and a vertical scroll
// bar at its right edge. Views and grids extend it.
class ChildWindow : public Widget {
public:
    explicit ChildWindow(Widget& parent);
    ~ChildWindow() override;

    // Runs when the window paints; it answers the image to show at the top
    // left, or null to show nothing new. A handler that cannot make its
    // image (ImageError: the window is larger than an image can be) shows
    // nothing new either.
    using PaintHandler = std::function<const Image*()>;
    void onPaint(PaintHandler handler);
    // Paints at the next chance, or at once.
    void invalidate();
    void updateNow();
    // What the window shows now, painted afresh.
    Image render() const;
    // While suspended the window does not paint; resuming paints all of it
    // afresh. Calls do not nest.
    void suspendUpdates();
    void resumeUpdates();
    bool updatesSuspended() const;

    enum class MouseButton { Left, Right };
    struct PointerEvent {
        MouseButton button = MouseButton::Left;
        int x = 0;
        int y = 0;
        bool leftHeld = false;
        bool rightHeld = false;
        bool control = false;
        bool shift = false;
    };
    using PointerHandler = std::function<void(const PointerEvent& event)>;
    void onButtonDown(PointerHandler handler);
    void onButtonUp(PointerHandler handler);
    void onDoubleClick(PointerHandler handler);
    // Hands the window a press as if it had happened at the event's point
    // (a window over this one passing a click through).
    void sendButtonDown(const PointerEvent& event);
    // Every move over the window, with or without a button held.
    void onPointerMove(PointerHandler handler);
    // The wheel's delta (120 a notch) at a point of the window.
    void onWheel(std::function<void(const PointerEvent& event, int delta)> handler);
    // A key pressed while the window has the focus, by its virtual-key
    // code; true when the handler took it.
    void onKeyDown(std::function<bool(unsigned virtualKey)> handler);
    void onFocusLost(std::function<void()> handler);
    // The focus came from, or goes to, the other window named (null when
    // it is no window of the program's).
    void onFocusIn(std::function<void(Widget* from)> handler);
    void onFocusOut(std::function<void(Widget* to)> handler);
    // The client area's new size (without the scroll bar).
    void onResize(std::function<void(int width, int height)> handler);

    // Moves and the release go to this window until released, wherever the
    // pointer is.
    void captureMouse();
    void releaseMouse();
    bool hasCapture() const;
    // The capture ended otherwise than by releaseMouse: another window took
    // it, or this one was hidden.
    void onCaptureLost(std::function<void()> handler);
    // The next time the pointer leaves the window, the handler runs once.
    void requestMouseLeave();
    void onMouseLeave(std::function<void()> handler);

    void setCursorShape(CursorShape shape);
    void hidePointer();
    void showPointer();
    void takeFocus();
    // While set, the keys typed without Ctrl or Alt while this window, or a
    // window inside it, has the focus stay there: the main window's one-key
    // shortcuts do not take them (see KeyMessage::focusKeepsPlainKeys).
    void keepPlainKeys(bool keep);
    // Queues a pointer move to this window at a client point, as if the
    // pointer had moved there.
    void postPointerMove(int x, int y);
    // A left press at the pointer's position, delivered to the window under
    // it, as a press of the real button would be: the moves and the release
    // of the press being handled follow it there.
    static void pressLeftUnderPointer();

    // Sees the key, wheel and button messages bound for this window or any
    // window inside it before they are delivered; the answer lets them
    // through, consumes them, or sends them to another window instead
    // (consumed when that is null).
    enum class InputKind { KeyDown, Wheel, ButtonDown, ButtonUp, DoubleClick };
    struct InputMessage {
        InputKind kind = InputKind::KeyDown;
        unsigned virtualKey = 0;
        bool shift = false;
        Widget* target = nullptr;
    };
    struct PreTranslation {
        enum class Verdict { Deliver, Consume, Retarget } verdict = Verdict::Deliver;
        Widget* to = nullptr;
    };
    void onPreTranslate(std::function<PreTranslation(const InputMessage& message)> handler);

    struct Point {
        int x = 0;
        int y = 0;
    };
    Point clientToScreen(Point client) const;
    Point screenToClient(Point screen) const;
    // Whether the window under the point of the screen is this one.
    bool isWindowAt(Point screen) const;

    // Timers by id, on the installed WindowTimerClock when there is one.
    void startTimer(unsigned id, int intervalMs);
    void stopTimer(unsigned id);
    bool timerRunning(unsigned id) const;
    void onTimer(std::function<void(unsigned id)> handler);

    // The vertical scroll bar at the right edge, from 0 to the maximum.
    enum class ScrollAction { LineUp, LineDown, PageUp, PageDown, ThumbPosition, ThumbTrack, Other };
    void setScrollBarShown(bool shown);
    bool scrollBarShown() const;
    void setScrollRange(int maximum);
    int scrollMaximum() const;
    // The steps one page shows; with a page the position goes no further
    // than (maximum - page + 1). 0 is no page.
    void setScrollPage(int page);
    int scrollPage() const;
    // Puts the bar where the owner wants it, in client coordinates; from
    // then on the bar stays there and the client area keeps its whole
    // width, as the owner lays itself out around the bar.
    void placeScrollBar(const Rect& place);
    Rect scrollBarPlace() const;
    // A disabled arrow does nothing and reports nothing.
    enum class ScrollArrow { Up, Down };
    void enableScrollArrow(ScrollArrow arrow, bool enabled);
    bool scrollArrowEnabled(ScrollArrow arrow) const;
    void setScrollPosition(int position);
    int scrollPosition() const;
    void onScroll(std::function<void(ScrollAction action, int position)> handler);
    // Does what the user's use of the bar does (for tests and keys).
    void scroll(ScrollAction action);
};

} // namespace platform::ui
