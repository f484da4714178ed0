/*
 * Connects a child window to the spin button's state machine and paints the two halves with their
 * arrows. Pointer and timer events from the window go into the machine; the states call back
 * through the SpinButtonHost methods, which mostly pass straight on to the same window. For
 * pointer events the screen position is stored first, because a state may ask for it while it
 * handles the event.
 */
#include "app/controls/SpinButtonView.h"

#include "app/controls/SpinButtonStates.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/ChildWindow.h"
#include "platform/ui/Cursor.h"
#include "platform/ui/SystemColors.h"

#include <algorithm>

namespace {

// The arrows' size against the half they sit in.
constexpr int kSpinArrowMargin = 3;

// For a half of 17 by 12 at the origin, half is 12 / 2 - 3 + 1 = 4 and the up arrow has its tip at
// (8, 4) and its base from (4, 8) to (12, 8). The lower limit of 1 keeps a triangle in very small
// halves.
void drawSpinArrow(platform::ui::Canvas& canvas, int left, int top, int width, int height, bool up)
{
    const int half = std::max(1, std::min(width, height) / 2 - kSpinArrowMargin + 1);
    const int centreX = left + width / 2;
    const int centreY = top + height / 2;
    const int tipY = up ? centreY - half / 2 : centreY + half / 2;
    const int baseY = up ? tipY + half : tipY - half;
    canvas.polygon({{centreX, tipY}, {centreX - half, baseY}, {centreX + half, baseY}});
}

} // namespace

// The machine receives this view while it is still being built, which works because the states'
// constructors only store the reference.
SpinButtonView::SpinButtonView(platform::ui::Widget& parent, int controlId, SpinButtonModel& model)
    : m_controlId(controlId), m_window(std::make_unique<platform::ui::ChildWindow>(parent)),
      m_machine(std::make_unique<SpinButtonStates::StateMachine>(model, *this))
{
    using Event = platform::ui::ChildWindow::PointerEvent;
    using platform::ui::ChildWindow;
    m_window->onPaint([this] { return paint(); });
    m_window->onButtonDown([this](const Event& event) {
        if (event.button != ChildWindow::MouseButton::Left)
            return;
        noteEventPoint(event.x, event.y);
        m_machine->onLButtonDown({event.x, event.y});
    });
    m_window->onButtonUp([this](const Event& event) {
        if (event.button != ChildWindow::MouseButton::Left)
            return;
        noteEventPoint(event.x, event.y);
        m_machine->onLButtonUp({event.x, event.y});
    });
    m_window->onPointerMove([this](const Event& event) {
        noteEventPoint(event.x, event.y);
        m_machine->onMouseMove({event.x, event.y});
    });
    m_window->onTimer([this](unsigned id) { m_machine->onTimer(id); });
}

SpinButtonView::~SpinButtonView()
{
    // A view closed in the middle of a drag gives the pointer back.
    if (m_machine->stateIndex() == SpinButtonStates::kDragSpinState) {
        // The drag state returns the pointer and the capture in its release handler, not in an
        // exit(), so a view that closes first has to do it here.
        m_window->showPointer();
        m_window->releaseMouse();
    }
    m_window->stopTimer(SpinButtonStates::kHoldTimerId);
    m_window->stopTimer(SpinButtonStates::kRepeatTimerId);
}

int SpinButtonView::stateIndex() const
{
    return m_machine->stateIndex();
}

void SpinButtonView::noteEventPoint(int x, int y)
{
    // Kept in screen coordinates because the drag later warps the pointer to this point on the
    // screen.
    const auto screen = m_window->clientToScreen({x, y});
    m_eventPointer = {screen.x, screen.y};
}

int SpinButtonView::clientHeight() const
{
    return m_window->height();
}

void SpinButtonView::startTimer(unsigned id, int intervalMs)
{
    m_window->startTimer(id, intervalMs);
}

void SpinButtonView::stopTimer(unsigned id)
{
    m_window->stopTimer(id);
}

bool SpinButtonView::timerRunning(unsigned id) const
{
    return m_window->timerRunning(id);
}

void SpinButtonView::captureMouse()
{
    m_window->captureMouse();
}

void SpinButtonView::releaseMouse()
{
    m_window->releaseMouse();
}

bool SpinButtonView::hasCapture() const
{
    return m_window->hasCapture();
}

void SpinButtonView::hidePointer()
{
    m_window->hidePointer();
}

void SpinButtonView::showPointer()
{
    m_window->showPointer();
}

// The result decides whether the drag state swallows the next move. A pointer already on the point
// sends no move, so true would lose a real one; the position is read back afterwards because the
// platform may not place the pointer as asked.
bool SpinButtonView::warpPointer(ScreenPoint point)
{
    ScreenPoint before;
    platform::ui::pointerPosition(before.x, before.y);
    if (before == point)
        return false;
    platform::ui::warpPointer(point.x, point.y);
    ScreenPoint after;
    platform::ui::pointerPosition(after.x, after.y);
    return after == point;
}

// Draws into m_image, a member, because the returned pointer is used after this call ends. At
// height 25, half is 12: row 11 closes the upper half and row 12 opens the lower, the same split
// that WaitState uses for presses.
const platform::ui::Image* SpinButtonView::paint()
{
    using platform::ui::SystemColors;
    const int width = m_window->width();
    const int height = m_window->height();
    if (width <= 0 || height <= 0)
        return nullptr;
    m_image.setSize(width, height);
    m_image.fill(SystemColors::get(SystemColors::kButtonFace));
    platform::ui::Canvas canvas(m_image);
    const int half = height / 2;
    canvas.setPenColor(SystemColors::get(SystemColors::kButtonHighlight));
    canvas.segment(0, 0, width - 1, 0);
    canvas.segment(0, half, width - 1, half);
    canvas.setPenColor(SystemColors::get(SystemColors::kButtonText));
    canvas.setBrushColor(SystemColors::get(SystemColors::kButtonText));
    canvas.segment(0, half - 1, width - 1, half - 1);
    canvas.segment(0, height - 1, width - 1, height - 1);
    drawSpinArrow(canvas, 0, 0, width, half, true);
    drawSpinArrow(canvas, 0, half, width, height - half, false);
    return &m_image;
}
