/*
 * Turns a left-button drag into a rubber band and acts on it at the release. Moves only ask for a
 * repaint, and the paint draws the band from the points the controller holds. The release reads
 * the modifier keys, then zooms or changes the selection from the markers inside the band, and
 * goes back to waiting. The mouse is captured on entering and released on leaving.
 */
#include "app/views/timeline/states/DragSelectState.h"

#include "app/controls/GuiControllerMFC.h"
#include "app/views/timeline/CompositeTrack.h"
#include "app/views/timeline/markers/Marker.h"
#include "app/views/timeline/View.h"

#include <algorithm>
#include <vector>

namespace MultiTrackView::MultiTrackViewStates {

void DragSelectState::enter()
{
    view().captureMouse();
}

void DragSelectState::exit()
{
    view().releaseMouse();
}

bool DragSelectState::onMouseMove(const MouseMessage&)
{
    view().invalidate();
    return true;
}

bool DragSelectState::onPaint(const PaintMessage& message)
{
    drawRubberBand(message);
    return false;
}

bool DragSelectState::onLButtonUp(const MouseMessage& message)
{
    const bool control = (message.flags & platform::ui::MouseKeyFlags::kControl) != 0;
    const bool shift = (message.flags & platform::ui::MouseKeyFlags::kShift) != 0;
    const ClientPoint point = pointOf(message);
    // Both keys are tested first, since the single-key branches below would otherwise take this
    // case.
    if (control && shift) {
        // Sorted by pixel, so the direction of the drag does not matter: a press at x 300 released
        // at 100 gives lo from 100 and hi from 300.
        const double lo = view().pixelToFrame(std::min(controller().getPressX(), point.x));
        const double hi = view().pixelToFrame(std::max(controller().getPressX(), point.x));
        // A band whose ends are one frame would leave a range of no length.
        if (hi != lo)
            view().setVisibleRange(lo, hi);
    } else {
        std::vector<Marker*> found;
        view().markersInRect(pressPoint(), point, found);
        if (control) {
            for (Marker* marker : found)
                view().toggleSelection(marker);
            view().onSelectionChanged(0, view().getSelection());
        } else if (shift) {
            for (Marker* marker : found) {
                // Markers already selected are passed over, because toggling them would take them
                // out of the selection.
                if (!marker->selected)
                    view().toggleSelection(marker);
                view().onSelectionChanged(0, view().getSelection());
            }
        } else {
            const CompositeTrack* track = view().trackAt(point);
            // A release on empty ruler ground or outside every track keeps
            // the selection.
            if ((track != nullptr && !track->acceptsClicks()) || !found.empty()) {
                // With nothing found, on a track that refuses clicks, this replaces the selection
                // with an empty one.
                view().replaceSelection(found);
                view().onSelectionChanged(0, view().getSelection());
            }
        }
    }
    view().takeFocus();
    view().invalidate();
    switchTo(View::kWaitState);
    return true;
}

} // namespace MultiTrackView::MultiTrackViewStates
