/*
 * Fires engine events from a second thread and checks that the ruler reads the engine on its own
 * thread, once queued calls are handled. The first test paints while the events arrive and waits
 * for the markers to show the engine's values; the second destroys the ruler before the queue is
 * handled and expects no further reads. Both judge by the fixture's read counters.
 */
#include "app/views/timeline/markers/Marker.h"
#include "app/views/timeline/ruler/tests/RulerFixture.h"
#include "platform/ui/Application.h"
#include "tests/support/Patience.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

using MultiTrackView::TimeRuler;

namespace {

class TimeRulerThreadTest : public rulertest::RulerFixture, public ::testing::Test {
protected:
    // Handles queued calls and paints until the condition holds or the
    // time-out passes; whether it held.
    template <class Condition>
    bool paintUntil(Condition condition)
    {
        const auto deadline = std::chrono::steady_clock::now() + Patience::kLimit;
        while (!condition()) {
            if (std::chrono::steady_clock::now() > deadline)
                return false;
            // Handled before the paint, so that each paint follows whatever the queue has just
            // applied.
            platform::ui::Application::instance()->processEvents();
            view.paint();
        }
        return true;
    }
};

TEST_F(TimeRulerThreadTest, EventsFiredOnAnotherThreadApplyOnTheGuiThread)
{
    ASSERT_NE(platform::ui::Application::instance(), nullptr);
    engine.currentFrame = 42;
    engine.numFrames = 90;
    engine.strobeRange = 6;
    engine.saveRange = {3, 80};
    engine.playbackRange = {7, 70};
    // Starts out not idle, so that isIdle() turning true below shows the stop event was applied.
    view.setIdle(false);
    const int readsBefore = engine.reads;

    std::atomic<bool> fired{false};
    std::thread timer([this, &fired] {
        for (int tick = 0; tick < 200; ++tick)
            engine.fire(TimeRuler::kFrameBufferEvent);
        engine.fire(TimeRuler::kRuntimeStopEvent);
        fired = true;
    });
    // The GUI thread paints the same view meanwhile.
    const bool applied = paintUntil([&] {
        return fired && ruler->getReticule()->startFrame() == 42.0 && ruler->getLoopRangeMarker()->end == 70.0 &&
               view.isIdle();
    });
    // Joined before the assertion, which returns on failure: destroying a thread that is still
    // joinable would end the whole program.
    timer.join();
    ASSERT_TRUE(applied);
    platform::ui::Application::instance()->processEvents();

    // The strobe marker ends at the current frame plus the strobe range: 42 + 6 = 48.
    EXPECT_DOUBLE_EQ(ruler->getStrobeMarker()->end, 48.0);
    EXPECT_DOUBLE_EQ(ruler->getSaveRangeMarker()->start, 3.0);
    // The firing thread read nothing of the engine: the refresh ran here.
    EXPECT_GT(engine.reads, readsBefore);
    EXPECT_EQ(engine.readsOffOwnThread, 0);
}

TEST_F(TimeRulerThreadTest, RefreshesStillQueuedWhenTheRulerGoesDoNothing)
{
    engine.currentFrame = 12;
    std::thread timer([this] {
        for (int tick = 0; tick < 20; ++tick)
            engine.fire(TimeRuler::kFrameBufferEvent);
    });
    timer.join();
    destroyRuler();
    // Counted after the destruction, so that only reads made by the leftover queued calls could
    // raise it.
    const int readsAfterDestruction = engine.reads;
    platform::ui::Application::instance()->processEvents();
    EXPECT_EQ(engine.reads, readsAfterDestruction);
    EXPECT_EQ(engine.readsOffOwnThread, 0);
}

} // namespace
