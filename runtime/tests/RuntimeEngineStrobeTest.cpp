#include "runtime/tests/RuntimeTestSupport.h"
#include "runtime/tests/TestRenderer.h"

#include "base/core/framebuffer/FrameBuffer.h"
#include "base/core/framebuffer/HasBufferedTM.h"
#include "base/core/errors/QXException.h"
#include "scene/nodes/renderer/StrobeIterator.h"
#include "tests/support/Patience.h"
#include "tests/support/UserInterfaceFlagScope.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

using runtimetest::EngineFixture;
using runtimetest::EventLog;

std::size_t countOf(const std::string& text, char what)
{
    return static_cast<std::size_t>(std::count(text.begin(), text.end(), what));
}

// Waits for the frame-buffer event that closes a pass.
bool waitForPassEnd(EventLog& log, RuntimeEngine& engine)
{
    return log.waitFor([&] { return countOf(log.text(), 'f') > 0 && !engine.isStrobePassRunning(); });
}

// The objects' own transforms, which the viewports draw.
std::vector<QX::Matrix4> ownTransforms(const FrameBuffer& frames)
{
    std::vector<QX::Matrix4> result;
    for (int i = 0; i < frames.getTMCount(); ++i)
        if (HasBufferedTM* object = frames.getBufferedTMObject(i))
            result.push_back(object->getTMToBuffer());
    return result;
}

// The same objects' transforms as the frame on screen recorded them.
std::vector<QX::Matrix4> visibleFrameTransforms(FrameBuffer& frames)
{
    std::vector<QX::Matrix4> result;
    for (int i = 0; i < frames.getTMCount(); ++i)
        if (frames.getBufferedTMObject(i))
            result.push_back(frames.getVisibleIterator().getBufferedTM(i));
    return result;
}

// The scene's own transforms, kept while a recorded frame is shown.
std::vector<QX::Matrix4> keptSceneTransforms(FrameBuffer& frames)
{
    std::vector<QX::Matrix4> result;
    for (int i = 0; i < frames.getTMCount(); ++i)
        if (frames.getBufferedTMObject(i))
            if (const QX::Matrix4* kept = frames.getKeptLiveTM(i))
                result.push_back(*kept);
    return result;
}

// An engine with the ball scene and frames 1 to 100 recorded; its runs have
// no tick limit afterwards.
class StrobeTest : public ::testing::Test {
protected:
    StrobeTest()
    {
        engine = fixture.engine.get();
        frames = engine->getFrameBuffer();
        // Back to back: the recording needs no timer.
        engine->setTimerRate(RuntimeEngine::kMaxTimerRate);
        engine->runTicks(200);
        engine->setNumTicksToRun(0);
    }

    EngineFixture fixture;
    RuntimeEngine* engine = nullptr;
    FrameBuffer* frames = nullptr;
};

TEST_F(StrobeTest, TargetFramesAndGhostsFollowTheSettingsAndTheVisibleFrame)
{
    struct Case {
        std::uint32_t interval;
        std::uint32_t range;
        int visible;
        std::uint32_t target;
        std::vector<int> ghosts;
    };
    const Case cases[] = {
        {12, 30, 40, 77, {52, 64}},
        {10, 20, 5, 26, {15, 25}},
        {5, 5, 90, 96, {95}},
        {12, 0, 40, 41, {}},
        // Ghosts end with the recording.
        {12, 30, 90, 127, {}},
        {4, 30, 90, 123, {94, 98}},
        // No interval reaches no ghost.
        {0, 30, 40, 41, {}},
    };
    // Only the settings are looked at: no pass rewrites the frames.
    engine->setSuspended(true);
    ASSERT_EQ(frames->getNumFrames() - 1, 100);
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.interval) + "/" + std::to_string(c.range) + " at " + std::to_string(c.visible));
        StrobeSettings settings;
        settings.interval = c.interval;
        settings.range = c.range;
        engine->setStrobeSettings(settings);
        engine->goToFrame(c.visible);
        EXPECT_EQ(engine->getStrobeTargetFrame(), c.target);
        FrameBufferIterator& visible = frames->getVisibleIterator();
        std::vector<int> ghosts;
        {
            StrobeIterator walk(visible, settings);
            while (walk.next())
                ghosts.push_back(visible.getFrameNumber());
            visible.setChanged(false);
        }
        EXPECT_EQ(ghosts, c.ghosts);
        EXPECT_EQ(visible.getFrameNumber(), c.visible);
        EXPECT_TRUE(visible.isChanged()) << "the restored position counts as a move";
    }
}

