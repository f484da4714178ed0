#include "app/views/timeline/eventview/TriggeredEventView.h"
#include "app/views/timeline/ruler/RulerScale.h"
#include "app/views/timeline/ruler/TimeRuler.h"
#include "app/views/timeline/ruler/TimeRulerMarkerTrack.h"
#include "app/views/timeline/ruler/tests/RulerTestSupport.h"
#include "app/views/timeline/tests/ViewWindowDouble.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using MultiTrackView::RulerScale;
using MultiTrackView::RulerTick;

namespace {

struct RulerScaleCase {
    const char* name;
    int width;
    double start;
    double end;
    int endTextWidth;
    double major;
    double minor;
    int ticksPerLabel;
    int halfTick;
    double firstTick;
    double firstLabel;
    int firstCounter;
};

class RulerScaleCases : public ::testing::TestWithParam<RulerScaleCase> {};

TEST_P(RulerScaleCases, ChoosesTheStepsAndThePhase)
{
    const RulerScaleCase& c = GetParam();
    const RulerScale scale = RulerScale::compute(c.width, c.start, c.end, c.endTextWidth);
    ASSERT_TRUE(scale.valid);
    EXPECT_DOUBLE_EQ(scale.major, c.major);
    EXPECT_DOUBLE_EQ(scale.minor, c.minor);
    EXPECT_EQ(scale.ticksPerLabel, c.ticksPerLabel);
    EXPECT_EQ(scale.halfTick, c.halfTick);
    EXPECT_DOUBLE_EQ(scale.firstTick, c.firstTick);
    EXPECT_DOUBLE_EQ(scale.firstLabel, c.firstLabel);
    EXPECT_EQ(scale.firstCounter, c.firstCounter);
}

// Label spacing s: 3 % of the width when the end's label is narrower, a
// tenth of the width when it is wider than that, else its width plus 4 per
// mille; the spacing in frames is s over the pixels per frame.
INSTANTIATE_TEST_SUITE_P(
    Ranges, RulerScaleCases,
    ::testing::Values(
        // 30 px over 90.9 px a frame: 0.33 frames, below half of 1, then
        // raised to whole frames: a label every 5, a tick on every frame.
        RulerScaleCase{"eleven_frames", 1000, 0.0, 11.0, 10, 5.0, 1.0, 5, RulerScale::kNoHalfTick, 0.0, 0.0, 5},
        // 30 px at 0.2 px a frame: 150 frames, below half of 1000.
        RulerScaleCase{"five_thousand", 1000, 0.0, 5000.0, 28, 500.0, 100.0, 5, RulerScale::kNoHalfTick, 0.0, 0.0,
                       5},
        // 35 + 4 px at 0.05 px a frame: 780 frames: labels every 1000, ten
        // ticks a label with a half tick.
        RulerScaleCase{"twenty_thousand", 1000, 0.0, 20000.0, 35, 1000.0, 100.0, 10, 5, 0.0, 0.0, 10},
        // A label wider than a tenth of the row: 20 px at 2 px a frame.
        RulerScaleCase{"wide_label", 200, 0.0, 100.0, 25, 10.0, 1.0, 10, 5, 0.0, 0.0, 10},
        // Frame -1 gets a tick one short of the label at 0.
        RulerScaleCase{"start_below_zero", 1000, -1.0, 99.0, 14, 5.0, 1.0, 5, RulerScale::kNoHalfTick, -1.0, 0.0,
                       4},
        // The first tick at 3 is two ticks before the label at 5.
        RulerScaleCase{"fractional_start", 500, 2.5, 52.5, 14, 5.0, 1.0, 5, RulerScale::kNoHalfTick, 3.0, 5.0, 3},
        // First tick 200, first label 500: three ticks before it.
        RulerScaleCase{"phase_inside_decade", 1000, 123.0, 3123.0, 40, 500.0, 100.0, 5, RulerScale::kNoHalfTick,
                       200.0, 500.0, 2}),
    [](const ::testing::TestParamInfo<RulerScaleCase>& info) { return std::string(info.param.name); });

TEST(RulerScale, GivesNoScaleForARowTooNarrowOrAnEmptyRange)
{
    // 5 px: no spacing at all, which would make every step zero.
    EXPECT_FALSE(RulerScale::compute(5, 0.0, 100.0, 10).valid);
    EXPECT_FALSE(RulerScale::compute(1000, 50.0, 50.0, 10).valid);
    EXPECT_FALSE(RulerScale::compute(1000, 60.0, 10.0, 10).valid);
    EXPECT_FALSE(RulerScale::compute(0, 0.0, 100.0, 10).valid);
    // 20 px still spaces labels by a tenth of the row.
    EXPECT_TRUE(RulerScale::compute(20, 0.0, 100.0, 10).valid);
}

// The ticks the row draws, over a view whose frames map onto pixels.
class RulerTicksTest : public ::testing::Test {
protected:
    RulerTicksTest()
    {
        view.setHeaderWidth(kHeader);
        view.setClientSize(kHeader + 1000, 200);
    }
    std::vector<RulerTick> ticks(double start, double end)
    {
        view.setVisibleRange(start, end);
        view.updateMapping();
        return ruler.getBufferedFramesRow()->layoutTicks(view.getClientWidth(), kScaleHeight);
    }

