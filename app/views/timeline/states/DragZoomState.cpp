/*
 * Zooms the view to a band dragged with the right button. Moves repaint the band while the mouse
 * is captured, and the release converts both ends to frames, sets the visible range and returns to
 * waiting.
 */
#include "app/views/timeline/states/DragZoomState.h"

#include "app/controls/GuiControllerMFC.h"
#include "app/views/timeline/View.h"

#include <algorithm>

namespace MultiTrackView::MultiTrackViewStates {

void DragZoomState::enter()
{
    view().captureMouse();
}

void DragZoomState::exit()
{
    view().invalidate();
    view().releaseMouse();
}

bool DragZoomState::onMouseMove(const MouseMessage&)
{
    view().invalidate();
    return true;
}

bool DragZoomState::onPaint(const PaintMessage& message)
{
    drawRubberBand(message);
    return false;
}

bool DragZoomState::onRButtonUp(const MouseMessage& message)
{
    // Shift counts at the release: letting it go earlier drops the zoom.
    if ((message.flags & platform::ui::MouseKeyFlags::kShift) != 0) {
        const double a = view().pixelToFrame(controller().getPressX());
        const double b = view().pixelToFrame(message.x);
        const double lo = std::min(a, b);
        const double hi = std::max(a, b);
        // A band from frame 10 to 11 changes nothing, while one from 10 to 11.5 becomes the range.
        if (hi - lo > kMinZoomFrames) {
            view().setVisibleRange(lo, hi);
            view().invalidate();
        }
    }
    switchTo(View::kWaitState);
    return true;
}

} // namespace MultiTrackView::MultiTrackViewStates
