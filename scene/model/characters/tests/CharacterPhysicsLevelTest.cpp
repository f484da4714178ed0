/*
 * Checks how a character hands physics levels and resets down to its top-level joints, and what
 * depends on a runtime character being attached. The joints and the runtime character write into
 * one shared journal, so the tests compare the order of calls as well as their arguments. The
 * remaining tests cover the summed body mass and the transition factor, which is a plain value
 * until it is bound to a frame buffer and then follows the cursor's frame.
 */
#include "base/core/framebuffer/FrameBuffer.h"
#include "base/core/framebuffer/FrameBufferIterator.h"
#include "scene/model/characters/CharacterData.h"
#include "scene/model/characters/tests/TestRuntimeCharacter.h"
#include "scene/nodes/bodies/InertialBodyData.h"
#include "scene/nodes/bodies/tests/RecordingRuntimeBody.h"
#include "scene/nodes/bodies/tests/TestStoredJoint.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using QXData::CharacterData;
using charactertest::TestRuntimeCharacter;

namespace {

// Journals the level changes and resets it is given, by joint name.
class LevelJoint : public nodetest::TestStoredJoint {
public:
    LevelJoint(const std::string& name, std::vector<std::string>& journal)
        : TestStoredJoint(name), m_journal(journal)
    {
    }
    void setPhysicsLevel(int level, FrameBufferIterator*) override
    {
        // Only the call is noted and the base class is not called, so a level is not handed
        // further down the tree from here.
        m_journal.push_back(getName() + " " + std::to_string(level));
    }
    void resetSubtree() override { m_journal.push_back(getName() + " reset"); }

private:
    // Not owned. It has to outlive the joint, which writes to it on each level change and reset.
    std::vector<std::string>& m_journal;
};

// A character with two top-level joints and a nested one, incarnated on request. No joint library
// is set up, so there is no root joint and the journals begin with Hip.
struct LevelWalker {
    // Declared before the character so that it is destroyed after it: the joints and the runtime
    // character refer to it.
    std::vector<std::string> journal;
    CharacterData character;

    explicit LevelWalker(bool incarnated)
    {
        // Added out of name order: levels go in name order.
        character.addTopLevelRelationship(std::make_unique<LevelJoint>("Spine", journal));
        character.addTopLevelRelationship(std::make_unique<LevelJoint>("Hip", journal));
        // Knee is not a top-level joint, so the character does not address it directly and it is
        // missing from the expected journals.
        character.addRelationship(std::make_unique<LevelJoint>("Knee", journal));
        if (incarnated)
            character.setRuntimeCharacter(std::make_unique<TestRuntimeCharacter>(journal));
    }
};

} // namespace