TEST_F(StrobeTest, APassRecordsFromFrameOneToTheTargetWhileTheShownFrameStays)
{
    // Whether ghosts are drawn is the renderer's business: passes run alike.
    for (bool enabled : {true, false}) {
        SCOPED_TRACE(enabled ? "enabled" : "not enabled");
        engine->setSuspended(true);
        engine->setStrobeSettings(StrobeSettings{});
        engine->setSuspended(false);
        engine->goToFrame(5);
        EventLog log(*engine);
        StrobeSettings settings;
        settings.interval = 10;
        settings.range = 20;
        settings.enabled = enabled;
        // A larger range asks for a pass.
        engine->setStrobeSettings(settings);
        ASSERT_TRUE(waitForPassEnd(log, *engine));
        EXPECT_EQ(engine->getStrobeSettings().enabled, enabled);
        EXPECT_EQ(engine->getRecordFrame(), 26);
        EXPECT_EQ(countOf(log.text(), 't'), 50u) << "two ticks a frame from frame 1";
        EXPECT_EQ(countOf(log.text(), 'r'), 1u);
        EXPECT_EQ(frames->getVisibleIterator().getFrameNumber(), 5);
        EXPECT_EQ(engine->getFrameIndices().currentFrameIndex, 4);
        EXPECT_FALSE(engine->isRunning());
    }
}

// The rewind of a pass puts the scene's pose into the objects; the
// viewports, which draw the objects, go on showing the frame on screen all
// through the pass and after it, and the ghosts are the frames after that
// one. The lying figure's bodies are recorded, so a recorded frame shows it
// in another pose than the scene's.
TEST(StrobeShownFrameTest, APassLeavesTheShownFrameOnScreenWithTheFramesAfterItAsGhosts)
{
    struct Case {
        int shown;
        std::vector<int> ghosts;
    };
    const Case cases[] = {{0, {10, 20}}, {40, {50, 60}}};
    StrobeSettings settings;
    settings.interval = 10;
    settings.range = 20;
    for (const Case& c : cases) {
        SCOPED_TRACE("frame " + std::to_string(c.shown) + " shown");
        EngineFixture fixture(true, "batch/lying.kps");
        RuntimeEngine& engine = *fixture.engine;
        FrameBuffer& frames = *engine.getFrameBuffer();
        engine.setTimerRate(RuntimeEngine::kMaxTimerRate);
        engine.runTicks(200);
        engine.setNumTicksToRun(0);
        engine.goToFrame(c.shown);
        const std::vector<QX::Matrix4> shown = ownTransforms(frames);
        ASSERT_FALSE(shown.empty());
        ASSERT_EQ(shown, visibleFrameTransforms(frames));
        if (c.shown > 0) {
            ASSERT_NE(shown, keptSceneTransforms(frames)) << "the frame shows the scene's pose";
        }

        EventLog log(engine);
        std::atomic<int> ticks{0};
        std::atomic<int> ticksShowingAnotherPose{0};
        log.onTick = [&] {
            ++ticks;
            if (ownTransforms(frames) != shown)
                ++ticksShowingAnotherPose;
        };
        engine.setStrobeSettings(settings);
        ASSERT_TRUE(waitForPassEnd(log, engine));
        log.onTick = nullptr;

        EXPECT_EQ(engine.getRecordFrame(), c.shown + 21);
        EXPECT_GT(ticks.load(), 0);
        EXPECT_EQ(ticksShowingAnotherPose.load(), 0) << "of " << ticks.load() << " ticks";
        FrameBufferIterator& visible = frames.getVisibleIterator();
        EXPECT_EQ(visible.getFrameNumber(), c.shown);
        // As the pass recorded it again.
        EXPECT_EQ(ownTransforms(frames), visibleFrameTransforms(frames));
        std::vector<int> ghosts;
        {
            StrobeIterator walk(visible, settings);
            while (walk.next())
                ghosts.push_back(visible.getFrameNumber());
        }
        EXPECT_EQ(ghosts, c.ghosts);
    }
}

