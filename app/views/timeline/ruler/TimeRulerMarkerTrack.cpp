/*
 * Paints the frame scale with the band of buffered frames and the row's markers. The view's
 * visible range and font give a scale, the scale gives a list of ticks, and the ticks become lines
 * and labels, all worked out anew for each paint. Fills go straight to the canvas, while lines are
 * gathered in the view's batches and appear only when those are flushed.
 */
#include "app/views/timeline/ruler/TimeRulerMarkerTrack.h"

#include "app/views/timeline/DrawingHelpers.h"
#include "app/views/timeline/GdiObjectCache.h"
#include "app/views/timeline/markers/Marker.h"
#include "app/views/timeline/markers/MarkerDrawInfo.h"
#include "app/views/timeline/eventview/TriggeredEventView.h"
#include "app/views/timeline/WholeFrame.h"
#include "app/views/timeline/ruler/RulerEngine.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Font.h"

#include <algorithm>
#include <string>

namespace MultiTrackView {

namespace {

// Labels are whole frames, truncated.
std::string rulerLabelText(double frame)
{
    return std::to_string(static_cast<int>(frame));
}

void addRulerSegment(GdiObjectCache::LineBatch& batch, int x1, int y1, int x2, int y2)
{
    batch.addPoint(x1, y1);
    batch.addPoint(x2, y2);
}

} // namespace

TimeRulerMarkerTrack::TimeRulerMarkerTrack(int rowTag, CompositeTrack* owner, TriggeredEventView& view,
                                           RulerEngine& engine)
    : MarkerTrack(rowTag, owner, view), m_eventView(&view), m_engine(&engine)
{
    rowHeight = kRowHeight;
}

// The label of the visible end stands for all the others: it is the highest number in the range
// and so normally the widest.
RulerScale TimeRulerMarkerTrack::scaleFor(int width) const
{
    const double end = m_eventView->getVisibleEnd();
    const int textWidth = m_eventView->selectedFont().textExtent(rulerLabelText(end)).width;
    return RulerScale::compute(width, m_eventView->getVisibleStart(), end, textWidth);
}

std::vector<RulerTick> TimeRulerMarkerTrack::layoutTicks(int width, int scaleHeight) const
{
    std::vector<RulerTick> ticks;
    const RulerScale scale = scaleFor(width);
    if (!scale.valid)
        return ticks;
    const double end = m_eventView->getVisibleEnd();
    int counter = scale.firstCounter;
    // Counted rather than summed, so a long range gathers no rounding drift.
    for (long step = 0;; ++step) {
        const double frame = scale.firstTick + static_cast<double>(step) * scale.minor;
        // The visible end itself gets no tick. Written as a negated comparison, the test also ends
        // the loop if the frame is not a number.
        if (!(frame < end))
            break;
        RulerTick tick;
        tick.frame = frame;
        tick.x = m_eventView->frameToPixel(frame);
        // The counter tells how far a tick lies past the last label. With halfTick 5 and
        // ticksPerLabel 10, the fifth tick is the half mark and the tenth gets the label; the
        // counter then drops to 0 and the shared increment makes the next tick number 1.
        if (counter == scale.halfTick) {
            tick.length = (4 * scaleHeight) / 10;
            tick.half = true;
        } else if (counter == scale.ticksPerLabel) {
            tick.length = scaleHeight / 2;
            tick.labelled = true;
            counter = 0;
        } else {
            tick.length = scaleHeight / 4;
        }
        ++counter;
        ticks.push_back(tick);
    }
    return ticks;
}

void TimeRulerMarkerTrack::draw(platform::ui::Canvas& canvas, int x, int y, int width)
{
    const int h = rowHeight;
    const int labelWidth = m_eventView->getHeaderWidth();
    GdiObjectCache& cache = m_eventView->gdiCache();

    {
        const BrushSelection background(canvas, kBackground);
        canvas.fillRect(x, y, x + width, y + h);
    }

    const int frames = m_engine->getNumFrames();
    if (frames > 0) {
        int xe = m_eventView->frameToPixel(frames - 1);
        // A band that ends at or left of the header's edge is skipped; any other is cut to the
        // space between that edge and the width.
        if (xe > labelWidth) {
            xe = std::min(xe, width);
            const int x0 = std::max(m_eventView->frameToPixel(0.0), labelWidth);
            {
                const BrushSelection band(canvas, kBandFill);
                canvas.fillRect(x0, y, xe, y + h);
            }
            // Open at the bottom, where the band meets the rows below.
            GdiObjectCache::LineBatch& outline = cache.lineBatch(kBandOutline, 1, false);
            addRulerSegment(outline, x0, y + h - 1, x0, y);
            addRulerSegment(outline, x0, y, xe, y);
            addRulerSegment(outline, xe, y, xe, y + h - 1);
        }
    }

    MarkerDrawInfo info;
    info.y = y;
    info.right = width;
    info.height = h;
    for (const auto& marker : markers()) {
        // Both comparisons include equality, so a marker that just touches an end of the visible
        // range is drawn.
        const bool visible =
            m_eventView->getVisibleStart() <= marker->end && m_eventView->getVisibleEnd() >= marker->start;
        if (!visible) {
            marker->drawn = false;
            continue;
        }
        info.x = m_eventView->frameToPixel(marker->startFrame());
        m_eventView->addDrawnMarker(*marker);
        marker->drawn = true;
        // Only a drawn marker gets new bounds; a hidden one keeps its last rectangle, and the
        // drawn flag tells the two apart.
        marker->bounds = marker->draw(canvas, info);
    }

    const std::uint32_t text = deviceColour(m_eventView->slotColour(View::kTextColour));
    const platform::ui::Color ink = platform::ui::Color::fromBgr(text);
    GdiObjectCache::LineBatch& lines = cache.lineBatch(text, 1, false);
    // A row 24 high leaves a scale of 20 between top and bottom, so labelled ticks are 10 long,
    // half ticks 8 and the others 5, each less kTickShortening when drawn.
    const int bottom = y + h - kBaselineInset;
    const int top = y + kTopInset;
    addRulerSegment(lines, labelWidth, bottom, width, bottom);

    const platform::ui::Font& font = m_eventView->selectedFont();
    for (const RulerTick& tick : layoutTicks(width, bottom - top)) {
        if (tick.labelled) {
            const std::string label = rulerLabelText(tick.frame);
            // Centred on the tick: at x 200, a text 18 wide starts at 191.
            font.drawText(canvas, tick.x - font.textExtent(label).width / 2, top, label, ink);
        }
        addRulerSegment(lines, tick.x, bottom, tick.x, bottom - tick.length + kTickShortening);
    }
}

} // namespace MultiTrackView
