#include "runtime/tests/RuntimeTestSupport.h"

#include "events/SimulationSuspender.h"
#include "runtime/RuntimeEngine.h"

#include <gtest/gtest.h>

namespace {

// The strobe range stays 0, so a strobe request stays pending where the
// test can see it; a stop withdraws it.
TEST(RuntimeSimulationSuspenderTest, NestedScopesSuspendOnceAndAskForAStrobeOnlyWhenTheOutermostSaysSo)
{
    runtimetest::EngineFixture fixture;
    RuntimeEngine& engine = *fixture.engine;
    for (bool outerRequests : {true, false}) {
        SCOPED_TRACE(outerRequests);
        engine.requestStrobe();
        {
            RuntimeEngine::SimulationSuspender outer(&engine, outerRequests);
            EXPECT_TRUE(engine.isSuspended());
            EXPECT_FALSE(engine.isStrobeRequested());
            {
                RuntimeEngine::SimulationSuspender inner(&engine, true);
                // The scopes the events and their commands open count in the
                // same nesting.
                SimulationSuspender fromEvents;
                EXPECT_EQ(3, SimulationSuspender::getDepth());
            }
            EXPECT_TRUE(engine.isSuspended());
            EXPECT_FALSE(engine.isStrobeRequested());
        }
        EXPECT_FALSE(engine.isSuspended());
        EXPECT_EQ(outerRequests, engine.isStrobeRequested());
        EXPECT_EQ(0, SimulationSuspender::getDepth());
    }
}

TEST(RuntimeSimulationSuspenderTest, AScopeWithoutAnEngineDoesNothing)
{
    runtimetest::EngineFixture fixture;
    fixture.engine->requestStrobe();
    {
        RuntimeEngine::SimulationSuspender scope(nullptr, true);
        EXPECT_EQ(0, SimulationSuspender::getDepth());
        EXPECT_FALSE(fixture.engine->isSuspended());
    }
    EXPECT_TRUE(fixture.engine->isStrobeRequested());
}

} // namespace
