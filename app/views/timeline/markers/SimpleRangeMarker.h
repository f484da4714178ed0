#pragma once

#include "app/views/timeline/markers/Marker.h"

#include <string>

namespace platform::ui {
class Font;
}

namespace MultiTrackView {

// A range marker, drawn as a bevelled bar with its frame numbers and label.
// The bar runs from one pixel above the row's top to one pixel above its
// bottom; the parts cut off at the header column or the right edge lose
// their outline and bevel sides there.
class SimpleRangeMarker : public Marker {
public:
    // Pixels between a frame number and its end of the bar, and the room
    // the two numbers need beyond their widths.
    static constexpr int kNumberInset = 6;
    static constexpr int kNumberSpacing = 18;
    // The room the label leaves beyond the numbers'.
    static constexpr int kLabelSpacing = 6;
    static constexpr float kBevelShift = 0.15f;
    static constexpr float kOutlineDarkening = 0.05f;
    static constexpr const char* kEllipsis = "...";

    // The label as it fits the room: whole, or cut character by character
    // with "..." after it; empty when not even one character fits.
    static std::string shortenLabel(const platform::ui::Font& font, const std::string& label, int room);

    SimpleRangeMarker(int kind, MarkerTrack* track, View& view, const QX::Color* colourRef,
                      const QX::Color* selectedColourRef, const QX::Color& ownColour)
        : Marker(kind, track, view, colourRef, selectedColourRef, ownColour)
    {
        startEditable = true;
        endEditable = true;
    }

    ClientRect draw(platform::ui::Canvas& canvas, MarkerDrawInfo info) override;
};

} // namespace MultiTrackView