TEST(CharacterPhysicsLevelTest, LevelChangesReachTheTopLevelJointsOnlyWhileIncarnated)
{
    struct Case {
        const char* what;
        bool incarnated;
        // The level that a request of 7 is replaced by.
        int storedLevel;
        std::vector<int> requests;
        std::vector<std::string> journal;
        int finalLevel;
    };
    // A request of 7 resolves to the stored level, so 6 gives "Hip 6" and 1 gives "Hip 1". A
    // request that ends at the current level writes nothing: 0 on a fresh character, or a second 7
    // that resolves to 6 again. Without a runtime character the requests are dropped and the level
    // stays 0.
    const Case cases[] = {
        {"not incarnated", false, 6, {6, 2}, {}, 0},
        {"a plain level", true, 6, {2}, {"Hip 2", "Spine 2"}, 2},
        {"the stored level", true, 6, {7}, {"Hip 6", "Spine 6"}, 6},
        {"the stored level again", true, 6, {7, 7}, {"Hip 6", "Spine 6"}, 6},
        {"a stored level of 1", true, 1, {7}, {"Hip 1", "Spine 1"}, 1},
        {"the same level", true, 6, {0}, {}, 0},
        {"lowering", true, 6, {6, 2}, {"Hip 6", "Spine 6", "Hip 2", "Spine 2"}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new walker for each case starts at level 0 with an empty journal.
        LevelWalker walker(c.incarnated);
        walker.character.setStoredPhysicsLevel(c.storedLevel);
        for (int level : c.requests)
            walker.character.setPhysicsLevel(level, nullptr);
        EXPECT_EQ(c.journal, walker.journal);
        EXPECT_EQ(c.finalLevel, walker.character.getPhysicsLevel());
    }
}

TEST(CharacterPhysicsLevelTest, ResetsGoToLevelZeroAndTheJointSubtrees)
{
    LevelWalker walker(true);
    walker.character.setPhysicsLevel(6, nullptr);
    // Drops the "Hip 6" and "Spine 6" of the raise, leaving just what the reset writes.
    walker.journal.clear();
    walker.character.resetRuntime(nullptr);
    // The levels go to 0 before the first subtree is reset, and the runtime character comes last.
    const std::vector<std::string> expected = {"Hip 0", "Spine 0", "Hip reset", "Spine reset", "runtime reset"};
    EXPECT_EQ(expected, walker.journal);
    EXPECT_EQ(0, walker.character.getPhysicsLevel());

    // Without a runtime character resetRuntime leaves the joints alone, while resetToPose still
    // resets their subtrees.
    LevelWalker resting(false);
    resting.character.resetRuntime(nullptr);
    EXPECT_TRUE(resting.journal.empty());
    resting.character.resetToPose(nullptr);
    const std::vector<std::string> resets = {"Hip reset", "Spine reset"};
    EXPECT_EQ(resets, resting.journal);
}

TEST(CharacterPhysicsLevelTest, DroppingTheRuntimeCharacterReturnsToLevelZero)
{
    LevelWalker walker(true);
    // Both values are moved off their defaults first, so that 0 and 1 below can only come from
    // dropping the runtime character.
    walker.character.setPhysicsLevel(4, nullptr);
    walker.character.setMomentumScaleFactor(0.3f);
    walker.character.setRuntimeCharacter(nullptr);
    EXPECT_EQ(0, walker.character.getPhysicsLevel());
    EXPECT_FLOAT_EQ(1.0f, walker.character.getMomentumScaleFactor());
    EXPECT_EQ(nullptr, walker.character.getRuntimeCharacter());
}

TEST(CharacterPhysicsLevelTest, TotalMassSumsTheRuntimeBodies)
{
    nodetest::RecordingBodyCreator creator;
    const float masses[] = {2.0f, 3.5f};
    struct Case {
        bool incarnated;
        float total;
    };
    for (const Case c : {Case{true, 5.5f}, Case{false, 0.0f}}) {
        SCOPED_TRACE(c.incarnated);
        LevelWalker walker(c.incarnated);
        int index = 0;
        for (const char* name : {"Arm", "Leg"}) {
            auto body = std::make_unique<QXData::MetaBodyData>();
            body->setName(name);
            body->setInertialBody(std::make_unique<QXData::InertialBodyData>());
            body->getInertialBody()->incarnate(QX::Matrix4());
            // Set straight after incarnating, while creator.last is the runtime body of this part;
            // the next turn of the loop makes another.
            creator.last->reply.mass = masses[index++];
            walker.character.addMetaBody(name, std::move(body));
        }
        auto bodiless = std::make_unique<QXData::MetaBodyData>(); // no runtime body
        bodiless->setName("Tail");
        walker.character.addMetaBody("Tail", std::move(bodiless));
        // Incarnated, the sum is 2.0 + 3.5 = 5.5 and the part without a body adds nothing. Without
        // a runtime character the total is 0, although both runtime bodies exist.
        walker.character.computeTotalMass();
        EXPECT_FLOAT_EQ(c.total, walker.character.getTotalMass());
    }
}

TEST(CharacterPhysicsLevelTest, TransitionFactorIsBufferedOnceBound)
{
    // An unbound character needs no buffer: the factor is simply kept and read back.
    CharacterData loose;
    loose.setTransitionFactor(0.25f);
    EXPECT_FLOAT_EQ(0.25f, loose.getTransitionFactorValue());

    FrameBuffer buffer;
    FrameBufferIterator cursor(&buffer);
    CharacterData character;
    character.setTransitionFactor(0.5f);
    // Binding keeps the value set before it, which is why frame 1 holds 0.5.
    character.bindTransitionFactor(&cursor);
    cursor.recordNextFrame(); // frame 1 keeps 0.5
    character.setTransitionFactor(0.75f);
    cursor.recordNextFrame(); // frame 2 keeps 0.75
    character.setTransitionFactor(1.0f);
    struct Case {
        int frame;
        float expected;
    };
    // Frame 0 gives the live value, 1.0, which was set after the last recording. It is read last
    // to show that visiting frames 1 and 2 did not overwrite it.
    for (const Case c : {Case{1, 0.5f}, Case{2, 0.75f}, Case{0, 1.0f}}) {
        SCOPED_TRACE(c.frame);
        cursor.goToFrame(c.frame);
        EXPECT_FLOAT_EQ(c.expected, character.getTransitionFactorValue());
    }
}

// A bound character holds one slot at a time, and gives it up when it goes:
// the buffer never asks a freed character for its factor.
TEST(CharacterPhysicsLevelTest, TransitionFactorHoldsOneSlotAndGivesItUpWhenTheCharacterGoes)
{
    FrameBuffer buffer;
    FrameBufferIterator cursor(&buffer);
    cursor.recordNextFrame();
    auto character = std::make_unique<CharacterData>();
    // The second binding empties slot 0 and takes slot 1. A slot that was given up is not used
    // again, so the binding after the unbind below lands in slot 2.
    character->bindTransitionFactor(&cursor);
    character->bindTransitionFactor(&cursor);
    EXPECT_EQ(nullptr, buffer.getBufferedPRealObject(0)) << "the first slot was given up";
    EXPECT_EQ(character.get(), buffer.getBufferedPRealObject(1));

    character->unbindTransitionFactor();
    EXPECT_EQ(nullptr, buffer.getBufferedPRealObject(1));
    // After unbinding, the factor works as a plain value again.
    character->setTransitionFactor(0.25f);
    EXPECT_FLOAT_EQ(0.25f, character->getTransitionFactorValue());

    character->bindTransitionFactor(&cursor);
    EXPECT_EQ(character.get(), buffer.getBufferedPRealObject(2));
    character.reset();
    EXPECT_EQ(nullptr, buffer.getBufferedPRealObject(2));
    // Recording goes on with the emptied slots in place. With the one frame recorded before the
    // first binding, this makes 2.
    cursor.recordNextFrame();
    EXPECT_EQ(2, cursor.getFrameNumber());
}
