#pragma once

#include "app/views/timeline/markers/Marker.h"

namespace TriggeredEventMarkers {

// The marker of an incarnation event on a character's track: a triangle
// pointing down at its frame, in the marker's colour (its selected colour
// while selected, grey while disabled).
class IncarnationMarker : public MultiTrackView::Marker {
public:
    IncarnationMarker(int kind, MultiTrackView::MarkerTrack* track, MultiTrackView::View& view,
                      const QX::Color* colourRef, const QX::Color* selectedColourRef, const QX::Color& ownColour);

    // Not drawn while its frame's column lies left of the header column's
    // edge; the hit rectangle is returned either way.
    ClientRect draw(platform::ui::Canvas& canvas, MultiTrackView::MarkerDrawInfo info) override;
};

} // namespace TriggeredEventMarkers
