/*
 * Reuses the whole drag of the base state for a marker's end by overriding its three edge
 * functions; capture, notifications and release stay there.
 */
#include "app/views/timeline/states/ResizeRightState.h"

#include "app/views/timeline/markers/Marker.h"

namespace MultiTrackView::MultiTrackViewStates {

double ResizeRightState::edgeFrame(const Marker& marker) const
{
    return marker.endFrame();
}

double ResizeRightState::edge(const Marker& marker) const
{
    return marker.end;
}

void ResizeRightState::dragEdgeTo(Marker& marker, double frame) const
{
    marker.setEndClamped(frame);
}

} // namespace MultiTrackView::MultiTrackViewStates
