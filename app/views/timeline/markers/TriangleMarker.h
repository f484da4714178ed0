#pragma once

#include "app/views/timeline/markers/Marker.h"

namespace MultiTrackView {

// A point marker, drawn as an upward triangle at its frame.
class TriangleMarker : public Marker {
public:
    TriangleMarker(int kind, MarkerTrack* track, View& view, const QX::Color* colourRef,
                   const QX::Color* selectedColourRef, const QX::Color& ownColour)
        : Marker(kind, track, view, colourRef, selectedColourRef, ownColour) {}

    ClientRect draw(platform::ui::Canvas& canvas, MarkerDrawInfo info) override;
};

} // namespace MultiTrackView
