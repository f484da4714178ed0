#pragma once

#include "app/views/timeline/markers/Marker.h"

namespace MultiTrackView {

// A point marker, drawn as a diamond at its frame.
class DiamondMarker : public Marker {
public:
    DiamondMarker(int kind, MarkerTrack* track, View& view, const QX::Color* colourRef,
                  const QX::Color* selectedColourRef, const QX::Color& ownColour)
        : Marker(kind, track, view, colourRef, selectedColourRef, ownColour) {}

    ClientRect draw(platform::ui::Canvas& canvas, MarkerDrawInfo info) override;
};

} // namespace MultiTrackView
