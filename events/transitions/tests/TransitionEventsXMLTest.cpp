/*
 * Covers how both events are turned into text and back: scene-file elements, property tokens and
 * script symbols. Each test opens a scene with a release number before it loads or builds an
 * event, because the loader reads the layout that release used. Round trips compare the saved text
 * with the loaded one character by character, so attribute order, number format and indentation
 * are checked too. Property and script tests write through the value they are given and then look
 * at the event, which shows that the value is bound to the event and is no copy.
 */
#include "events/tests/EventSceneTestSupport.h"
#include "events/transitions/MetaBodyConstraintData.h"
#include "events/transitions/TransitionEventData.h"
#include "scene/model/characters/CharacterData.h"
#include "scene/model/rigs/RigNode.h"
#include "scene/model/document/SceneData.h"

#include "base/core/xml/InvalidXMLException.h"
#include "tests/support/ThrownMessage.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using QXData::MetaBodyConstraintData;
using QXData::SceneData;
using QXData::TransitionEventData;
using Names = std::vector<std::string>;

namespace {

// Has to stand above the two XML texts: they are built from it during static initialization, which
// runs in order of definition within a source file.
const std::string kXmlHeader = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";

class TransitionEventsXMLTest : public eventtest::ZorvSceneFixture {
protected:
    // The event starts with its defaults, so what the text leaves out keeps them. Exceptions from
    // the load pass through to the caller, which the refusal test relies on.
    template <class Event>
    static std::unique_ptr<Event> loaded(const std::string& text)
    {
        auto event = std::make_unique<Event>();
        event->loadFromString(text.c_str());
        return event;
    }

