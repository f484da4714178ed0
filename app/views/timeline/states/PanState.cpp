/*
 * Pans the visible range with the pointer while the mouse is captured, until the left button is
 * released.
 */
#include "app/views/timeline/states/PanState.h"

#include "app/controls/GuiControllerMFC.h"
#include "app/views/timeline/View.h"

namespace MultiTrackView::MultiTrackViewStates {

void PanState::enter()
{
    view().setCursorShape(View::kHandCursor);
    view().captureMouse();
}

void PanState::exit()
{
    view().setCursorShape(View::kArrowCursor);
    view().releaseMouse();
}

bool PanState::onMouseMove(const MouseMessage& message)
{
    // Dragging right shows earlier frames.
    const double delta = view().pixelToFrame(controller().getPressX()) - view().pixelToFrame(message.x);
    // A press at frame 50 dragged to where frame 60 lies gives a delta of -10.
    view().panBy(delta);
    // The next move is measured from here; otherwise the distance already panned would be added
    // again.
    controller().setPressPoint(message.x, message.y);
    view().invalidate();
    return true;
}

bool PanState::onLButtonUp(const MouseMessage&)
{
    switchTo(View::kWaitState);
    return true;
}

} // namespace MultiTrackView::MultiTrackViewStates
