#pragma once

#include "app/views/timeline/Marker.h"

namespace MultiTrackView {

// A range marker, drawn as a bevelled bar with its frame numbers and label.
class SimpleRangeMarker : public Marker {
public:
    SimpleRangeMarker(int kind, MarkerTrack* track, View& view, const QX::Color* colourRef,
                      const QX::Color* selectedColourRef, const QX::Color& ownColour)
        : Marker(kind, track, view, colourRef, selectedColourRef, ownColour)
    {
        startEditable = true;
        endEditable = true;
    }
};

} // namespace MultiTrackView
