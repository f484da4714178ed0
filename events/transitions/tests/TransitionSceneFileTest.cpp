/*
 * Loads a scene file with a constraint event and a transition event, checks one typed setting of
 * each, and saves the scene again to compare the text. Loading and saving are thus tested
 * together: a value lost on either way shows as a difference.
 */
#include "tests/support/TempDir.h"
#include "events/tests/EventSceneTestSupport.h"
#include "events/transitions/MetaBodyConstraintData.h"
#include "events/transitions/TransitionEventData.h"
#include "scene/model/characters/BackGroundData.h"
#include "scene/model/document/SceneData.h"
#include "scene/model/document/tests/SceneFileTestSupport.h"
#include "tests/support/TestDataDir.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using QXData::MetaBodyConstraintData;
using QXData::SceneData;
using QXData::TransitionEventData;

namespace {

std::string fixturePath(const std::string& name)
{
    return std::string(KESTROVA_TEST_DATA_DIR) + "/transitions/" + name;
}

class TransitionSceneFileTest : public eventtest::EventSceneFileFixture {};

TEST_F(TransitionSceneFileTest, AScenesConstraintAndTransitionEventsOpenAndSaveByteForByte)
{
    // The expected text passes through onThisMachine first, so the saved scene is compared with
    // that result and not with the raw file.
    const std::string text = scenefile::onThisMachine(TempDir::readFile(fixturePath("events.kps")));
    SceneData scene;
    scene.load(fixturePath("events.kps"));
    auto* pin = dynamic_cast<MetaBodyConstraintData*>(scene.findEvent("Constraint01"));
    // Null if the event is missing or of another type.
    ASSERT_NE(pin, nullptr);
    EXPECT_EQ(pin->getLockType(), MetaBodyConstraintData::LockWithParent);
    auto* handOver = dynamic_cast<TransitionEventData*>(scene.findEvent("Transition01"));
    ASSERT_NE(handOver, nullptr);
    EXPECT_EQ(handOver->getRequiredPhysicsLevel(), TransitionEventData::kMomentumLevel);
    EXPECT_EQ(saved(scene), text);
}

} // namespace
