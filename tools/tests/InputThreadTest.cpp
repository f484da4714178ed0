/*
 * Sends mouse moves to an input while frames are being drawn and checks which of them reach the
 * active tool. A move sent during a frame is parked until processPendingMouseMove hands it over,
 * so the tests control both sides: the renderer's drawing flag and the moves. The first test does
 * this from two threads, the second steps through the same states on one. Both judge by the x
 * values the tool has noted, so the tool has to be made active before the first move is sent.
 */
#include "scene/nodes/renderer/tests/RecordingRenderer.h"
#include "tests/support/Patience.h"
#include "tools/Input.h"
#include "tools/Tool.h"
#include "tools/ToolNumbers.h"
#include "tools/viewports/ViewportManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace {

// A renderer whose frames a thread of the test draws: the drawing flag is
// read by the input on the other thread. Its calls are not recorded, since
// two threads make them.
class ThreadedFrameRenderer : public nodetest::RecordingRenderer {
public:
    bool isDrawingFrame() override { return drawing; }
    void beginGL() override {}
    void endGL() override {}
    void redraw(bool) override {}
    void requestRedraw() override {}
    // Atomic because the frame thread writes it while the sending thread reads it through
    // isDrawingFrame.
    std::atomic<bool> drawing{false};
};

// Notes the x of every move it gets and wakes whoever waits for one.
class MoveCountingTool : public Tool {
public:
    MoveCountingTool(Input& input) : Tool(&input.getViewports(), &input.getState()) {}

    int mouseMove(MousePoint, MousePoint to, int) override
    {
        {
            std::lock_guard guard(mutex);
            xs.push_back(to.x);
        }
        // Called after the lock is released, so a woken waiter can take the mutex at once.
        arrived.notify_all();
        return 1;
    }
    bool isHandleEngaged() override { return false; }
    int getType() override { return ToolNumbers::kTranslate; }
    void draw(int, ViewportRecord*) override {}

    std::mutex mutex;
    std::condition_variable arrived;
    std::vector<int> xs;
};

TEST(InputThreadTest, MovesParkedWhileAnotherThreadDrawsArriveInOrderAndTheLastOneArrives)
{
    constexpr int kMoves = 400;
    ThreadedFrameRenderer renderer;
    ViewportManager viewports;
    viewports.resetDefaults();
    Input input(renderer, viewports);
    auto owned = std::make_unique<MoveCountingTool>(input);
    // Taken before the move into the input, since owned is null afterwards.
    MoveCountingTool& tool = *owned;
    input.getTools().replaceTool(ToolNumbers::kTranslate, std::move(owned));
    input.setActiveTool(ToolNumbers::kTranslate);

    std::atomic<bool> stop{false};
    std::thread frames([&] {
        while (!stop) {
            // As the renderer draws: under its lock, the waiting move first.
            CriticalSection::Scope lock(renderer.getCriticalSection());
            renderer.drawing = true;
            input.processPendingMouseMove();
            // Gives the sending thread a chance to run while the flag is still up, so that moves
            // do get parked.
            std::this_thread::yield();
            renderer.drawing = false;
        }
    });

    for (int x = 1; x <= kMoves; ++x)
        input.onMouseMove(0, x, 1);

    bool last = false;
    {
        std::unique_lock guard(tool.mutex);
        // The predicate is tested before sleeping too, so a last move that arrived earlier still
        // counts, and a wakeup for move 17 just goes on waiting. On timeout the result is false.
        last = tool.arrived.wait_for(guard, Patience::kLimit,
                                     [&] { return !tool.xs.empty() && tool.xs.back() == kMoves; });
    }
    // Stopped and joined before the first ASSERT: a fatal assertion returns from the test, and
    // destroying a thread that is still joinable ends the process.
    stop = true;
    frames.join();

    ASSERT_TRUE(last) << "the last move never arrived";
    std::vector<int> xs;
    {
        std::lock_guard guard(tool.mutex);
        xs = tool.xs;
    }
    // Gaps are allowed, because a newer move may replace a parked one: 1, 2, 5, 400 passes. Sorted
    // order also accepts 2, 2, which is why equal neighbours are looked for separately.
    EXPECT_TRUE(std::is_sorted(xs.begin(), xs.end()));
    EXPECT_EQ(xs.end(), std::adjacent_find(xs.begin(), xs.end())) << "a move arrived twice";
    EXPECT_FALSE(input.isMovePending());
    EXPECT_EQ((MousePoint{kMoves, 1}), input.getLastMouse());
}

TEST(InputThreadTest, AMoveSentBetweenFramesSupersedesOneParkedDuringTheLastFrame)
{
    ThreadedFrameRenderer renderer;
    ViewportManager viewports;
    viewports.resetDefaults();
    Input input(renderer, viewports);
    auto owned = std::make_unique<MoveCountingTool>(input);
    MoveCountingTool& tool = *owned;
    input.getTools().replaceTool(ToolNumbers::kTranslate, std::move(owned));
    input.setActiveTool(ToolNumbers::kTranslate);

    renderer.drawing = true;
    input.onMouseMove(0, 5, 1); // parked: a frame is being drawn
    renderer.drawing = false;
    input.onMouseMove(0, 6, 1); // sent at once
    // Were move 5 still parked, it would be delivered here and the tool would hold 6, 5.
    input.processPendingMouseMove(); // the next frame begins

    EXPECT_EQ((std::vector<int>{6}), tool.xs);
    EXPECT_FALSE(input.isMovePending());
    EXPECT_EQ((MousePoint{6, 1}), input.getLastMouse());
}

} // namespace
