/*
 * Declares the marker kind that covers its frames with a flat bar; its constructor makes both
 * edges editable, so a user can drag the start and the end.
 */
#pragma once

#include "app/views/timeline/markers/Marker.h"

namespace MultiTrackView {

// A range marker, drawn as a flat bar.
class RangeMarker : public Marker {
public:
    RangeMarker(int kind, MarkerTrack* track, View& view, const QX::Color* colourRef,
                const QX::Color* selectedColourRef, const QX::Color& ownColour)
        : Marker(kind, track, view, colourRef, selectedColourRef, ownColour)
    {
        startEditable = true;
        endEditable = true;
    }

    ClientRect draw(platform::ui::Canvas& canvas, MarkerDrawInfo info) override;
};

} // namespace MultiTrackView
