/*
 * Drives a transition event frame by frame through a window from frame 10 to 20 and checks what it
 * does to the character. Each test builds on a fixture that gives the figure a recording renderer
 * and runtime character, and takes its event from makeEvent. The path is the same throughout:
 * incarnate builds the blender with its joints and magnets, update hands it one frame at a time,
 * and stopSimulation takes it down. The start frame begins the hand-over, frames in between step
 * the blend, and the end frame sets the required physics level. Tests that skip one of these show
 * what still happens without it.
 */
#include "events/transitions/TransitionEventData.h"
#include "events/transitions/tests/TransitionsTestSupport.h"

#include "events/tests/MagnetProbe.h"
#include "base/core/errors/NotFoundException.h"
#include "scene/model/rigs/RigNode.h"
#include "scene/nodes/bodies/PhysicsLevel.h"
#include "scene/nodes/tree/TransformRefNode.h"
#include "scene/nodes/tree/tests/NodeTestSupport.h"
#include "scene/nodes/renderer/tests/RecordingRenderer.h"

#include <gtest/gtest.h>

#include <limits>
#include <string>
#include <vector>

using QXData::RigNode;
using QXData::TransitionEventData;

namespace {

// The window is ten frames long, so one step of the blend is 1 / (20 - 10) = 0.1; the expected
// values below rest on that.
constexpr int kStart = 10;
constexpr int kEnd = 20;
constexpr float kLargest = std::numeric_limits<float>::max();

// Answers each material with a colour of its own.
class MaterialRenderer : public nodetest::RecordingRenderer {
public:
    void getMaterialColour(const std::string& name, QX::Color& out) override
    {
        // The two known names differ in each of red, green and blue, so comparing a single channel
        // is enough to tell which one was asked for. Other names get the default colour.
        out = name == "animated" ? animated : name == "collisionOnly" ? collisionOnly : QX::Color();
    }
    QX::Color animated{0.1f, 0.2f, 0.3f, 1.0f};
    QX::Color collisionOnly{0.4f, 0.5f, 0.6f, 1.0f};
};

class TransitionRun : public transitionstest::Figure {
public:
    TransitionRun()
    {
        // The world gets a plain pointer to a member of this fixture, which the destructor has to
        // take back.
        world->getRenderer().renderer = &renderer;
        character->setRuntimeCharacter(std::make_unique<worldtest::RecordingCharacter>("runtime", journal));
    }
    ~TransitionRun() override
    {
        // Members of this class go before the base destructor runs, so the events are ended here,
        // while the renderer and the journal still exist. The base clears the list again, which
        // then does nothing.
        events.clear();
        // The world outlives the renderer, as the base resets it later, and would be left with a
        // dangling pointer.
        world->getRenderer().renderer = nullptr;
    }

    // The returned reference stays good until the fixture is torn down, because keep moves the
    // event into the fixture's list. Calling this repeatedly in one test adds events and replaces
    // none.
    TransitionEventData& makeEvent(const std::string& level, int holdMode = RigNode::TranslationAndRotationHold)
    {
        auto event = std::make_unique<TransitionEventData>("Hand over", kStart, kEnd, 0);
        event->setCharacter(character);
        event->chooseDefaultObjects();
        event->setRequiredPhysicsLevelName(level);
        event->getConstraint().setHoldMode(holdMode);
        return keep(std::move(event));
    }