    // Returns a copy, so the text outlives the local buffer.
    static std::string text(const ExprParser::ValuePtr& value)
    {
        std::string out;
        return value.getString(out);
    }
};

// keepOffset first, the common part, the lock type, then both strengths.
const std::string kJoinBodies =
    kXmlHeader +
    "<TertiaryBehaviour keepOffset=\"false\" name=\"Pin\" visible=\"true\" addToFrameBuffer=\"false\" "
    "startFrameNumber=\"2\" endFrameNumber=\"9\" priority=\"3\" enabled=\"true\" character=\"Zorv\" "
    "lockType=\"JoinBodies\">\n"
    "\t<Objects>\n"
    "\t\t<Object>Zorv.MetaBodies.hand</Object>\n"
    "\t\t<Object>Zorv.MetaBodies.arm</Object>\n"
    "\t</Objects>\n"
    "\t<PositionStrength bx=\"41200000\" x=\"10.0\" by=\"41a00000\" y=\"20.0\" bz=\"3e800000\" z=\"0.25\"/>\n"
    "\t<AngularStrength bx=\"47c35000\" x=\"100000.0\" by=\"47c35000\" y=\"100000.0\" bz=\"47c35000\" "
    "z=\"100000.0\"/>\n"
    "</TertiaryBehaviour>";

// Each strength component stands twice in the text, as a decimal and as the hex bits of the same
// float, so 10.0 goes with 41200000. JoinBodies and keepOffset="false" differ from the defaults,
// so a load that skipped them would show.
TEST_F(TransitionEventsXMLTest, AConstraintElementRoundTripsByteForByte)
{
    openScene(SceneData::kCurrentReleaseVersion);
    std::unique_ptr<MetaBodyConstraintData> event = loaded<MetaBodyConstraintData>(kJoinBodies);
    EXPECT_EQ(event->getLockType(), MetaBodyConstraintData::JoinBodies);
    EXPECT_FALSE(event->mustKeepOffset());
    EXPECT_EQ(event->getPositionStrength()[2], 0.25f);
    EXPECT_EQ(event->getObjectNames(), (Names{"Zorv.MetaBodies.hand", "Zorv.MetaBodies.arm"}));
    EXPECT_EQ(saved(*event), kJoinBodies);
}

// An element with both lists takes its names from MetaBodies, so a and b win over x. keepOffset is
// on when absent, but the value yes reads as off. The last two rows carry the same two attributes
// with opposite results: release 4 takes LockPosition from name, release 5 takes LockWithParent
// from lockType.
TEST_F(TransitionEventsXMLTest, OlderConstraintLayoutsLoad)
{
    struct Case {
        int release;
        std::string attributes;
        std::string children;
        int lockType;
        bool keepOffset;
        Names objects;
    };
    const std::vector<Case> cases = {
        // No keepOffset: kept; an unknown lock type: "Lock".
        {SceneData::kCurrentReleaseVersion, "lockType=\"Hinge\"", "", MetaBodyConstraintData::Lock, true, {}},
        {SceneData::kCurrentReleaseVersion, "keepOffset=\"yes\"", "", MetaBodyConstraintData::Lock, false, {}},
        {SceneData::kCurrentReleaseVersion, "lockType=\"LockOrientation\"",
         "<Objects><Object>x</Object></Objects><MetaBodies><MetaBody>a</MetaBody><MetaBody>b</MetaBody></MetaBodies>",
         MetaBodyConstraintData::LockOrientation, true, {"a", "b"}},
        // Before release 5 the lock type is the element's "name".
        {4, "name=\"LockPosition\" lockType=\"Lock\"", "", MetaBodyConstraintData::LockPosition, true, {}},
        {5, "name=\"LockPosition\" lockType=\"LockWithParent\"", "", MetaBodyConstraintData::LockWithParent, true,
         {}},
    };
    for (const Case& c : cases) {
        // Reopened for each case, since the release belongs to the scene and not to the element.
        openScene(c.release);
        std::unique_ptr<MetaBodyConstraintData> event = loaded<MetaBodyConstraintData>(
            "<TertiaryBehaviour " + c.attributes + " startFrameNumber=\"1\" endFrameNumber=\"4\">" + c.children +
            "</TertiaryBehaviour>");
        EXPECT_EQ(event->getLockType(), c.lockType) << c.attributes;
        EXPECT_EQ(event->mustKeepOffset(), c.keepOffset) << c.attributes;
        EXPECT_EQ(event->getObjectNames(), c.objects) << c.attributes;
        EXPECT_EQ(event->getPositionStrength()[0], MetaBodyConstraintData::kDefaultStrength) << "absent: kept";
    }
}

TEST_F(TransitionEventsXMLTest, ConstraintPropertiesAndScriptNames)
{
    openScene(SceneData::kCurrentReleaseVersion);
    MetaBodyConstraintData event("Pin");
    EXPECT_EQ(event.getLockTypeString(), "Lock");
    auto value = [&event](const char* symbol) { return event.getPropertyValue(XMLNames::getToken(symbol)); };
    // A property that is not offered comes back with the type of an empty ValuePtr, so comparing
    // types is the test for absence.
    EXPECT_EQ(value("name").getType(), ExprParser::ValuePtr().getType()) << "the name is not offered";
    EXPECT_EQ(value("preserveOffset").getType(), ExprParser::ValuePtr().getType()) << "only for lock type 3";
    event.setLockTypeString("LockWithParent");
    const ExprParser::ValuePtr keep = value("preserveOffset");
    ASSERT_NE(keep.getType(), ExprParser::ValuePtr().getType());
    ExprParser::ValuePtr no;
    no.setBool(false);
    // The assignment goes through the type of the bound value and changes the event itself. The
    // cast is needed because the local is const and assign is given it as its target.
    keep.getType()->assign(const_cast<ExprParser::ValuePtr&>(keep), no);
    EXPECT_FALSE(event.mustKeepOffset());
    // 7 lies outside the lock types 0 to 4, so the event keeps LockWithParent, type 3, set above.
    event.setLockType(7);
    EXPECT_EQ(event.getLockType(), MetaBodyConstraintData::LockWithParent) << "values above 4 are ignored";

    // The script names reach the event; the stored strengths change while
    // no run exists.
    ExprParser::ValuePtr lockType;
    // The lock type is read as lockType from the secondary registry and written as setType through
    // the other one. setType and addMetaBody act like calls with one argument: assigning to the
    // symbol passes it.
    ReflectionRegistry::getSecondaryInstance().getSymbol(lockType, &event, "lockType", nullptr);
    EXPECT_EQ(text(lockType), "LockWithParent");
    ExprParser::ValuePtr type;
    ReflectionRegistry::getInstance().getSymbol(type, &event, "setType", nullptr);
    ExprParser::ValuePtr name;
    name.setString("LockOrientation");
    type.getType()->assign(type, name);
    EXPECT_EQ(event.getLockType(), MetaBodyConstraintData::LockOrientation);
    ExprParser::ValuePtr add;
    ReflectionRegistry::getInstance().getSymbol(add, &event, "addMetaBody", nullptr);
    name.setString("Zorv.MetaBodies.hand");
    add.getType()->assign(add, name);
    EXPECT_EQ(event.getObjectNames(), (Names{"Zorv.MetaBodies.hand"}));
    ExprParser::ValuePtr clear;
    ReflectionRegistry::getInstance().getSymbol(clear, &event, "clearMetaBodies", nullptr);
    // clearMetaBodies takes no argument and runs when its value is read, here as an int whose
    // result is not needed.
    clear.getType()->getInt(clear);
    EXPECT_TRUE(event.getObjectNames().empty());
    ExprParser::ValuePtr strength;
    ReflectionRegistry::getInstance().getSymbol(strength, &event, "angularStrength", nullptr);
    const float xyz[3] = {1.0f, 2.0f, 3.0f};
    ExprParser::ValuePtr vector;
    vector.setVector3(xyz);
    strength.getType()->assign(strength, vector);
    EXPECT_EQ(event.getAngularStrength()[1], 2.0f);
}

// copyFrom fills an existing event and leaves its name, while clone makes a new event that has the
// settings but no runtime.
TEST_F(TransitionEventsXMLTest, CopiesAndAssignmentsTakeTheSettings)
{
    openScene(SceneData::kCurrentReleaseVersion);
    MetaBodyConstraintData source("Pin", MetaBodyConstraintData::JoinBodies, 3, 8, 3);
    source.setMustKeepOffset(false);
    source.setPositionStrengthFromFSM(QX::Vector3(1.0f, 2.0f, 3.0f));
    source.setObjectNames({"Zorv.MetaBodies.hand"});
    MetaBodyConstraintData target("Other");
    target.copyFrom(&source);
    EXPECT_EQ(target.getName(), "Other") << "the name stays";
    EXPECT_EQ(target.getLockType(), MetaBodyConstraintData::JoinBodies);
    EXPECT_FALSE(target.mustKeepOffset());
    EXPECT_EQ(target.getPositionStrength()[2], 3.0f);
    EXPECT_EQ(target.getStartFrameNumber(), 3);
    EXPECT_EQ(target.getObjectNames(), source.getObjectNames());
    std::unique_ptr<ObjectNode> copy = source.clone();
    auto& cloned = dynamic_cast<MetaBodyConstraintData&>(*copy);
    EXPECT_EQ(cloned.getLockType(), MetaBodyConstraintData::JoinBodies);
    EXPECT_EQ(cloned.getRuntime(), nullptr);
}

// The kind's attributes, the rig node under "Constraint", then the common
// part.
const std::string kMomentumTransition =
    kXmlHeader +
    "<TransitionEvent window=\"Slow In Slow Out\" requiredPhysicsLevel=\"Collision With Momentum\" "
    "momentumScale=\"0.5\" name=\"Hand over\" visible=\"true\" addToFrameBuffer=\"false\" startFrameNumber=\"10\" "
    "endFrameNumber=\"20\" priority=\"0\" enabled=\"true\" character=\"Zorv\">\n"
    "\t<Constraint>\n"
    "\t\t<TargetRigNode visible=\"true\" addToFrameBuffer=\"false\" holdMode=\"FullHold\" "
    "ignoreRigNodePostion=\"false\">\n"
    "\t\t\t<PositionStrength bx=\"43fa0000\" x=\"500.0\" by=\"43fa0000\" y=\"500.0\" bz=\"43fa0000\" "
    "z=\"500.0\"/>\n"
    "\t\t\t<AngularStrength bx=\"437a0000\" x=\"250.0\" by=\"437a0000\" y=\"250.0\" bz=\"437a0000\" "
    "z=\"250.0\"/>\n"
    "\t\t</TargetRigNode>\n"
    "\t</Constraint>\n"
    "\t<Objects/>\n"
    "</TransitionEvent>";

// The angular strength of 250 differs from the position strength of 500, so the two elements
// cannot be mixed up unnoticed.
TEST_F(TransitionEventsXMLTest, ATransitionElementRoundTripsByteForByte)
{
    openScene(SceneData::kCurrentReleaseVersion);
    std::unique_ptr<TransitionEventData> event = loaded<TransitionEventData>(kMomentumTransition);
    EXPECT_EQ(event->getWindowType(), TransitionEventData::SlowInSlowOut);
    EXPECT_EQ(event->getRequiredPhysicsLevel(), TransitionEventData::kMomentumLevel);
    EXPECT_FLOAT_EQ(event->getMomentumScaleFactor(), 0.5f);
    EXPECT_EQ(event->getConstraint().getHoldMode(), QXData::RigNode::FullHold);
    EXPECT_EQ(event->getConstraint().getAngularStrength()[1], 250.0f);
    EXPECT_EQ(saved(*event), kMomentumTransition);
}

// The level is the index of its name in a table: No Simulation is 0, N/A is 1 and Collision Only
// is 2. Full Simulation is not in it and falls back to 0, as Cubic falls back to Linear. Every
// case carries priority 5, which has to end as 0.
TEST_F(TransitionEventsXMLTest, TransitionLoadDefaultsAndTheForcedPriority)
{
    openScene(SceneData::kCurrentReleaseVersion);
    struct Case {
        std::string attributes;
        int window;
        int level;
        float scale;
    };
    const std::vector<Case> cases = {
        {"", TransitionEventData::Linear, 0, 1.0f},
        {"window=\"Const\" requiredPhysicsLevel=\"Collision Only\" momentumScale=\"2.5\"", TransitionEventData::Const,
         2, 2.5f},
        {"window=\"Cubic\" requiredPhysicsLevel=\"Full Simulation\"", TransitionEventData::Linear, 0, 1.0f},
        {"requiredPhysicsLevel=\"N/A\"", TransitionEventData::Linear, 1, 1.0f},
    };
    for (const Case& c : cases) {
        std::unique_ptr<TransitionEventData> event = loaded<TransitionEventData>(
            "<TransitionEvent " + c.attributes + " priority=\"5\" startFrameNumber=\"1\" endFrameNumber=\"4\"/>");
        EXPECT_EQ(event->getWindowType(), c.window) << c.attributes;
        EXPECT_EQ(event->getRequiredPhysicsLevel(), c.level) << c.attributes;
        EXPECT_FLOAT_EQ(event->getMomentumScaleFactor(), c.scale) << c.attributes;
        EXPECT_EQ(event->getPriority(), 0) << c.attributes;
    }
}

// The momentum scale is one number, or the event is refused naming the
// text: atof took "2x" as 2 and, under a comma-decimal locale, "0.5" as 0.
TEST_F(TransitionEventsXMLTest, AMomentumScaleThatIsNoNumberIsRefused)
{
    openScene(SceneData::kCurrentReleaseVersion);
    for (const char* text : {"2x", "abc", ""}) {
        // An empty text appears in the message as a pair of quotes, so the sentence still shows
        // what was found.
        const std::string shown = *text ? text : "\"\"";
        // The whole message is compared, so it must name the attribute, the element and the text.
        // The loaded event is dropped, as just the exception counts.
        EXPECT_EQ("The attribute momentumScale of <TransitionEvent> is " + shown + ", not a number",
                  testsupport::messageOf<InvalidXMLException>([&] {
                      loaded<TransitionEventData>("<TransitionEvent momentumScale=\"" + std::string(text) + "\"/>");
                  }));
    }
}

// The cases run in order on one event, so each starts from the state the one before left. Smooth
// follows Slow In Slow Out and reads back as Linear, which shows that an unknown name resets the
// window instead of leaving it unchanged.
TEST_F(TransitionEventsXMLTest, TransitionPropertyBindings)
{
    openScene(SceneData::kCurrentReleaseVersion);
    TransitionEventData event("Hand over", 0, 10, 0);
    auto value = [&event](const char* symbol) { return event.getPropertyValue(XMLNames::getToken(symbol)); };
    struct Case {
        const char* symbol;
        std::string written;
        std::string read;
    };
    const std::vector<Case> cases = {
        {"window", "Const", "Const"},
        {"window", "Slow In Slow Out", "Slow In Slow Out"},
        {"window", "Smooth", "Linear"},
        {"physicsLevel", "Collision Only", "Collision Only"},
        // The first of the two entries of that name.
        {"physicsLevel", "N/A", "N/A"},
        {"physicsLevel", "Full Simulation", "No Simulation"},
    };
    for (const Case& c : cases) {
        // Writing uses one binding and reading fetches a new one, so the text comes from the event
        // and not from the value that was assigned.
        ExprParser::ValuePtr binding = value(c.symbol);
        ExprParser::ValuePtr written;
        written.setString(c.written);
        binding.getType()->assign(binding, written);
        EXPECT_EQ(text(value(c.symbol)), c.read) << c.symbol << " = " << c.written;
    }
    event.setRequiredPhysicsLevelName("N/A");
    // Two levels share the name N/A, so the text cannot tell them apart; the number shows that the
    // lower one is taken.
    EXPECT_EQ(event.getRequiredPhysicsLevel(), 1);

    EXPECT_EQ(value("scale").getType(), ExprParser::ValuePtr().getType()) << "only at level 4";
    event.setRequiredPhysicsLevelName("Collision With Momentum");
    // Fetched after the level is set, because scale is not offered before. The 0.5 written below
    // differs from the default of 1.0, so the write is visible.
    ExprParser::ValuePtr scale = value("scale");
    ExprParser::ValuePtr half;
    half.setReal(0.5f);
    scale.getType()->assign(scale, half);
    EXPECT_FLOAT_EQ(event.getMomentumScaleFactor(), 0.5f);
    // The common part's names still answer.
    EXPECT_EQ(value("endFrameNumber").getType()->getInt(value("endFrameNumber")), 10);
}

} // namespace