TEST_F(StrobeTest, WithRangeZeroARequestWaitsWithoutAPassUntilARangeWakesTheThread)
{
    engine->goToFrame(5);
    EventLog log(*engine);
    engine->requestStrobe();
    EXPECT_TRUE(engine->isStrobeRequested());
    EXPECT_FALSE(engine->isStrobePassRunning());

    // The larger range wakes the thread once: the waiting request and this
    // one make a single pass, so nothing ran for the first.
    StrobeSettings settings;
    settings.interval = 10;
    settings.range = 10;
    engine->setStrobeSettings(settings);
    ASSERT_TRUE(waitForPassEnd(log, *engine));
    EXPECT_EQ(countOf(log.text(), 'r'), 1u) << log.text();
    EXPECT_EQ(countOf(log.text(), 'f'), 1u) << log.text();
    EXPECT_EQ(engine->getRecordFrame(), 16);
}

TEST_F(StrobeTest, ASmallerRangeAsksForNoPass)
{
    engine->setSuspended(true);
    StrobeSettings settings;
    settings.range = 20;
    engine->setStrobeSettings(settings);
    engine->setSuspended(false);
    EXPECT_FALSE(engine->isStrobeRequested());
    settings.range = 10;
    engine->setStrobeSettings(settings);
    EXPECT_FALSE(engine->isStrobeRequested());
    settings.range = 15;
    engine->setStrobeSettings(settings);
    EXPECT_TRUE(engine->isStrobeRequested());
}

TEST_F(StrobeTest, TwoRequestsDuringAPassGiveOneRestart)
{
    EventLog log(*engine);
    int ticks = 0;
    log.onTick = [&] {
        if (++ticks == 3) {
            engine->requestStrobe();
            engine->requestStrobe();
        }
    };
    StrobeSettings settings;
    settings.interval = 5;
    settings.range = 5;
    engine->goToFrame(4);
    engine->setStrobeSettings(settings);
    ASSERT_TRUE(waitForPassEnd(log, *engine));
    const std::string text = log.text();
    const std::string firstPass = text.substr(0, text.find('f'));
    EXPECT_EQ(countOf(firstPass, 'r'), 2u) << text;
    EXPECT_EQ(engine->getRecordFrame(), 10);
}

TEST_F(StrobeTest, NoPassIsAskedForWithRangeZeroWhileRunningOrWhileSuspended)
{
    EventLog log(*engine);
    engine->requestStrobe();
    EXPECT_TRUE(engine->isStrobeRequested()) << "asked for, but nothing wakes the thread";
    engine->stop();

    StrobeSettings settings;
    settings.range = 30;
    engine->setSuspended(true);
    engine->setStrobeSettings(settings);
    engine->requestStrobe();
    EXPECT_FALSE(engine->isStrobeRequested());
    engine->setSuspended(false);

    EXPECT_EQ(log.text(), "") << "no pass began";

    bool requestedWhileRunning = true;
    log.onTick = [&] {
        engine->requestStrobe();
        requestedWhileRunning = engine->isStrobeRequested();
    };
    engine->runTicks(2);
    EXPECT_FALSE(requestedWhileRunning);
    log.onTick = nullptr;
    log.clear();

    engine->stopStrobeThread();
    EXPECT_EQ(log.text(), "") << "no pass began";
    engine->startStrobeThread();
}

TEST_F(StrobeTest, CancellingFromAnotherThreadWaitsForThePassAndFromTheStrobeThreadEndsIt)
{
    for (bool fromStrobeThread : {false, true}) {
        SCOPED_TRACE(fromStrobeThread ? "strobe thread" : "other thread");
        EventLog log(*engine);
        std::atomic<bool> ticking{false};
        std::atomic<bool> cancelling{false};
        log.onTick = [&] {
            ticking = true;
            if (fromStrobeThread) {
                engine->cancelStrobe();
                return;
            }
            // Hold the pass at its first tick until this thread cancels, so
            // a busy machine cannot let it run to its end first.
            const auto deadline = std::chrono::steady_clock::now() + Patience::kLimit;
            while (!cancelling && std::chrono::steady_clock::now() < deadline)
                std::this_thread::yield();
        };
        engine->goToFrame(1);
        StrobeSettings settings;
        settings.interval = 1;
        settings.range = 5000;
        engine->setStrobeSettings(settings);
        ASSERT_TRUE(log.waitFor([&] { return ticking.load(); }));
        if (!fromStrobeThread) {
            cancelling = true;
            engine->cancelStrobe();
        } else
            ASSERT_TRUE(waitForPassEnd(log, *engine));
        EXPECT_FALSE(engine->isStrobePassRunning());
        EXPECT_FALSE(engine->isStrobeRequested());
        EXPECT_LT(engine->getRecordFrame(), 5000);
        ASSERT_TRUE(waitForPassEnd(log, *engine));
        log.onTick = nullptr;
        engine->setSuspended(true);
        engine->setStrobeSettings(StrobeSettings{});
        engine->setSuspended(false);
    }
}

