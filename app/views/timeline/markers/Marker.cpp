/*
 * Holds what the marker kinds share: hit testing, colours, the flag of an empty range, moving and
 * dragging, and removal from the row. Hit tests combine the bounds of the last paint with edge
 * positions computed anew from the frames. Dragging sets leftEdgeMode when a range collapses, and
 * both hitTest() and drawFlag() read it to know which edge is held. Stored frames stay as given;
 * the accessors pass them through wholeFrame().
 */
#include "app/views/timeline/markers/Marker.h"

#include "app/views/timeline/DrawingHelpers.h"
#include "app/views/timeline/GdiObjectCache.h"
#include "app/views/timeline/MarkerTrack.h"
#include "app/views/timeline/View.h"
#include "app/views/timeline/WholeFrame.h"

#include "platform/ui/Canvas.h"

#include <memory>

namespace MultiTrackView {

Marker::Marker(int kind, MarkerTrack* track, View& view, const QX::Color* colourRef,
               const QX::Color* selectedColourRef, const QX::Color& ownColour)
    : kind(kind),
      track(track),
      view(&view),
      colourRef(colourRef),
      selectedColourRef(selectedColourRef),
      ownColour(ownColour)
{
}

int Marker::cursorFor(const ClientPoint& point) const
{
    switch (hitTest(point)) {
    case StartEdge:
    case EndEdge:
        return View::kHorizontalResizeCursor;
    case Body:
        return View::kHandCursor;
    case Outside:
        break;
    }
    return View::kArrowCursor;
}

MarkerPart Marker::hitTest(const ClientPoint& point) const
{
    if (!bounds.contains(point))
        return Outside;
    // A point marker has no grips, so anything inside its bounds is the body.
    if (isPointMarker())
        return Body;
    const double s = startFrame();
    const double e = endFrame();
    // At no length both grips would lie on one pixel position, so the held edge decides before any
    // pixels are compared.
    if (startEditable && s == e && leftEdgeMode)
        return StartEdge;
    if (endEditable && s == e && !leftEdgeMode)
        return EndEdge;
    // Both ends of the grip count: with the start at pixel 100, x from 100 to 108 hits it.
    const int xs = view->frameToPixel(s);
    if (startEditable && point.x >= xs && point.x <= xs + kGripWidth)
        return StartEdge;
    if (!endEditable)
        return Body;
    const int xe = view->frameToPixel(e);
    return point.x >= xe - kGripWidth && point.x <= xe ? EndEdge : Body;
}

namespace {

const QX::Color kPointMarkerOutline(0.0f, 0.0f, 0.0f, 1.0f);
const QX::Color kDisabledPointFill(0.5f, 0.5f, 0.5f, 1.0f);
const QX::Color kDisabledPointOutline(0.4f, 0.4f, 0.4f, 1.0f);

} // namespace

Marker::PointColours Marker::pointColours() const
{
    // Selection is tested before the enabled state, so a selected marker shows its selected colour
    // even when disabled.
    if (selected)
        return {deviceColour(selectedColour()), deviceColour(kPointMarkerOutline)};
    if (enabled)
        return {deviceColour(normalColour()), deviceColour(kPointMarkerOutline)};
    return {deviceColour(kDisabledPointFill), deviceColour(kDisabledPointOutline)};
}

ClientRect Marker::drawFlag(platform::ui::Canvas& canvas, const MarkerDrawInfo& info) const
{
    const int w = pointMarkerHalfWidth(info.height);
    // The tip is half the height away from the upright edge, and the returned rectangle lies on
    // the same side so that hits match the drawing.
    const int tip = leftEdgeMode ? info.x - w : info.x + w;
    GdiObjectCache& cache = view->gdiCache();
    const PenSelection pen(canvas, cache.pen(deviceColour(view->slotColour(View::kLinesColour)), 1, false));
    const BrushSelection brush(canvas, cache.brush(deviceColour(currentColour())));
    canvas.polygon({{info.x, info.y}, {tip, info.y + w}, {info.x, info.y + info.height}});
    if (leftEdgeMode)
        return {info.x - w, info.y, info.x, info.y + info.height};
    return {info.x, info.y, info.x + w, info.y + info.height};
}

double Marker::startFrame() const
{
    return wholeFrame(start);
}

double Marker::endFrame() const
{
    return wholeFrame(end);
}

double Marker::extentStartFrame() const
{
    return wholeFrame(extentStart);
}

double Marker::extentEndFrame() const
{
    return wholeFrame(extentEnd);
}

void Marker::setRange(double newStart, double newEnd)
{
    start = newStart;
    end = newEnd;
}

void Marker::setExtent(double newStart, double newEnd)
{
    extentStart = newStart;
    extentEnd = newEnd;
}

void Marker::moveTo(double frame)
{
    const double target = frame < 0.0 ? 0.0 : frame;
    if (isPointMarker()) {
        start = end = extentStart = extentEnd = target;
        return;
    }
    // Taken before start is overwritten. A range 10 to 60 moved to -5 has target 0 and delta -10,
    // so it ends at 50 and keeps its length.
    const double delta = target - start;
    end += delta;
    extentStart += delta;
    extentEnd += delta;
    start = target;
}

void Marker::setStartClamped(double frame)
{
    if (!startEditable)
        return;
    if (frame < 0.0) {
        start = 0.0;
    } else if (frame > end) {
        // Dragging the start of 10 to 60 to frame 70 leaves both ends at 60, held by the start
        // edge.
        leftEdgeMode = true;
        start = end;
    } else {
        start = frame;
    }
}

void Marker::setEndClamped(double frame)
{
    if (!endEditable)
        return;
    if (frame < start) {
        // The mirror case: an end dragged before the start collapses onto it, held by the end
        // edge. There is no upper limit on the end.
        leftEdgeMode = false;
        end = start;
    } else {
        end = frame;
    }
}

void Marker::select()
{
    if (!selected && selectable)
        selected = true;
}

void Marker::deselect()
{
    if (selected && selectable)
        selected = false;
}

CompositeTrack* Marker::ownerTrack() const
{
    return track != nullptr ? track->owner : nullptr;
}

void Marker::destroyMarker()
{
    // The focus is dropped first, while the marker still exists, so the view is not left pointing
    // at a deleted one.
    if (view != nullptr && view->getFocusedMarker() == this)
        view->setFocusedMarker(nullptr);
    if (track != nullptr) {
        // The row hands the marker back; it is deleted when this scope ends,
        // so nothing may touch the marker after it.
        const std::unique_ptr<Marker> removed = track->removeMarker(*this);
    }
}

} // namespace MultiTrackView
