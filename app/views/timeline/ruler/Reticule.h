#pragma once

#include "app/views/timeline/markers/Marker.h"

namespace TriggeredEventMarkers {

// The current frame on the time ruler: a bracket around the frame's column
// with a notch at its top. A point marker that the ruler moves and the user
// drags.
class Reticule : public MultiTrackView::Marker {
public:
    // Half the bracket's width: the view's marker half-width.
    static constexpr int kHalfWidth = 8;
    static constexpr int kSideWidth = 2;
    // The corners' short strokes and the bottom's slants.
    static constexpr int kCornerLength = 5;
    static constexpr int kSlantLength = 10;
    // The bracket ends this far above the row's bottom...
    static constexpr int kBottomInset = 3;
    // ...its slants rise to this far above it...
    static constexpr int kSlantRise = 8;
    // ...and the notch runs between these offsets from the row's top.
    static constexpr int kNotchTop = 2;
    static constexpr int kNotchBottom = 4;

    Reticule(int kind, MultiTrackView::MarkerTrack* track, MultiTrackView::View& view, const QX::Color* colourRef,
             const QX::Color* selectedColourRef, const QX::Color& ownColour);

    // At info.x over the row from info.y, info.height high; every line goes
    // to the view's line batches. The hit rectangle is the bracket's width
    // over the whole height.
    ClientRect draw(platform::ui::Canvas& canvas, MultiTrackView::MarkerDrawInfo info) override;
};

} // namespace TriggeredEventMarkers
