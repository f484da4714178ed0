#pragma once

#include <array>
#include <memory>
#include <string>

namespace QX {
class Color;
}

namespace QXData {
class TriggeredEventInterface;
}

namespace MultiTrackView {

class Marker;
class MarkerTrack;
class View;

// How the event view shows an event of each type: a kind index chosen by a
// fixed table from the event's type code, which picks the marker's class
// and colour and is the marker's id; and the marker's label.
class EventMarkerKinds {
public:
    // The kind indices.
    static constexpr int kIncarnation = 0;
    static constexpr int kForce = 1;
    static constexpr int kSever = 2;
    static constexpr int kBehaviour = 3;
    static constexpr int kDesiredPose = 4;
    static constexpr int kConstraint = 5;
    static constexpr int kRig = 6;
    static constexpr int kAnimation = 7;
    static constexpr int kTransition = 8;
    // The table of colours goes on past the event kinds: the motion-capture
    // colour, then the reticule's, which unknown types are drawn in.
    static constexpr int kMocapActive = 9;
    static constexpr int kReticule = 10;
    static constexpr int kColourCount = 11;

    // The colours' material names, by kind index.
    static const std::array<const char*, kColourCount>& colourNames();

    // The kind index of an event type code; kReticule for a code without
    // a kind (1 and any other).
    static int kindOf(int typeCode);
    // A marker of the kind's class, its id the kind index.
    static std::unique_ptr<Marker> makeMarker(int kind, MarkerTrack* row, View& view, const QX::Color* colour,
                                              const QX::Color* selectedColour, const QX::Color& background);
    // Incarnation and transition markers keep their row.
    static bool mayChangeRows(int kind) { return kind != kIncarnation && kind != kTransition; }
    // The type's display name, ": '", the event's display name, "'".
    static std::string label(QXData::TriggeredEventInterface& event);
    // Whether the tool tip gives the event's one frame rather than its span
    // (incarnation, force and sever events).
    static bool showsOneFrame(int typeCode);
};

} // namespace MultiTrackView
