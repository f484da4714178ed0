#include "app/views/timeline/markers/RangeMarker.h"

#include "app/views/timeline/DrawingHelpers.h"
#include "app/views/timeline/View.h"
#include "platform/ui/Canvas.h"

#include <algorithm>

namespace MultiTrackView {

ClientRect RangeMarker::draw(platform::ui::Canvas& canvas, MarkerDrawInfo info)
{
    if (startFrame() == endFrame())
        return drawFlag(canvas, info);
    const int right = std::min(view->frameToPixel(endFrame()), info.right);
    const int left = std::max(info.x, view->getHeaderWidth());
    const ClientRect bar{left, info.y, right, info.y + info.height};
    // The normal colour also while selected.
    const BrushSelection brush(canvas, deviceColour(normalColour()));
    // An inverted box (its end clipped left of its start) fills nothing.
    if (!bar.isEmpty())
        canvas.fillRect(bar.left, bar.top, bar.right, bar.bottom);
    return bar;
}

} // namespace MultiTrackView
