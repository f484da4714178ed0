/*
 * Queues the lines of the current-frame bracket in three batches of the view's GDI cache instead
 * of drawing on the canvas. Thick sides, thin strokes and the inverse-coloured top each have their
 * own batch, because a batch has one colour and width.
 */
#include "app/views/timeline/ruler/Reticule.h"

#include "app/views/timeline/DrawingHelpers.h"
#include "app/views/timeline/GdiObjectCache.h"
#include "app/views/timeline/View.h"

namespace TriggeredEventMarkers {

namespace {

// Adds both end points on each call, so the points in a batch always pair up as separate segments
// and the shapes below need not be connected.
void addReticuleSegment(MultiTrackView::GdiObjectCache::LineBatch& batch, int x1, int y1, int x2, int y2)
{
    batch.addPoint(x1, y1);
    batch.addPoint(x2, y2);
}

} // namespace

Reticule::Reticule(int kind, MultiTrackView::MarkerTrack* track, MultiTrackView::View& view,
                   const QX::Color* colourRef, const QX::Color* selectedColourRef, const QX::Color& ownColour)
    : Marker(kind, track, view, colourRef, selectedColourRef, ownColour)
{
}

ClientRect Reticule::draw(platform::ui::Canvas&, MultiTrackView::MarkerDrawInfo info)
{
    using MultiTrackView::deviceColour;
    const int x = info.x;
    const int y = info.y;
    const int h = info.height;
    const int w = kHalfWidth;
    const QX::Color& colour = currentColour();
    // The current colour is held by reference, so the inversion works on a copy and leaves the
    // marker's colour as it is.
    QX::Color inverse = colour;
    inverse.invert();
    MultiTrackView::GdiObjectCache& cache = view->gdiCache();
    MultiTrackView::GdiObjectCache::LineBatch& sides = cache.lineBatch(deviceColour(colour), kSideWidth, false);
    MultiTrackView::GdiObjectCache::LineBatch& strokes = cache.lineBatch(deviceColour(colour), 1, false);
    MultiTrackView::GdiObjectCache::LineBatch& top = cache.lineBatch(deviceColour(inverse), 1, false);

    // With x 100, y 0 and h 30, lower is 27 and the sides stand at 92 and 109.
    const int lower = y + h - kBottomInset;
    addReticuleSegment(sides, x + w + 1, y, x + w + 1, lower);
    addReticuleSegment(sides, x - w, lower, x - w, y);

    addReticuleSegment(strokes, x - w, y + 1, x - w + kCornerLength, y + 1);
    addReticuleSegment(strokes, x + w + 1, y + 1, x + w - kCornerLength, y + 1);
    addReticuleSegment(strokes, x - w, lower, x - w + kCornerLength, lower);
    // In the same example the left slant runs from (97, 27) to (102, 22) and the right one from
    // (103, 27) to (98, 22), so they cross at (100, 24).
    addReticuleSegment(strokes, x - w + kCornerLength, lower, x - w + kSlantLength, y + h - kSlantRise);
    addReticuleSegment(strokes, x + w + 1, lower, x + w - kCornerLength, lower);
    addReticuleSegment(strokes, x + w - kCornerLength, lower, x + w - kSlantLength, y + h - kSlantRise);

    // Spans the middle of the top edge between the two corner strokes: from 97 to 104 in the
    // example, at y 1.
    addReticuleSegment(top, x - w + kCornerLength, y + 1, x + w - (kCornerLength - 1), y + 1);

    addReticuleSegment(strokes, x, y + kNotchTop, x, y + kNotchBottom);
    return {x - w, y, x + w, y + h};
}

} // namespace TriggeredEventMarkers
