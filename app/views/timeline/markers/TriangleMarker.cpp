#include "app/views/timeline/markers/TriangleMarker.h"

#include "app/views/timeline/DrawingHelpers.h"
#include "app/views/timeline/GdiObjectCache.h"
#include "app/views/timeline/View.h"
#include "platform/ui/Canvas.h"

namespace MultiTrackView {

ClientRect TriangleMarker::draw(platform::ui::Canvas& canvas, MarkerDrawInfo info)
{
    const int w = pointMarkerHalfWidth(info.height);
    const int x = info.x, y = info.y, h = info.height;
    // Not over the header column; the bounds are kept either way, so the
    // marker can still be hit where it would be.
    if (x - w >= view->getHeaderWidth()) {
        const PointColours colours = pointColours();
        GdiObjectCache& cache = view->gdiCache();
        const PenSelection pen(canvas, cache.pen(colours.outline, 1, false));
        const BrushSelection brush(canvas, cache.brush(colours.fill));
        canvas.polygon({{x, y}, {x + w, y + h}, {x - w, y + h}});
    }
    return {x - w, y, x + w, y + h};
}

} // namespace MultiTrackView