    static constexpr int kHeader = 100;
    static constexpr int kScaleHeight = 20;
    timelinetest::GuiApplicationForTest app;
    MultiTrackView::TriggeredEventView view;
    rulertest::RecordingRulerEngine engine;
    MultiTrackView::TimeRuler ruler{MultiTrackView::View::kRulerTrackId, "", view, engine};
};

TEST_F(RulerTicksTest, FrameMinusOneHasATickButNoLabel)
{
    const std::vector<RulerTick> laid = ticks(-1.0, 99.0);
    ASSERT_GE(laid.size(), 7u);
    EXPECT_DOUBLE_EQ(laid[0].frame, -1.0);
    EXPECT_FALSE(laid[0].labelled);
    EXPECT_EQ(laid[0].length, kScaleHeight / 4);
    EXPECT_DOUBLE_EQ(laid[1].frame, 0.0);
    EXPECT_TRUE(laid[1].labelled);
    EXPECT_EQ(laid[1].length, kScaleHeight / 2);
    for (int i = 2; i < 6; ++i)
        EXPECT_FALSE(laid[static_cast<std::size_t>(i)].labelled) << i;
    EXPECT_TRUE(laid[6].labelled);
    EXPECT_DOUBLE_EQ(laid[6].frame, 5.0);
    // Frames map linearly from the header's edge to the right edge.
    EXPECT_EQ(laid[1].x, view.frameToPixel(0.0));
    EXPECT_EQ(laid[6].x, kHeader + 60);
    EXPECT_DOUBLE_EQ(laid.back().frame, 98.0);
}

TEST_F(RulerTicksTest, LongRangesLabelMultiplesWithHalfTicks)
{
    // Some 33 to 44 pixels a label at 0.055 pixels a frame: 600 to 800
    // frames, so labels every 1000 frames, ten ticks apart, a half tick
    // between them.
    const std::vector<RulerTick> laid = ticks(0.0, 20000.0);
    ASSERT_EQ(laid.size(), 200u);
    int labels = 0;
    int halves = 0;
    for (const RulerTick& tick : laid) {
        const long frame = static_cast<long>(tick.frame);
        EXPECT_EQ(frame % 100, 0) << frame;
        EXPECT_EQ(tick.labelled, frame % 1000 == 0) << frame;
        EXPECT_EQ(tick.half, frame % 1000 == 500) << frame;
        labels += tick.labelled ? 1 : 0;
        halves += tick.half ? 1 : 0;
        if (tick.half) {
            EXPECT_EQ(tick.length, (4 * kScaleHeight) / 10);
        }
    }
    EXPECT_EQ(labels, 20);
    EXPECT_EQ(halves, 20);
}

TEST_F(RulerTicksTest, ElevenFramesTickEveryFrameWithoutHalfTicks)
{
    const std::vector<RulerTick> laid = ticks(0.0, 11.0);
    ASSERT_EQ(laid.size(), 11u);
    for (const RulerTick& tick : laid) {
        EXPECT_FALSE(tick.half);
        EXPECT_EQ(tick.labelled, static_cast<int>(tick.frame) % 5 == 0) << tick.frame;
    }
}

} // namespace