TEST_F(StrobeTest, ACancelEndsThePassWhileOtherThreadsKeepAskingForPasses)
{
    EventLog log(*engine);
    engine->goToFrame(1);
    StrobeSettings settings;
    settings.interval = 1;
    settings.range = 5000;
    engine->setStrobeSettings(settings);

    // Each request restarts the pass; one made between the cancel's
    // withdrawal and the pass's next look at it kept the pass going, and the
    // cancel waited for ever. Several cancels give the askers many chances.
    // The asker pauses between requests: spinning, it would starve the
    // strobe thread of the event lock it waits on.
    constexpr int kCancels = 40;
    constexpr int kAskers = 2;
    std::atomic<bool> asking{true};
    std::vector<std::thread> askers;
    for (int i = 0; i < kAskers; ++i)
        askers.emplace_back([&] {
            while (asking) {
                engine->requestStrobe();
                std::this_thread::sleep_for(std::chrono::microseconds(10));
            }
        });
    std::atomic<int> cancelsDone{0};
    std::atomic<bool> passSeen{true};
    std::thread canceller([&] {
        for (int i = 0; i < kCancels && passSeen && asking; ++i) {
            // The pass it saw may already have ended and another begun by
            // the time it cancels: the askers restart passes all along. So
            // it keeps what it saw rather than asking a second time.
            const auto passDeadline = std::chrono::steady_clock::now() + Patience::kLimit;
            bool running = engine->isStrobePassRunning();
            while (!running && std::chrono::steady_clock::now() < passDeadline) {
                std::this_thread::yield();
                running = engine->isStrobePassRunning();
            }
            passSeen = running;
            engine->cancelStrobe();
            ++cancelsDone;
        }
    });
    // The askers are stopped afterwards either way, which lets a waiting
    // cancel end. A hung cancel is one that makes no progress for a long
    // while; a loaded machine only makes the forty of them take longer.
    int lastDone = 0;
    auto stallDeadline = std::chrono::steady_clock::now() + Patience::kLimit;
    while (cancelsDone < kCancels && passSeen && std::chrono::steady_clock::now() < stallDeadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        if (cancelsDone != lastDone) {
            lastDone = cancelsDone;
            stallDeadline = std::chrono::steady_clock::now() + Patience::kLimit;
        }
    }
    const int done = cancelsDone;
    const bool seen = passSeen;
    asking = false;
    for (std::thread& asker : askers)
        asker.join();
    canceller.join();
    EXPECT_TRUE(seen) << "no pass ran to cancel";
    EXPECT_EQ(kCancels, done) << "a cancel still waited for the pass";

    engine->setSuspended(true);
    engine->cancelStrobe();
    engine->setStrobeSettings(StrobeSettings{});
    engine->setSuspended(false);
    // A pass the strobe thread had already woken for ends at once.
    const auto endDeadline = std::chrono::steady_clock::now() + Patience::kLimit;
    while (engine->isStrobePassRunning() && std::chrono::steady_clock::now() < endDeadline)
        std::this_thread::yield();
    EXPECT_FALSE(engine->isStrobePassRunning());
    EXPECT_FALSE(engine->isStrobeRequested());
}

// Makes its renderer only once the test lets it.
class HeldStarter : public RendererStarter {
public:
    HeldStarter() { RendererStarter::setInstance(this); }
    ~HeldStarter() override { RendererStarter::setInstance(nullptr); }
    HeldStarter(const HeldStarter&) = delete;
    HeldStarter& operator=(const HeldStarter&) = delete;

    Renderer* attachToWindow(platform::ui::Widget*) override { return &renderer; }
    Renderer* initialiseIfNeeded() override { return &renderer; }
    Renderer* start() override
    {
        held.hold();
        return &renderer;
    }