    worldtest::Journal journal;
    MaterialRenderer renderer;
};

TEST_F(TransitionRun, TheBlendValueRampsOverTheWindow)
{
    TransitionEventData& event = makeEvent("Collision Only");
    event.incarnate();
    // A frame before the window: the step size is known by then, but the ramp has not begun.
    event.update(-1);
    EXPECT_FLOAT_EQ(event.getBlender()->getBlendStep(), 0.1f);
    for (int frame = kStart; frame < kEnd; ++frame) {
        event.update(frame);
        // The start frame already takes a step, hence the + 1: frame 10 gives 0.1, frame 14 gives
        // 0.5 and frame 19 gives 1.0.
        const float expected = 0.1f * static_cast<float>(frame - kStart + 1);
        EXPECT_NEAR(event.getBlender()->getBlend(), expected, 1e-5f) << "frame " << frame;
        EXPECT_NEAR(character->getTransitionFactor(), expected, 1e-5f) << "frame " << frame;
    }
    EXPECT_FLOAT_EQ(event.getBlender()->getBlend(), 1.0f) << "reached at the last frame inside";
    // The end frame lies outside the ramp and adds nothing, so the blend stays at 1.0 and does not
    // reach 1.1.
    event.update(kEnd);
    EXPECT_FLOAT_EQ(event.getBlender()->getBlend(), 1.0f);
    EXPECT_EQ(event.getLastFrame(), kEnd);
}

// One event is run three times with different required levels, with a stop between the runs. The
// first run looks at each stage; the later two look mainly at what the end frame leaves behind.
TEST_F(TransitionRun, BeginningSteppingAndFinishingHandTheCharacterOver)
{
    // The character's render object shows the hand-over; the renderer's
    // lists, here the test, own it.
    auto drawn = std::make_unique<nodetest::FakeRenderObject>(nullptr, nullptr);
    nodetest::FakeRenderObject* shown = drawn.get();
    character->setRenderObject(shown);
    // Both flags are raised beforehand so that the check for 0 after incarnate proves they were
    // cleared.
    shown->flags = TransitionBlender::kAnimatedFlag | TransitionBlender::kCollisionOnlyFlag;
    TransitionEventData& event = makeEvent("Collision With Momentum", RigNode::FullHold);
    event.setMomentumScaleFactor(0.5f);
    event.incarnate();
    TransitionBlender& blender = *event.getBlender();
    EXPECT_EQ(shown->flags, 0u);
    // Addresses are compared, not colours: the render object must point at the character's own
    // display colour, so that later changes to it show.
    EXPECT_EQ(shown->fadeColour, &character->getDisplayColour());
    // The cast picks the FadeSource part of the character, whose address can differ from that of
    // the whole object.
    EXPECT_EQ(shown->fadeSource, static_cast<FadeSource*>(character));
    // The fixture has pelvis, a, b, c and ghost, one joint each, plus the root joint: 5 + 1 = 6.
    // The joint of ghost counts although that body is not simulated.
    EXPECT_EQ(blender.getJoints().size(), 6u) << "the root joint and the five joints of the map";
    EXPECT_EQ(blender.getColour().red, renderer.collisionOnly.red);
    // Incarnating only creates the magnets; they start to pull at the start frame.
    EXPECT_FALSE(eventtest::isPulling(blender.getTranslationMagnet()));
    EXPECT_FALSE(eventtest::isPulling(blender.getRotationMagnet()));

    // Beginning switches to full physics whatever level is required at the end, gives each joint a
    // transition source and shows the fade flag alone.
    event.update(kStart);
    EXPECT_EQ(character->getPhysicsLevel(), FullPhysics);
    EXPECT_EQ(character->getDisplayColour().green, renderer.collisionOnly.green);
    for (QXData::RelationshipData* joint : blender.getJoints())
        EXPECT_NE(joint->getTransitionSource(), nullptr) << joint->getName();
    EXPECT_TRUE(eventtest::isPulling(blender.getTranslationMagnet()));
    EXPECT_TRUE(eventtest::isPulling(blender.getRotationMagnet()));
    EXPECT_EQ(shown->flags, TransitionBlender::kFadeFlag);

    event.update(kStart + 1);
    EXPECT_EQ(character->getPhysicsLevel(), FullPhysics);

    // Frames 12 to 19 are left out on purpose: reaching the end frame finishes the hand-over,
    // however few steps the blend has taken.
    event.update(kEnd);
    EXPECT_EQ(character->getPhysicsLevel(), CollisionOnlyWithInertia);
    EXPECT_FLOAT_EQ(character->getMomentumScaleFactor(), 0.5f);
    for (QXData::RelationshipData* joint : blender.getJoints())
        EXPECT_EQ(joint->getTransitionSource(), nullptr) << joint->getName();
    EXPECT_FALSE(eventtest::isPulling(blender.getTranslationMagnet()));
    EXPECT_FALSE(eventtest::isPulling(blender.getRotationMagnet()));
    EXPECT_EQ(shown->flags, TransitionBlender::kCollisionOnlyFlag);

    // Any other level keeps the momentum whole.
    event.stopSimulation();
    event.setRequiredPhysicsLevelName("Collision Only");
    event.incarnate();
    event.update(kStart);
    event.update(kEnd);
    EXPECT_EQ(character->getPhysicsLevel(), CollisionOnly);
    // The event still holds the factor 0.5 set above, but it only counts for the momentum level.
    EXPECT_FLOAT_EQ(character->getMomentumScaleFactor(), 1.0f);
    event.stopSimulation();
    event.setRequiredPhysicsLevelName("No Simulation");
    event.incarnate();
    EXPECT_EQ(event.getBlender()->getColour().red, renderer.animated.red) << "the animated colour for no simulation";
    event.update(kStart);
    event.update(kEnd);
    EXPECT_EQ(shown->flags, TransitionBlender::kAnimatedFlag);
}

TEST_F(TransitionRun, TheHoldModeChoosesTheMagnetsAndTheirStrengths)
{
    const platform::physics::Vec3 hold{500.0f, 500.0f, 500.0f};
    const platform::physics::Vec3 full{kLargest, kLargest, kLargest};
    for (const eventtest::HoldModeCase& c : eventtest::holdModeCases(hold, hold, full)) {
        // Counted afresh for each case, since the check is on the difference: a mode with both
        // magnets must give before + 2, one with neither just before.
        const std::size_t before = kitConstraintCount();
        TransitionEventData& event = makeEvent("No Simulation", c.mode);
        event.incarnate();
        TransitionBlender& blender = *event.getBlender();
        // A fatal failure inside the helper only leaves the helper; the macro ends this test too.
        ASSERT_NO_FATAL_FAILURE(eventtest::expectHoldMagnets(c, blender.getTranslationMagnet(),
                                                             blender.getRotationMagnet(), "magnet"));
        EXPECT_EQ(kitConstraintCount(), before + (c.translation ? 1u : 0u) + (c.rotation ? 1u : 0u));
        event.stopSimulation();
        EXPECT_EQ(kitConstraintCount(), before) << "mode " << c.mode << ": the magnets are gone";
    }
}

TEST_F(TransitionRun, TheTranslationMagnetSetsItsInitialFrameUpBelowTheRigRoot)
{
    TransitionEventData& event = makeEvent("No Simulation");
    event.incarnate();
    // A pointer, not a reference, because the second incarnate below makes it necessary to fetch
    // the blender again.
    TransitionBlender* blender = event.getBlender();
    QXData::RelationshipData* magnet = blender->getTranslationMagnet();
    ASSERT_NE(magnet, nullptr);
    EXPECT_EQ(magnet->getParent(), &blender->getRigRoot());
    TransformRefNode* initial = magnet->getInitialFrameNode();
    ASSERT_NE(initial, nullptr);
    EXPECT_EQ(initial->getParent(), &blender->getRigRoot());
    ASSERT_NE(magnet->getPrimaryFrame(), nullptr);
    EXPECT_EQ(magnet->getPrimaryFrame()->getParent(), initial) << "the primary frame hangs in it";
    // The rotation magnet has no primary frame, so nothing of its own to
    // hang there.
    ASSERT_NE(blender->getRotationMagnet(), nullptr);
    EXPECT_EQ(blender->getRotationMagnet()->getInitialFrameNode(), nullptr);
    // The whole list is compared, order included: the initial frame sits right behind its magnet,
    // and a stray child would fail the test.
    EXPECT_EQ(blender->getRigRoot().getChildren(),
              (std::vector<ObjectNode*>{magnet, initial, blender->getRotationMagnet()}));
    // Incarnating again replaces the magnets; the old frame leaves with its
    // magnet.
    event.incarnate();
    blender = event.getBlender();
    // Exactly three children again; a frame left over from the first incarnate would make it four.
    EXPECT_EQ(blender->getRigRoot().getChildren(),
              (std::vector<ObjectNode*>{blender->getTranslationMagnet(),
                                        blender->getTranslationMagnet()->getInitialFrameNode(),
                                        blender->getRotationMagnet()}));
    event.stopSimulation();
}

// The run never gets to frame 10, so nothing has switched the character yet. Stopping must still
// leave it at the required level, drop the blender and forget the last frame.
TEST_F(TransitionRun, AStopBeforeTheWindowStillSetsTheRequiredLevel)
{
    TransitionEventData& event = makeEvent("Collision Only");
    event.incarnate();
    event.update(-1);
    event.update(kStart - 5);
    EXPECT_EQ(character->getPhysicsLevel(), NoPhysics);
    event.stopSimulation();
    EXPECT_EQ(character->getPhysicsLevel(), CollisionOnly);
    EXPECT_EQ(event.getBlender(), nullptr);
    EXPECT_EQ(event.getLastFrame(), TransitionEventData::kNoFrame);
}

// Goes from frame -1 straight to 15 and so never sees frame 10. Beginning is tied to that one
// frame: without it the blend still steps, but there is no full physics, no pull and no transition
// source.
TEST_F(TransitionRun, ARunStartingInsideTheWindowStepsWithoutBeginning)
{
    TransitionEventData& event = makeEvent("Collision Only");
    event.incarnate();
    event.update(-1);
    event.update(kStart + 5);
    TransitionBlender& blender = *event.getBlender();
    EXPECT_NEAR(blender.getBlend(), 0.1f, 1e-6f) << "one step from 0";
    EXPECT_EQ(character->getPhysicsLevel(), NoPhysics) << "not switched to full simulation";
    EXPECT_FALSE(eventtest::isPulling(blender.getTranslationMagnet()));
    for (QXData::RelationshipData* joint : blender.getJoints())
        EXPECT_EQ(joint->getTransitionSource(), nullptr) << joint->getName();
    event.update(kEnd);
    EXPECT_EQ(character->getPhysicsLevel(), CollisionOnly) << "the end frame still finishes";
}

TEST_F(TransitionRun, TheEnvironmentGetsNoHold)
{
    TransitionEventData& event = makeEvent("No Simulation");
    // Naming the character it already has must leave the hold mode as it was.
    event.setCharacterByName(kCharacterName);
    EXPECT_EQ(event.getConstraint().getHoldMode(), RigNode::TranslationAndRotationHold);
    EXPECT_EQ(event.getCharacter(), character);
    const int constraintToken = XMLNames::getToken("Constraint");
    // Cast to the base first: as a void pointer the address can no longer be adjusted, and the
    // base part need not lie at the start of the object.
    void* const holdSettings = static_cast<PropertySource*>(&event.getConstraint());
    EXPECT_EQ(event.getChildIterator(constraintToken).getObject(), holdSettings);
    // Choosing the environment changes the hold mode as a side effect, and the constraint settings
    // are no longer offered as a child.
    event.setCharacterByName("background");
    ASSERT_TRUE(event.getCharacter()->isEnvironment());
    EXPECT_EQ(event.getConstraint().getHoldMode(), RigNode::NoHold);
    EXPECT_NE(event.getChildIterator(constraintToken).getObject(), holdSettings) << "none for the environment";
    // The unknown name has to be refused before anything is changed, so the environment chosen
    // above is still in place.
    EXPECT_THROW(event.setCharacterByName("Nobody"), NotFoundException);
    EXPECT_TRUE(event.getCharacter()->isEnvironment()) << "left unchanged";
}

} // namespace
