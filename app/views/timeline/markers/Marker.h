#pragma once

// The folder app/views/timeline/markers holds the marker kinds of the
// timeline's rows and how each draws: the base (`Marker`) with what a drawing
// needs (`MarkerDrawInfo`), the diamond and the triangle of a single frame
// (`DiamondMarker`, `TriangleMarker`) and the markers of a range
// (`RangeMarker`, `SimpleRangeMarker`).

#include "app/controls/ClientPoint.h"
#include "app/controls/ClientRect.h"
#include "app/views/timeline/markers/MarkerDrawInfo.h"
#include "base/core/persist/Color.h"

#include <cstdint>
#include <string>

namespace platform::ui {
class Canvas;
}

namespace MultiTrackView {

class CompositeTrack;
class MarkerTrack;
class View;

// The parts of a marker that a point can hit.
enum MarkerPart { StartEdge = 0, EndEdge = 1, Body = 2, Outside = 3 };

// Something on a timeline row at a frame or over a span of frames: an
// event, the current frame, a loop range. Point markers (TriangleMarker,
// DiamondMarker) have neither edge editable; range markers (RangeMarker,
// SimpleRangeMarker) both. Frames are doubles; the *Frame accessors give
// them as whole frames. The fields are read and written by the row that
// holds the marker, its drawing and the view's interaction states; a marker
// is made only as one of its kinds.
class Marker {
public:
    // The width in pixels of the grip at either edge of a range.
    static constexpr int kGripWidth = 8;
    static constexpr const char* kDefaultTypeName = "EventType";

    Marker(const Marker&) = delete;
    Marker& operator=(const Marker&) = delete;
    virtual ~Marker() = default;

    // The cursor the view shows over the point: horizontal resize over an
    // edge, the hand over the body, the arrow elsewhere.
    virtual int cursorFor(const ClientPoint& point) const;
    // Where the point falls on the marker as the last paint drew it. The
    // start grip wins where the two grips overlap; a range collapsed to no
    // length is all the edge that was held (leftEdgeMode).
    virtual MarkerPart hitTest(const ClientPoint& point) const;

    // Draws the marker for the row's paint and gives the rectangle it takes,
    // which hit tests use. Line segments go to the view's line batches and
    // appear when the view flushes them; fills and text appear at once.
    virtual ClientRect draw(platform::ui::Canvas& canvas, MarkerDrawInfo info) = 0;
    // A range of no length: a flag at its start, pointing right, or left
    // when it is held by its start edge (leftEdgeMode). Drawn even over the
    // header column.
    ClientRect drawFlag(platform::ui::Canvas& canvas, const MarkerDrawInfo& info) const;
    // A point marker's fill and outline (0x00BBGGRR): the selected or the
    // normal colour outlined in black, grey outlined in darker grey when
    // disabled and not selected.
    struct PointColours {
        std::uint32_t fill = 0;
        std::uint32_t outline = 0;
    };
    PointColours pointColours() const;
    // Half a point marker's height, rounded up.
    static int pointMarkerHalfWidth(int height) { return (height + height % 2) / 2; }

    bool isPointMarker() const { return !startEditable && !endEditable; }
    bool isRangeMarker() const { return startEditable && endEditable; }

    double startFrame() const;
    double endFrame() const;
    double extentStartFrame() const;
    double extentEndFrame() const;
    double lengthInFrames() const { return endFrame() - startFrame(); }

    // Store the values as given.
    void setRange(double newStart, double newEnd);
    void setExtent(double newStart, double newEnd);

    // Moves the marker to the frame (none below 0): a point marker puts all
    // four values there; a marker with an editable edge keeps the distance
    // of its end and extent to its start.
    void moveTo(double frame);
    void moveBy(double delta) { moveTo(start + delta); }
    // Drag the start or the end edge (only when it is editable). An edge
    // dragged past the other one stops there, so the range collapses at
    // that edge and leftEdgeMode remembers which edge is held.
    void setStartClamped(double frame);
    void setEndClamped(double frame);

    // Change `selected` only for a selectable marker.
    void select();
    void deselect();

    void setEnabled(bool enable) { enabled = enable; }
    bool isEnabled() const { return enabled; }

    const QX::Color* currentColourRef() const { return selected ? selectedColourRef : colourRef; }
    // The colour of a slot, or the marker's own colour when the slot is
    // unset.
    const QX::Color& normalColour() const { return colourRef != nullptr ? *colourRef : ownColour; }
    const QX::Color& selectedColour() const { return selectedColourRef != nullptr ? *selectedColourRef : ownColour; }
    const QX::Color& currentColour() const { return selected ? selectedColour() : normalColour(); }
    const std::string& displayLabel() const { return label.empty() ? typeName : label; }
    // The composite track of the marker's row, or null without a row.
    CompositeTrack* ownerTrack() const;

    // Takes the marker out of its row, which deletes it, and off the view's
    // focus. It stays in the selection and the drawn markers: callers take
    // it out of the selection first and repaint before the next hit test.
    // A marker outside any row belongs to whoever holds it, who deletes it.
    void destroyMarker();

    // What the row that creates the marker gives it as its meaning.
    int kind;
    std::string typeName = kDefaultTypeName;
    std::string label;
    // The row that holds the marker, or null.
    MarkerTrack* track;
    View* view;
    double start = 0.0;
    double end = 0.0;
    // Where the last paint drew the marker; hit tests use it.
    ClientRect bounds;
    // The slots of the normal and the selected colour, kept by the owner of
    // the marker, so a changed colour reaches every marker using the slot.
    const QX::Color* colourRef;
    const QX::Color* selectedColourRef;
    QX::Color ownColour;
    bool selected = false;
    // Which edge a range collapsed to no length is held by: set for the start.
    bool leftEdgeMode = false;
    // Whether the last paint drew the marker.
    bool drawn = true;
    bool enabled = true;
    bool startEditable = false;
    bool endEditable = false;
    bool selectable = true;
    bool rowMovable = false;
    // A second span drawn behind a range when showExtent is set.
    double extentStart = 0.0;
    double extentEnd = 0.0;
    bool showLabel = true;
    bool showExtent = false;
    bool raised = true;

protected:
    Marker(int kind, MarkerTrack* track, View& view, const QX::Color* colourRef, const QX::Color* selectedColourRef,
           const QX::Color& ownColour);
};

} // namespace MultiTrackView
