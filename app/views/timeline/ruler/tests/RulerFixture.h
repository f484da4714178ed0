#pragma once

#include "app/views/timeline/eventview/TriggeredEventView.h"
#include "app/views/timeline/View.h"
#include "app/views/timeline/ruler/TimeRuler.h"
#include "app/views/timeline/ruler/tests/RulerTestSupport.h"
#include "app/views/timeline/tests/ViewWindowDouble.h"

#include <memory>

namespace rulertest {

// An event view that counts its zooms to fit.
class CountingEventView : public MultiTrackView::TriggeredEventView {
public:
    void zoomToFit() override { ++zooms; }
    int zooms = 0;
};

// A view 1124 pixels wide over a window double with the ruler as its one
// track over a recording engine; the first paint measures the header column
// (24 pixels: the ruler has no label) and places the rows: "Strobe" 0 to 13,
// "Buffered Frames" 14 to 37, "Save Range" 38 to 51, "Loop Range" 52 to 65.
class RulerFixture {
public:
    static constexpr int kWidth = 1124;
    static constexpr int kHeight = 120;
    static constexpr int kBufferedRowTop = 14;
    static constexpr int kSaveRowTop = 38;
    static constexpr int kLoopRowTop = 52;

    RulerFixture()
    {
        auto made = std::make_unique<MultiTrackView::TimeRuler>(MultiTrackView::View::kRulerTrackId, "", view, engine);
        ruler = made.get();
        view.addTrack(std::move(made));
        view.onSize(kWidth, kHeight);
        view.paint();
    }

    // Takes the ruler out of the view and destroys it.
    void destroyRuler()
    {
        view.removeTrack(*ruler).reset();
        ruler = nullptr;
    }

    timelinetest::GuiApplicationForTest app;
    RecordingRulerEngine engine;
    CountingEventView view;
    timelinetest::ViewWindowDouble window{view};
    MultiTrackView::TimeRuler* ruler = nullptr;
};

} // namespace rulertest
