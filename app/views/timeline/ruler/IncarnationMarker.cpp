/*
 * Draws a point marker as a downward triangle with its tip on the marker's frame and hands back
 * its bounding box for hit testing. The height in the draw info sets both the depth and, through
 * pointMarkerHalfWidth, the width.
 */
#include "app/views/timeline/ruler/IncarnationMarker.h"

#include "app/views/timeline/DrawingHelpers.h"
#include "app/views/timeline/GdiObjectCache.h"
#include "app/views/timeline/View.h"
#include "platform/ui/Canvas.h"

namespace TriggeredEventMarkers {

IncarnationMarker::IncarnationMarker(int kind, MultiTrackView::MarkerTrack* track, MultiTrackView::View& view,
                                     const QX::Color* colourRef, const QX::Color* selectedColourRef,
                                     const QX::Color& ownColour)
    : Marker(kind, track, view, colourRef, selectedColourRef, ownColour)
{
}

ClientRect IncarnationMarker::draw(platform::ui::Canvas& canvas, MultiTrackView::MarkerDrawInfo info)
{
    const int half = pointMarkerHalfWidth(info.height);
    const int x = info.x;
    const int y = info.y;
    const int h = info.height;
    // Tests the tip, not the left corner, so at x equal to the header width the triangle still
    // reaches half pixels into the header column.
    if (x >= view->getHeaderWidth()) {
        const PointColours colours = pointColours();
        MultiTrackView::GdiObjectCache& cache = view->gdiCache();
        // Pen and brush are named locals so that both selections last until the polygon is drawn.
        const MultiTrackView::PenSelection pen(canvas, cache.pen(colours.outline, 1, false));
        const MultiTrackView::BrushSelection brush(canvas, cache.brush(colours.fill));
        // With x 100, y 0, half 5 and h 10 the corners are (95, 0), (105, 0) and (100, 10).
        canvas.polygon({{x - half, y}, {x + half, y}, {x, y + h}});
    }
    return {x - half, y, x + half, y + h};
}

} // namespace TriggeredEventMarkers
