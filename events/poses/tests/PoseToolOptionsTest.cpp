/*
 * Checks the pose tool options as a plain record, as an XML element and as properties. The XML
 * tests write a record to text, read it back over a record with different values and compare the
 * switches. The property tests look up a value by name that stays bound to the record, so
 * assigning through it changes the switch and, if an engine is present, notifies it. Calling the
 * setters directly sends no notification.
 */
#include "events/poses/PoseToolOptions.h"

#include "base/core/xml/Document.h"
#include "base/core/xml/Element.h"
#include "base/core/xml/Parser.h"
#include "base/core/xml/XMLFormatter.h"
#include "base/core/xml/XMLNames.h"
#include "base/expr/properties/ChangePropertyCommand.h"
#include "base/expr/values/ReflectionRegistry.h"
#include "base/expr/values/StandardTypes.h"
#include "base/expr/values/ValuePtrType.h"
#include "events/poses/DesiredPoseEventData.h"
#include "events/commands/tests/CommandTestSupport.h"
#include "events/poses/tests/PoseTestSupport.h"
#include "physics/joints/EngineEvents.h"
#include "tests/support/ThrownMessage.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using QXData::PoseToolOptions;

namespace {

// The value that comes back refers to the source's own member, so the source must outlive it. An
// unknown name leaves the value null, which the tests use to show that a switch is not published.
ExprParser::ValuePtr property(PropertySource& source, const std::string& name)
{
    ExprParser::ValuePtr value;
    ReflectionRegistry::getSecondaryInstance().getSymbol(value, &source, name, nullptr);
    return value;
}

// The options' element under a root, as a whole document.
std::string writtenOptions(const PoseToolOptions& options)
{
    // The document supplies the root that the options element is added to. The formatter writes
    // into the string by reference, so the text is complete once write returns.
    AdvXMLParser::Document document("Root");
    options.saveToXMLElement(document.getRootElement().addElement(PoseToolOptions::kElementName));
    std::string text;
    XMLFormatter formatter(text, "\t", XMLFormatter::VERBATIM);
    document.write(formatter);
    return text;
}

// Options read from the root's options element, starting from a record
// whose every switch is on.
PoseToolOptions readOptions(const std::string& text)
{
    std::unique_ptr<AdvXMLParser::Document> document = AdvXMLParser::Parser().parse(text);
    PoseToolOptions options;
    // Ground and collision are on by default, so these four complete the set. A load that skipped
    // a missing attribute would leave a true behind and be noticed.
    options.friction = options.behaviours = options.gravity = options.projectRoot = true;
    options.loadFromXMLElement(document->getRootElement().getElement(PoseToolOptions::kElementName));
    return options;
}

// Gives the order of the expected lists below. It differs from the order of the attributes in the
// file, where friction comes last.
std::vector<bool> switchesOf(const PoseToolOptions& o)
{
    return {o.groundCollision, o.collision, o.gravity, o.friction, o.behaviours, o.projectRoot};
}

TEST(PoseToolOptionsTest, DefaultsAndReset)
{
    PoseToolOptions options;
    EXPECT_TRUE(options.isGroundCollisionEnabled());
    EXPECT_TRUE(options.isCollisionEnabled());
    EXPECT_FALSE(options.isGravityEnabled());
    EXPECT_FALSE(options.friction);
    EXPECT_FALSE(options.behaviours);
    EXPECT_FALSE(options.isProjectRootEnabled());

    // One switch that starts on is turned off and one that starts off is turned on, so a reset
    // that gave all switches the same value would fail.
    options.setGroundCollisionEnabled(false);
    options.friction = true;
    options.reset();
    EXPECT_TRUE(options.groundCollision);
    EXPECT_FALSE(options.friction);
}

// Each row pairs a property name with the member it must reach. The value is first compared with
// the member, then the opposite is assigned through the value and the member is read directly,
// which shows that both directions use the same switch.
TEST(PoseToolOptionsTest, FourSwitchesAreProperties)
{
    posetest::registerOnce();
    PoseToolOptions options;
    struct Case {
        const char* name;
        bool PoseToolOptions::*member;
    };
    for (const Case& c : {Case{"groundEnabled", &PoseToolOptions::groundCollision},
                          Case{"collisionEnabled", &PoseToolOptions::collision},
                          Case{"gravityEnabled", &PoseToolOptions::gravity},
                          Case{"projectRootEnabled", &PoseToolOptions::projectRoot}}) {
        ExprParser::ValuePtr value = property(options, c.name);
        ASSERT_FALSE(ExprParser::isNullValue(value)) << c.name;
        const bool before = options.*(c.member);
        EXPECT_EQ(before, value.getType()->getBool(value)) << c.name;
        ExprParser::ValuePtr flipped;
        flipped.setBool(!before);
        value.getType()->assign(value, flipped);
        EXPECT_EQ(!before, options.*(c.member)) << c.name;
    }
    // Friction and behaviours are not published.
    EXPECT_TRUE(ExprParser::isNullValue(property(options, "frictionEnabled")));
    EXPECT_TRUE(ExprParser::isNullValue(property(options, "behavioursEnabled")));

    // The event shows its options as its sub-property.
    QXData::DesiredPoseEventData event("Pose", 0, 10, 2);
    // Compares addresses: the sub-property must be the event's own record, as edits to a copy
    // would be lost.
    PropertyIterator child = event.getChildIterator(XMLNames::getToken(PoseToolOptions::kElementName));
    EXPECT_EQ(&event.getPoseToolOptions(), child.getPropertySource());
    // And its own three properties.
    for (const char* name : {"strength", "character", "blendPeriod"})
        EXPECT_FALSE(ExprParser::isNullValue(property(event, name))) << name;
}

TEST(PoseToolOptionsTest, TheElementIsWrittenInTheStoredOrderAndReadBackByteForByte)
{
    // Fixes the attribute order as well as the values, so moving an attribute in the writer breaks
    // this text.
    const std::string fresh = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                              "<Root>\n\t<PoseToolOptions groundEnabled=\"true\" collisionEnabled=\"true\" "
                              "gravityEnabled=\"false\" behavioursEnabled=\"false\" projectRootEnabled=\"false\" "
                              "frictionEnabled=\"false\"/>\n</Root>";
    EXPECT_EQ(fresh, writtenOptions(PoseToolOptions()));

    // Ends with ground, gravity and behaviours off and the other three on. As reading starts from
    // a record with every switch on, the three that are off must really come from the text.
    PoseToolOptions changed;
    changed.groundCollision = false;
    changed.friction = true;
    changed.projectRoot = true;
    const std::string text = writtenOptions(changed);
    const PoseToolOptions back = readOptions(text);
    EXPECT_EQ(switchesOf(changed), switchesOf(back));
    EXPECT_EQ(text, writtenOptions(back));
}

TEST(PoseToolOptionsTest, OnlyTheExactTextTrueSwitchesOn)
{
    struct Case {
        const char* what;
        const char* element;
        std::vector<bool> expected; // ground, collision, gravity, friction, behaviours, project root
    };
    // Whatever is not exactly "true" turns a switch off, including "True", "1", "truest", an empty
    // text and a missing attribute. A missing element acts like one without attributes.
    const Case cases[] = {
        {"every attribute missing", "<PoseToolOptions/>", {false, false, false, false, false, false}},
        {"no element at all", "", {false, false, false, false, false, false}},
        {"each switch on its own attribute",
         "<PoseToolOptions groundEnabled=\"true\" frictionEnabled=\"true\" behavioursEnabled=\"true\"/>",
         {true, false, false, true, true, false}},
        {"other spellings of true",
         "<PoseToolOptions groundEnabled=\"True\" collisionEnabled=\"1\" gravityEnabled=\"TRUE\" "
         "frictionEnabled=\"truest\" behavioursEnabled=\"yes\" projectRootEnabled=\"true\"/>",
         {false, false, false, false, false, true}},
        {"false and empty texts",
         "<PoseToolOptions groundEnabled=\"false\" collisionEnabled=\"\" gravityEnabled=\"true\"/>",
         {false, false, true, false, false, false}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, switchesOf(readOptions(std::string("<Root>") + c.element + "</Root>"))) << c.what;
}

TEST(PoseToolOptionsTest, APropertyWriteOnADesiredPoseEventFiresTheFrameBufferEventOnce)
{
    posetest::registerOnce();
    // Made before the write, so that it is there to record the notification.
    commandtest::RecordingEngineEvents engine;
    QXData::DesiredPoseEventData event("Pose", 0, 10, 2);
    PoseToolOptions& options = event.getPoseToolOptions();
    // Through the event's sub-property, as the property grid reaches it.
    PropertyIterator child = event.getChildIterator(XMLNames::getToken(PoseToolOptions::kElementName));
    ASSERT_NE(nullptr, child.getPropertySource());
    ExprParser::ValuePtr gravity = property(*child.getPropertySource(), "gravityEnabled");
    ASSERT_FALSE(ExprParser::isNullValue(gravity));
    ExprParser::ValuePtr before;
    before.setBool(false);
    ExprParser::ValuePtr after;
    after.setBool(true);
    // Holds the bound value with the old and the new setting: execute writes true, undo writes
    // false.
    Commands::ChangePropertyCommand change(gravity, nullptr, 0, before, after);

    change.execute();
    EXPECT_TRUE(options.isGravityEnabled());
    // One write gives one code on the frame buffer event, and the scene contents event stays
    // silent.
    EXPECT_EQ(std::vector<int>{PoseToolOptions::kFrameBufferEventArgument}, engine.frameBuffer.codes);
    EXPECT_TRUE(engine.sceneContents.codes.empty());

    change.undo();
    EXPECT_FALSE(options.isGravityEnabled());
    EXPECT_EQ(2u, engine.frameBuffer.codes.size()) << "the undo is a write too";

    // The setters themselves tell nobody.
    options.setCollisionEnabled(false);
    options.setProjectRootEnabled(true);
    EXPECT_EQ(2u, engine.frameBuffer.codes.size());
}

TEST(PoseToolOptionsTest, AWriteWithoutAnEngineSetsTheSwitchAndABindingWithoutAnObjectRefuses)
{
    posetest::registerOnce();
    // The first half needs a program without an engine; one left over from another test would make
    // it prove nothing.
    ASSERT_EQ(nullptr, EngineEvents::getInstance());
    PoseToolOptions options;
    ExprParser::ValuePtr ground = property(options, "groundEnabled");
    ExprParser::ValuePtr off;
    off.setBool(false);
    ground.getType()->assign(ground, off);
    EXPECT_FALSE(options.isGroundCollisionEnabled());

    // Made before the refused write, so that an empty list means nothing was sent and not that
    // nobody was listening.
    commandtest::RecordingEngineEvents engine;
    ExprParser::ValuePtr unbound = ground;
    // Takes away the object behind the binding. The assignment must then throw before it notifies
    // the engine.
    unbound.setPayloadPointer(nullptr);
    EXPECT_EQ("Invalid use of this ValuePtrType",
              testsupport::messageOf([&] { unbound.getType()->assign(unbound, off); }));
    EXPECT_TRUE(engine.frameBuffer.codes.empty()) << "a refused write tells nobody";
}

} // namespace
