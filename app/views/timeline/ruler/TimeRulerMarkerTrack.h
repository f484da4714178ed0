#pragma once

#include "app/views/timeline/MarkerTrack.h"
#include "app/views/timeline/ruler/RulerScale.h"

#include <cstdint>
#include <vector>

namespace MultiTrackView {

class RulerEngine;
class TriggeredEventView;

// The time ruler's "Buffered Frames" row: it paints the frame scale, the
// band of buffered frames and its marker (the reticule) itself, in place of
// the header and marker drawing of other rows.
class TimeRulerMarkerTrack : public MarkerTrack {
public:
    static constexpr int kRowHeight = 24;
    // Fixed colours (0x00BBGGRR): the row, the buffered band, its outline.
    static constexpr std::uint32_t kBackground = 0x675753;   // 83, 87, 103
    static constexpr std::uint32_t kBandFill = 0x897E7B;     // 123, 126, 137
    static constexpr std::uint32_t kBandOutline = 0xAEAEAE;  // 174, 174, 174
    // The baseline sits this far above the row's bottom, the scale's top this
    // far below its top; labels are written from the scale's top.
    static constexpr int kBaselineInset = 2;
    static constexpr int kTopInset = 2;
    // A tick's line leaves out this much of its length.
    static constexpr int kTickShortening = 2;

    TimeRulerMarkerTrack(int rowTag, CompositeTrack* owner, TriggeredEventView& view, RulerEngine& engine);

    // The row at (x, y), `width` pixels wide and rowHeight high: background,
    // band, visible markers (registered with the view as drawn), the
    // baseline, the ticks and their labels. Lines go to the view's line
    // batches.
    void draw(platform::ui::Canvas& canvas, int x, int y, int width);

    // The ticks of the scale over a row of that width whose scale is
    // `scaleHeight` pixels high, by the view's visible range and mapping and
    // its selected font; empty when the range gives no scale.
    std::vector<RulerTick> layoutTicks(int width, int scaleHeight) const;
    RulerScale scaleFor(int width) const;

private:
    TriggeredEventView* m_eventView;
    RulerEngine* m_engine;
};

} // namespace MultiTrackView
