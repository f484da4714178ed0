/*
 * Opens scenes holding physics events and checks what comes out again: the typed values read from
 * the loaded events, and the saved text compared byte for byte. Both tests end at events.kps, so
 * that fixture fixes the saved form for a plain round trip as well as for a scene written by hand.
 */
#include "events/physics/ForceEventData.h"
#include "events/physics/IncarnationEventData.h"
#include "events/physics/SeverEventData.h"
#include "events/tests/EventSceneTestSupport.h"
#include "scene/model/document/SceneData.h"
#include "scene/model/document/tests/SceneFileTestSupport.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestDataDir.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

std::string physicsFixture(const std::string& name)
{
    return TempDir::readFile(std::string(KESTROVA_TEST_DATA_DIR) + "/physics/" + name);
}

// Scenes holding force, sever and incarnation events, opened and saved
// through the scene file with the real kinds.
class PhysicsEventSceneFileTest : public eventtest::EventSceneFileFixture {};

TEST_F(PhysicsEventSceneFileTest, TheThreeKindsOpenAndSaveByteExactly)
{
    QXData::SceneData scene;
    open(scene, physicsFixture("events.kps"));
    ASSERT_EQ(3u, scene.getEvents().size());
    // The scene finds events by name and each cast then checks the kind. A missing event or one of
    // the wrong kind gives null, and the asserts below stop the test before such a pointer is
    // used.
    auto* level = dynamic_cast<QXData::IncarnationEventData*>(scene.findEvent("Simulation01"));
    auto* push = dynamic_cast<QXData::ForceEventData*>(scene.findEvent("Force01"));
    auto* cut = dynamic_cast<QXData::SeverEventData*>(scene.findEvent("Sever01"));
    ASSERT_NE(nullptr, level);
    ASSERT_NE(nullptr, push);
    ASSERT_NE(nullptr, cut);
    EXPECT_EQ(CollisionOnlyWithInertia, level->getPhysicsLevel());
    EXPECT_EQ(0.5f, level->getMomentumScaleFactor());
    // The comparison is exact, so reading must give the very float that the literal 0.3f gives.
    EXPECT_EQ(0.3f, push->getRelativeAcceleration());
    EXPECT_FALSE(push->isEnabled());
    EXPECT_EQ("DisableChildren", cut->getSeverEventType());
    EXPECT_EQ(scenefile::onThisMachine(physicsFixture("events.kps")), saved(scene));
}

TEST_F(PhysicsEventSceneFileTest, AHandWrittenSceneSavesInTheFixturesForm)
{
    QXData::SceneData scene;
    open(scene, physicsFixture("events-in.kps"));
    // The first opening adds the engine's default material; from then on
    // the scene saves as it opens.
    QXData::SceneData again;
    open(again, saved(scene));
    EXPECT_EQ(scenefile::onThisMachine(physicsFixture("events.kps")), saved(again));
}

} // namespace
