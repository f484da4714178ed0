#include "events/tests/EventTestSupport.h"
#include "scene/model/document/World.h"
#include "scene/model/document/tests/WorldTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using eventtest::TestEvent;
using Kind = QXData::TriggeredEventInterface::Kind;
using Names = std::vector<std::string>;

namespace {

// A simulating World on recording physics whose scene holds three test
// events, added in this order: "Late" (priority 0), "Early" (priority 2) and
// the disabled "Off" (priority 1). The list runs the higher priority first.
class WorldEventHooksTest : public ::testing::Test {
protected:
    WorldEventHooksTest()
    {
        worldtest::registerOnce();
        eventtest::registerOnce();
        world = std::make_unique<World>();
        world->setPhysics(&physics);
        QXData::SceneData& scene = world->getScene();
        auto made = std::make_unique<TestEvent>("Late", Kind::FORCE, 4, 5, 0);
        late = made.get();
        scene.addEvent(std::move(made));
        scene.addEvent(std::make_unique<TestEvent>("Early", Kind::DESIRED_POSE, 1, 9, 2));
        auto disabled = std::make_unique<TestEvent>("Off", Kind::FORCE, 2, 3, 1);
        disabled->setEnabled(false);
        scene.addEvent(std::move(disabled));
        world->loadFromString("<Element/>");
        world->setSimulationState(World::SIMULATING);
    }
    ~WorldEventHooksTest() override { world->setPhysics(nullptr); }

    std::unique_ptr<World> world;
    worldtest::Journal physicsJournal;
    worldtest::RecordingPhysics physics{physicsJournal};
    TestEvent* late = nullptr;
};

// A run of a World with the test events: the run states are walked down to
// prepared and up to simulating, the World is reset and ticks once.
TEST_F(WorldEventHooksTest, ARunCallsTheHooksOnEveryEventInListOrder)
{
    eventtest::journal().clear();

    world->setSimulationState(World::PREPARED);
    world->setSimulationState(World::SIMULATING);
    world->resetSimulation();
    world->tick();

    EXPECT_EQ((Names{"stopSimulation Early", "stopSimulation Off", "stopSimulation Late",
                     "startSimulation Early", "startSimulation Off", "startSimulation Late",
                     "update Early -1", "update Off -1", "update Late -1",
                     "preUpdate Early 0", "preUpdate Off 0", "preUpdate Late 0",
                     "update Early 0", "update Off 0", "update Late 0"}),
              eventtest::journal());
}

// The run start as the runtime engine makes it on a prepared World: down to
// prepared and up to simulating, the channels, the restart, the start, the
// reset; then one tick and the stop. A priority changed since the list was
// last sorted shows that the restart sorts before the refreshes.
TEST_F(WorldEventHooksTest, APreparedRunCallsTheHooksInRunOrder)
{
    late->setPriority(5);
    eventtest::journal().clear();

    world->setSimulationState(World::PREPARED);
    world->setSimulationState(World::SIMULATING);
    world->prepareAnimationChannels();
    world->restartRun();
    world->startRun();
    world->resetSimulation();
    world->tick();
    world->setSimulationState(World::PHYSICAL);

    EXPECT_EQ((Names{"stopSimulation Early", "stopSimulation Off", "stopSimulation Late",
                     "startSimulation Early", "startSimulation Off", "startSimulation Late",
                     "refresh Late", "refresh Early", "refresh Off",
                     "incarnate Late", "incarnate Early", "incarnate Off",
                     "update Late -1", "update Early -1", "update Off -1",
                     "preUpdate Late 0", "preUpdate Early 0", "preUpdate Off 0",
                     "update Late 0", "update Early 0", "update Off 0",
                     "stopSimulation Late", "stopSimulation Early", "stopSimulation Off"}),
              eventtest::journal());
}

} // namespace