    runtimetest::TestRenderer renderer;
    runtimetest::HeldCall held;
};

// A pass takes up its request, then makes the renderer it lacks (which
// stops the engine) before it ticks. A cancel made meanwhile on another
// thread was undone when the pass set its request again, so it ran to its
// target on the lowest-priority thread while the canceller's next wait for
// it could last minutes on a busy machine. The pass ends without a tick.
TEST(StrobeCancelTest, ACancelWhileThePassMakesItsRendererEndsThePassBeforeItsFirstTick)
{
    HeldStarter starter;
    EngineFixture fixture(false, "scenes/ball.kps", false);
    RuntimeEngine& engine = *fixture.engine;
    EventLog log(engine);
    StrobeSettings settings;
    settings.interval = 1;
    settings.range = 5000;
    engine.setStrobeSettings(settings);
    ASSERT_TRUE(starter.held.waitUntilEntered()) << "the pass makes its renderer";

    std::thread canceller([&] {
        engine.cancelStrobe();
        starter.held.noteStepDone();
    });
    const bool cancelled = starter.held.waitUntilStepDone(runtimetest::kTimeOut);
    starter.held.release();
    canceller.join();
    ASSERT_TRUE(cancelled);

    ASSERT_TRUE(waitForPassEnd(log, engine));
    EXPECT_EQ(0u, countOf(log.text(), 't')) << "the cancelled pass ticked";
    EXPECT_FALSE(engine.isStrobeRequested());
    EXPECT_EQ(&starter.renderer, engine.getRenderer());
}

TEST_F(StrobeTest, APassEndsAtTheScenesTickCountAndPublishesTheIndices)
{
    engine->setNumTicksToRun(10);
    engine->goToFrame(1);
    EventLog log(*engine);
    StrobeSettings settings;
    settings.interval = 10;
    settings.range = 100;
    engine->setStrobeSettings(settings);
    ASSERT_TRUE(waitForPassEnd(log, *engine));
    EXPECT_EQ(countOf(log.text(), 't'), 10u);
    EXPECT_EQ(engine->getRecordFrame(), 6);
    EXPECT_FALSE(engine->isStrobeRequested());
    EXPECT_EQ(engine->getFrameIndices().lastFrameIndex, frames->getNumFrames() - 1);
}

TEST_F(StrobeTest, AFailingPassIsReportedEndsAndLeavesTheThreadAlive)
{
    struct Case {
        const char* name;
        bool userInterface;
        std::function<void()> thrower;
        std::string line;
    };
    const Case cases[] = {
        {"QXException", false, [] { throw QXException("joint torn"); }, "Error while Strobing: joint torn\n"},
        {"QXException", true, [] { throw QXException("joint torn"); }, "Error while Strobing\n"},
        {"std::runtime_error", false, [] { throw std::runtime_error("no memory"); },
         "Error while Strobing: no memory\n"},
        {"int", true, [] { throw 7; }, "Error while Strobing\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.userInterface ? ", interactive" : ""));
        testsupport::UserInterfaceFlagScope flag(c.userInterface);
        EventLog log(*engine);
        int ticks = 0;
        log.onTick = [&] {
            if (++ticks == 2)
                c.thrower();
        };
        engine->setSuspended(true);
        engine->setStrobeSettings(StrobeSettings{});
        engine->setSuspended(false);
        engine->goToFrame(1);
        testing::internal::CaptureStdout();
        StrobeSettings settings;
        settings.interval = 10;
        settings.range = 20;
        engine->setStrobeSettings(settings);
        const bool ended = waitForPassEnd(log, *engine);
        const std::string printed = testing::internal::GetCapturedStdout();
        ASSERT_TRUE(ended);
        EXPECT_EQ(printed, c.line);
        EXPECT_EQ(ticks, 2);
        // The thread lives on: the next request runs a whole pass, and a
        // stop finds no pass to wait for.
        log.onTick = nullptr;
        log.clear();
        engine->requestStrobe();
        ASSERT_TRUE(waitForPassEnd(log, *engine));
        EXPECT_EQ(engine->getRecordFrame(), 22);
        engine->stop();
        EXPECT_FALSE(engine->isStrobePassRunning());
    }
}

} // namespace
