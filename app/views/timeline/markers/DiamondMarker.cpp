/*
 * Draws a marker as a diamond centred on the given x, leaving it out when that x falls in the
 * header column but returning its rectangle either way.
 */
#include "app/views/timeline/markers/DiamondMarker.h"

#include "app/views/timeline/DrawingHelpers.h"
#include "app/views/timeline/View.h"
#include "platform/ui/Canvas.h"

namespace MultiTrackView {

ClientRect DiamondMarker::draw(platform::ui::Canvas& canvas, MarkerDrawInfo info)
{
    const int w = pointMarkerHalfWidth(info.height);
    const int x = info.x, y = info.y;
    if (x >= view->getHeaderWidth()) {
        // Its own pen and brush rather than the cache's.
        const PointColours colours = pointColours();
        const PenSelection pen(canvas, CanvasPen{colours.outline, 1, Solid});
        const BrushSelection brush(canvas, colours.fill);
        // For a height of 9 or 10, w is 5 and the tips lie at y - 1 and y + 9.
        canvas.polygon({{x, y - 1}, {x + w, y + w - 1}, {x, y + 2 * w - 1}, {x - w, y + w - 1}});
    }
    return {x - w, y, x + w, y + info.height};
}

} // namespace MultiTrackView
