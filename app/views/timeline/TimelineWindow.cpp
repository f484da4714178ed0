/*
 * Sits between a platform child window and a timeline view and translates both ways. Events from
 * the window are turned into the controller's message structs or the view's own calls, while
 * requests from the view are passed on to the window or to the pane around it. The view is held by
 * reference and is still used in the destructor, so it must outlive this object.
 */
#include "app/views/timeline/TimelineWindow.h"

#include "app/views/timeline/Frame.h"
#include "app/views/timeline/View.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/keys/KeyState.h"

namespace MultiTrackView {

namespace {

unsigned timelineMouseFlags(const platform::ui::ChildWindow::PointerEvent& event)
{
    // Flags combine freely: a left drag with Shift held gives kLeft | kShift. Alt has no bit here,
    // which is why the view asks for it through isAltKeyDown().
    unsigned flags = 0;
    flags |= event.leftHeld ? platform::ui::MouseKeyFlags::kLeft : 0;
    flags |= event.rightHeld ? platform::ui::MouseKeyFlags::kRight : 0;
    flags |= event.control ? platform::ui::MouseKeyFlags::kControl : 0;
    flags |= event.shift ? platform::ui::MouseKeyFlags::kShift : 0;
    return flags;
}

MouseMessage timelineMouseMessage(const platform::ui::ChildWindow::PointerEvent& event)
{
    return MouseMessage{timelineMouseFlags(event), event.x, event.y};
}

View::ScrollRequest timelineScrollRequest(platform::ui::ChildWindow::ScrollAction action)
{
    using Action = platform::ui::ChildWindow::ScrollAction;
    // Has no default label on purpose of the final return: Other breaks out and shares the result
    // with a value outside the enum.
    switch (action) {
    case Action::LineUp:
        return View::ScrollRequest::LineUp;
    case Action::LineDown:
        return View::ScrollRequest::LineDown;
    case Action::PageUp:
        return View::ScrollRequest::PageUp;
    case Action::PageDown:
        return View::ScrollRequest::PageDown;
    case Action::ThumbPosition:
        return View::ScrollRequest::ThumbPosition;
    case Action::ThumbTrack:
        return View::ScrollRequest::ThumbTrack;
    case Action::Other:
        break;
    }
    return View::ScrollRequest::Other;
}

} // namespace

TimelineWindow::TimelineWindow(platform::ui::Widget& parent, View& view) : m_view(view), m_window(parent)
{
    // The handlers capture this, so the object has to stay at one address; the deleted copy
    // operations see to that.
    connect();
    // Attached before onSize(), because the view updates the scroll bar there and skips that while
    // it has no window.
    m_view.setWindow(this);
    // Passes the present size on by hand, so the view has a size and a back buffer without waiting
    // for a resize event.
    m_view.onSize(m_window.width(), m_window.height());
    // The view builds what needs its window; a refusal leaves the window
    // empty but standing, as the pane still holds it.
    m_view.OnCreate();
}

TimelineWindow::~TimelineWindow()
{
    // Detaches only itself: if the view has been given another window meanwhile, that one stays
    // attached.
    if (m_view.getWindow() == this)
        m_view.setWindow(nullptr);
}

void TimelineWindow::connect()
{
    using Event = platform::ui::ChildWindow::PointerEvent;
    using Button = platform::ui::ChildWindow::MouseButton;
    m_window.onResize([this](int width, int height) { m_view.onSize(width, height); });
    m_window.onPaint([this]() -> const platform::ui::Image* {
        // Null tells the window there is no new picture, as while painting is suspended. Otherwise
        // it gets the address of the view's own buffer, not a copy; the next resize replaces the
        // contents behind it.
        return m_view.onPaint() ? &m_view.backBuffer() : nullptr;
    });
    m_window.onButtonDown([this](const Event& event) {
        // Two handlers cover the buttons: whatever is not the left one is treated as the right
        // one.
        if (event.button == Button::Left)
            m_view.controller().onLButtonDown(timelineMouseMessage(event));
        else
            m_view.controller().onRButtonDown(timelineMouseMessage(event));
    });
    m_window.onButtonUp([this](const Event& event) {
        if (event.button == Button::Left)
            m_view.controller().onLButtonUp(timelineMouseMessage(event));
        else
            m_view.controller().onRButtonUp(timelineMouseMessage(event));
    });
    m_window.onDoubleClick([this](const Event& event) {
        // Double clicks count for the left button alone; those of other buttons are dropped.
        if (event.button == Button::Left)
            m_view.controller().onLButtonDblClk(timelineMouseMessage(event));
    });
    m_window.onPointerMove([this](const Event& event) { m_view.controller().onMouseMove(timelineMouseMessage(event)); });
    m_window.onWheel([this](const Event& event, int delta) {
        // Wheel messages carry the turn beside the usual flags and position, so they are built
        // here rather than by timelineMouseMessage().
        m_view.controller().onMouseWheel(WheelMessage{timelineMouseFlags(event), delta, event.x, event.y});
    });
    m_window.onKeyDown([this](unsigned virtualKey) {
        KeyMessage message;
        message.virtualKey = virtualKey;
        // The event brings just the key code, so each call counts as one press. The controller's
        // answer is returned to the window.
        message.repeatCount = 1;
        return m_view.controller().preTranslateMessage(message);
    });
    m_window.onFocusLost([this] { m_view.controller().onKillFocus(FocusMessage{}); });
    // Leaving carries no data, so the controller gets a bare call without a message.
    m_window.onMouseLeave([this] { m_view.controller().onWndMsg(); });
    m_window.onTimer([this](unsigned id) { m_view.controller().onTimer(TimerMessage{id}); });
    m_window.onScroll([this](platform::ui::ChildWindow::ScrollAction action, int position) {
        // The position matters for the two thumb requests; the view works out line and page steps
        // from its own scroll position.
        m_view.onVScroll(timelineScrollRequest(action), position);
    });
}

void TimelineWindow::invalidate()
{
    m_window.invalidate();
}

void TimelineWindow::updateNow()
{
    m_window.updateNow();
}

void TimelineWindow::setCursorShape(int index)
{
    using platform::ui::CursorShape;
    // The index is one of the view's cursor constants; an unknown one gives the arrow, so a stale
    // shape cannot linger.
    switch (index) {
    case View::kHandCursor:
        m_window.setCursorShape(CursorShape::Hand);
        break;
    case View::kDiagonalResizeCursor:
        m_window.setCursorShape(CursorShape::DiagonalResize);
        break;
    case View::kHorizontalResizeCursor:
        m_window.setCursorShape(CursorShape::HorizontalResize);
        break;
    default:
        m_window.setCursorShape(CursorShape::Arrow);
        break;
    }
}

void TimelineWindow::captureMouse()
{
    m_window.captureMouse();
}

void TimelineWindow::releaseMouse()
{
    m_window.releaseMouse();
}

void TimelineWindow::startTimer(unsigned id, int intervalMs)
{
    m_window.startTimer(id, intervalMs);
}

void TimelineWindow::stopTimer(unsigned id)
{
    m_window.stopTimer(id);
}

void TimelineWindow::requestMouseLeave()
{
    m_window.requestMouseLeave();
}

void TimelineWindow::takeFocus()
{
    m_window.takeFocus();
}

bool TimelineWindow::isAltKeyDown() const
{
    // Reads the keyboard at the moment of the call, not at the time of the last event.
    return platform::ui::isAltKeyDown();
}

ClientPoint TimelineWindow::pointerClientPosition() const
{
    const ScreenPoint screen = pointerScreenPosition();
    // Starts from the screen position and converts it, so the result can lie outside the client
    // area, even below zero.
    const platform::ui::ChildWindow::Point client = m_window.screenToClient({screen.x, screen.y});
    return {client.x, client.y};
}

ScreenPoint TimelineWindow::pointerScreenPosition() const
{
    ScreenPoint screen;
    platform::ui::pointerPosition(screen.x, screen.y);
    return screen;
}

bool TimelineWindow::placePointer(const ScreenPoint& point)
{
    platform::ui::warpPointer(point.x, point.y);
    // Reads the pointer back, since the system may hold it elsewhere, for instance at a screen
    // edge. The result is true when both coordinates came out exactly as asked.
    const ScreenPoint placed = pointerScreenPosition();
    return placed.x == point.x && placed.y == point.y;
}

bool TimelineWindow::isWindowAt(const ScreenPoint& point) const
{
    return m_window.isWindowAt({point.x, point.y});
}

void TimelineWindow::setScrollBarShown(bool shown)
{
    m_window.setScrollBarShown(shown);
}

void TimelineWindow::setScrollRange(int maximum)
{
    m_window.setScrollRange(maximum);
}

void TimelineWindow::setScrollPosition(int position)
{
    m_window.setScrollPosition(position);
}

void TimelineWindow::fitPaneToContent(int contentHeight)
{
    // Without a pane the height request is dropped; the window does not resize itself.
    if (m_frame != nullptr)
        m_frame->setBarHeight(contentHeight);
}

bool TimelineWindow::isFloating() const
{
    // Without a pane the window counts as docked, which also keeps the view's scroll bar hidden.
    return m_frame != nullptr && m_frame->isFloating();
}

} // namespace MultiTrackView
