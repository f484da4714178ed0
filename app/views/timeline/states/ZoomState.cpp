/*
 * Stretches or shrinks the visible range while the right button is held, keeping its start fixed
 * and the pressed frame under the pointer.
 */
#include "app/views/timeline/states/ZoomState.h"

#include "app/controls/GuiControllerMFC.h"
#include "app/views/timeline/View.h"

namespace MultiTrackView::MultiTrackViewStates {

void ZoomState::enter()
{
    // Kept from the press, so that successive moves do not compound.
    m_initialSpan = view().getVisibleEnd() - view().getVisibleStart();
    view().setCursorShape(View::kHorizontalResizeCursor);
    view().captureMouse();
}

void ZoomState::exit()
{
    view().setCursorShape(View::kArrowCursor);
    view().releaseMouse();
}

bool ZoomState::onMouseMove(const MouseMessage& message)
{
    const int pressDistance = controller().getPressX() - view().getHeaderWidth();
    const int distance = message.x - view().getHeaderWidth();
    // Near the header the span would grow without bound.
    if (pressDistance >= kMinPressDistance && distance >= kMinZoomDistance) {
        const double start = view().getVisibleStart();
        // A press 500 pixels in, moved to 1000, turns a span of 100 into 500 * 100 / 1000 = 50.
        view().setVisibleRange(start, start + pressDistance * m_initialSpan / distance);
        view().invalidate();
    }
    return true;
}

bool ZoomState::onRButtonUp(const MouseMessage&)
{
    switchTo(View::kWaitState);
    return true;
}

} // namespace MultiTrackView::MultiTrackViewStates
