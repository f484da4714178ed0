/*
 * Checks that refreshing a character's joint positions copies the translation of each joint's
 * stored local transform into its current transform while the rotation there stays. One nested and
 * one top-level joint are registered with the world's frame buffer, given stored places, then
 * turned and displaced on a recorded frame. The refresh runs with that frame current, and both
 * transforms are compared afterwards.
 */
#include "scene/model/characters/CharacterData.h"
#include "scene/model/characters/tests/CharacterTestSupport.h"

#include "base/core/framebuffer/FrameBufferIterator.h"
#include "scene/nodes/bodies/tests/TestStoredJoint.h"
#include "scene/nodes/tree/tests/NodeTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using nodetest::kQuarterTurn;
using nodetest::rotationZ;
using nodetest::translation;

// A joint whose transform is recorded frame by frame.
class PositionsBufferedJoint : public nodetest::TestStoredJoint {
public:
    using TestStoredJoint::TestStoredJoint;
    bool keepsBufferedTM() override { return true; }
};

// The translation and the rotation's first row of a transform.
std::vector<float> jointPositionsOf(const QX::Matrix4& tm)
{
    // Row 3 holds the translation. The first row is enough to tell a turn about Z from no turn,
    // which would give 1, 0, 0.
    return {tm(3, 0), tm(3, 1), tm(3, 2), tm(0, 0), tm(0, 1), tm(0, 2)};
}

TEST(CharacterJointPositionsTest, EveryJointTakesItsStoredPositionAtTheCurrentFrameAndKeepsItsOrientation)
{
    charactertest::JointCreatorScope creator;
    charactertest::CharacterWorld world;
    auto character = charactertest::namedCharacter(world, "Hero");
    auto arm = std::make_unique<PositionsBufferedJoint>("Arm");
    auto tail = std::make_unique<PositionsBufferedJoint>("Tail");
    // The character takes over the joints in the moves below, so the raw pointers have to be
    // fetched first.
    QXData::StoredJoint* armJoint = arm.get();
    QXData::StoredJoint* tailJoint = tail.get();
    character->addRelationship(std::move(arm));
    character->addTopLevelRelationship(std::move(tail));

    // The stored places, as the character file gives them; a recorded frame
    // that the pose moved and turned elsewhere is current.
    const std::vector<QXData::StoredJoint*> joints{armJoint, tailJoint};
    for (QXData::StoredJoint* joint : joints)
        joint->registerBufferedTransforms(&world.handle, &world.position);
    armJoint->getLocalTMRef() = translation(0.0f, 2.0f, 0.0f);
    tailJoint->getLocalTMRef() = translation(0.0f, 0.0f, -3.0f);
    // Frame 1 has to exist and be current before the poses are written, since the refresh works on
    // the current frame.
    world.buffer.getRecordIterator().recordNextFrame();
    world.position.goToFrame(1);
    for (QXData::StoredJoint* joint : joints)
        joint->getCurrentTMRef() = rotationZ(kQuarterTurn, 7.0f, 7.0f, 7.0f);
    ASSERT_TRUE(armJoint->isBuffered());

    character->refreshJointPositions();

    // Taken from the same helper because the vectors are compared exactly, and the cosine of a
    // float quarter turn need not be exactly 0.
    const float turnedX = rotationZ(kQuarterTurn)(0, 0);
    const float turnedY = rotationZ(kQuarterTurn)(0, 1);
    EXPECT_EQ((std::vector<float>{0.0f, 2.0f, 0.0f, turnedX, turnedY, 0.0f}),
              jointPositionsOf(armJoint->getCurrentTM()));
    EXPECT_EQ((std::vector<float>{0.0f, 0.0f, -3.0f, turnedX, turnedY, 0.0f}),
              jointPositionsOf(tailJoint->getCurrentTM()));
    // The stored transforms stay as they were.
    EXPECT_EQ((std::vector<float>{0.0f, 2.0f, 0.0f, 1.0f, 0.0f, 0.0f}), jointPositionsOf(armJoint->getLocalTM()));
}

} // namespace
