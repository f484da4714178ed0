#include "base/core/commands/BaseEventDispatcher.h"
#include "events/SimulationSuspender.h"
#include "physics/joints/EngineEvents.h"
#include "tests/support/Patience.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <future>
#include <string>
#include <thread>
#include <vector>

namespace {

class RecordingEngine : public SimulationSuspender::Engine {
public:
    RecordingEngine() { SimulationSuspender::setEngine(this); }
    ~RecordingEngine() override { SimulationSuspender::setEngine(nullptr); }
    void setSuspended(bool suspended) override { log.push_back(suspended ? "suspended" : "resumed"); }
    void stop() override
    {
        log.push_back("stop");
        if (whileStopping)
            whileStopping();
    }
    void requestStrobe() override { log.push_back("strobe"); }
    std::vector<std::string> log;
    std::function<void()> whileStopping;
};

TEST(SimulationSuspenderTest, OnlyTheOutermostScopeStopsAndRestartsTheEngine)
{
    RecordingEngine engine;
    {
        SimulationSuspender outer;
        EXPECT_EQ((std::vector<std::string>{"suspended", "stop"}), engine.log);
        {
            SimulationSuspender inner;
            EXPECT_EQ(2, SimulationSuspender::getDepth());
        }
        EXPECT_EQ(2u, engine.log.size());
    }
    EXPECT_EQ((std::vector<std::string>{"suspended", "stop", "resumed", "strobe"}), engine.log);
    EXPECT_EQ(0, SimulationSuspender::getDepth());
}

// While the outermost scope stops the engine, the stop may itself open a
// scope on the same thread (a tick ending its run): that one only counts
// and never waits for the outer scope to finish stopping.
TEST(SimulationSuspenderTest, AScopeOpenedWhileItsThreadStopsTheEngineOnlyCounts)
{
    RecordingEngine engine;
    int depthInside = 0;
    engine.whileStopping = [&] {
        SimulationSuspender inner(&engine, true);
        depthInside = SimulationSuspender::getDepth();
    };
    std::promise<void> done;
    std::future<void> finished = done.get_future();
    std::thread opener([&] {
        { SimulationSuspender outer(&engine, false); }
        done.set_value();
    });
    if (finished.wait_for(Patience::kLimit) != std::future_status::ready) {
        opener.detach();
        FAIL() << "the inner scope waited for the outer one";
    }
    opener.join();
    EXPECT_EQ(2, depthInside);
    EXPECT_EQ((std::vector<std::string>{"suspended", "stop", "resumed"}), engine.log);
    EXPECT_EQ(0, SimulationSuspender::getDepth());
}

// An engine's stop waits for its own threads (a timer tick, a strobe pass),
// and such a thread may open a scope of its own before it ends: the outer
// scope stops the engine without holding what that scope takes.
TEST(SimulationSuspenderTest, AStopThatWaitsForAThreadOpeningAScopeEnds)
{
    RecordingEngine engine;
    int depthOnWorker = 0;
    engine.whileStopping = [&] {
        std::thread worker([&] {
            SimulationSuspender scope;
            depthOnWorker = SimulationSuspender::getDepth();
        });
        worker.join();
    };
    std::promise<void> done;
    std::future<void> finished = done.get_future();
    std::thread opener([&] {
        { SimulationSuspender outer(&engine, true); }
        done.set_value();
    });
    if (finished.wait_for(Patience::kLimit) != std::future_status::ready) {
        opener.detach();
        FAIL() << "the stop waited for a thread that waited for the suspension";
    }
    opener.join();
    EXPECT_EQ(2, depthOnWorker);
    // The worker's scope was an inner one: only the outer scope stopped and
    // asked for a strobe.
    EXPECT_EQ((std::vector<std::string>{"suspended", "stop", "resumed", "strobe"}), engine.log);
    EXPECT_EQ(0, SimulationSuspender::getDepth());
}

TEST(SimulationSuspenderTest, WithoutAnEngineScopesOnlyCount)
{
    SimulationSuspender scope;
    EXPECT_EQ(1, SimulationSuspender::getDepth());
}

// A scope given its engine asks for a look-ahead only when the outermost
// scope was made to; inner scopes, given or installed, only count.
TEST(SimulationSuspenderTest, AGivenEngineIsStoppedOnceAndAskedForAStrobeOnlyByTheOutermostScope)
{
    struct Case {
        const char* name;
        bool outerRequests;
        bool innerRequests;
        std::vector<std::string> log;
    };
    const Case cases[] = {
        {"outer asks, inner does not", true, false, {"suspended", "stop", "resumed", "strobe"}},
        {"inner asks, outer does not", false, true, {"suspended", "stop", "resumed"}},
        {"neither asks", false, false, {"suspended", "stop", "resumed"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RecordingEngine engine;
        {
            SimulationSuspender outer(&engine, c.outerRequests);
            {
                SimulationSuspender inner(&engine, c.innerRequests);
                SimulationSuspender installed;
                EXPECT_EQ(3, SimulationSuspender::getDepth());
            }
            EXPECT_EQ((std::vector<std::string>{"suspended", "stop"}), engine.log);
        }
        EXPECT_EQ(c.log, engine.log);
        EXPECT_EQ(0, SimulationSuspender::getDepth());
    }
}

TEST(SimulationSuspenderTest, AScopeGivenNoEngineDoesNothing)
{
    RecordingEngine installed;
    {
        SimulationSuspender scope(nullptr, true);
        EXPECT_EQ(0, SimulationSuspender::getDepth());
    }
    EXPECT_TRUE(installed.log.empty());
}

class DispatchingEngine : public EngineEvents {
public:
    DispatchingEngine() { EngineEvents::setInstance(this); }
    ~DispatchingEngine() override { EngineEvents::setInstance(nullptr); }
    void fireEvent(int, int) override {}
    BaseEventDispatcher* getEventDispatcher(int event) override
    {
        return event == kSceneContentsEvent ? &contents : event == kFrameBufferEvent ? &frames : nullptr;
    }
    BaseEventDispatcher contents;
    BaseEventDispatcher frames;
};

TEST(EngineEventsTest, CommandsFindTheEnginesDispatchersByNumber)
{
    EXPECT_EQ(nullptr, EngineEvents::dispatcherOf(EngineEvents::kFrameBufferEvent));
    DispatchingEngine engine;
    EXPECT_EQ(&engine.contents, EngineEvents::dispatcherOf(EngineEvents::kSceneContentsEvent));
    EXPECT_EQ(&engine.frames, EngineEvents::dispatcherOf(EngineEvents::kFrameBufferEvent));
    EXPECT_EQ(nullptr, EngineEvents::dispatcherOf(3));
}

} // namespace
