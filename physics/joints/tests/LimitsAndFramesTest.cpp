/*
 * Runs joint limits and constraint frames through their setters, the script reflection layer, the
 * editor's child rows, the render flags and XML. Angles are held in radians and converted to the
 * world's current unit when a script or the editor touches them. Small fakes count refreshes,
 * engine events and redraws, so a test can tell a refused or silent change from one that notified
 * somebody. Saving and loading go through a thin document wrapper that makes a single frame the
 * root element. The world fixture and the reflection registration must be in place before a test
 * body runs.
 */
#include "base/core/commands/BaseEventDispatcher.h"
#include "base/core/persist/ExactNumbers.h"
#include "base/core/persist/LoadableFromXML.h"
#include "base/core/xml/Element.h"
#include "base/core/xml/InvalidXMLException.h"
#include "base/core/xml/XMLNames.h"
#include "base/expr/values/PropertyIterator.h"
#include "base/expr/values/ReflectionRegistry.h"
#include "base/expr/values/ValuePtr.h"
#include "base/expr/values/ValuePtrType.h"
#include "physics/joints/DriveFrame.h"
#include "physics/joints/EngineEvents.h"
#include "physics/joints/HingeConstraint.h"
#include "physics/joints/HingeSecondaryConstraint.h"
#include "physics/joints/JointSceneAccess.h"
#include "physics/joints/PrimaryTwistAndSwingConstraint.h"
#include "physics/joints/SecondaryTwistAndSwingConstraint.h"
#include "physics/joints/tests/JointTestSupport.h"
#include "tests/support/BinaryAttributes.h"
#include "tests/support/TestDataFile.h"

#include <gtest/gtest.h>

#include <array>

#include <cmath>
#include <numbers>
#include <utility>

using namespace QXData;
using AdvXMLParser::Element;

using testsupport::BinaryAttributes;

namespace {

// These codes are what getAngleUnit hands to the conversion code, so their values matter, not just
// their being distinct.
constexpr int kDegreesUnit = 0;
constexpr int kRadiansUnit = 1;
constexpr int kRevolutionsUnit = 2;
constexpr float kPi = std::numbers::pi_v<float>;

// The unit is read from the field at each call, so a test can switch it halfway and the next
// conversion follows without rebuilding any limit or frame.
class SwitchableUnitWorld : public nodetest::FakeWorld {
public:
    int getAngleUnit() override { return unit; }
    int unit = kDegreesUnit;
};

// A joint that counts the refreshes of its runtime limits.
class RecordingJoint : public RelationshipData {
public:
    std::string getRuntimeKindName() const override { return "Recording"; }
    int getNumDofs() const override { return 1; }
    void createDefaultEffector() override {}
    void applyRuntimeLimits() override { ++refreshes; }
    int refreshes = 0;
};

// Registers itself as the global engine instance for exactly its own lifetime. The destructor sets
// the instance to null instead of restoring an earlier one, so keep only one alive at a time and
// create it before the action whose events are to be recorded.
class RecordingEngine : public EngineEvents {
public:
    RecordingEngine() { EngineEvents::setInstance(this); }
    ~RecordingEngine() override { EngineEvents::setInstance(nullptr); }
    // Only the event id is kept, in firing order; the second argument is dropped.
    void fireEvent(int event, int) override { events.push_back(event); }
    // Only the frame buffer event has a dispatcher here; a request for another event gets null.
    BaseEventDispatcher* getEventDispatcher(int event) override
    {
        return event == EngineEvents::kFrameBufferEvent ? &frameBuffer : nullptr;
    }
    std::vector<int> events;
    BaseEventDispatcher frameBuffer;
};


// One frame as the root of a document.
class FrameDocument : public LoadableFromXML {
public:
    // The frame is held by reference, so it must outlive the wrapper. Load and save both work
    // directly on the caller's object.
    FrameDocument(Constraint& frame, std::string name) : m_frame(frame), m_name(std::move(name)) {}
    void loadFromElement(Element& element) override { m_frame.loadFromXMLElement(element); }
    Element& saveToElement(Element& element) override { return m_frame.saveToXMLElement(element); }
    std::string getElementName() const override { return m_name; }

private:
    Constraint& m_frame;
    std::string m_name;
};

// The wrapper is a temporary that lives just for the save, and the text comes back through the
// reference argument.
std::string saved(Constraint& frame, const std::string& name)
{
    std::string text;
    FrameDocument(frame, name).saveToString(text, false);
    return text;
}

void load(Constraint& frame, const std::string& name, const std::string& text)
{
    // A fatal assertion in a helper leaves only the helper. The calling test goes on with whatever
    // the frame holds, so later failures in that test may merely follow from a failed load.
    ASSERT_TRUE(FrameDocument(frame, name).loadFromString(text));
}

// Reads by name as a script would, so angles arrive in the world's current unit, not in radians.
float readReal(SymbolSource* object, const std::string& name)
{
    ExprParser::ValuePtr handle;
    ReflectionRegistry::getInstance().getSymbol(handle, object, name, nullptr);
    // The fatal gtest assertions need a function returning void, and this one returns a value,
    // hence the non-fatal check.
    EXPECT_NE(nullptr, handle.getType()) << name;
    return handle.getType()->getReal(handle);
}

// Wraps the number in a value of its own and assigns it through the type found for the target, so
// the same unit conversion applies as for a script assignment. The value is therefore given in the
// user's unit.
void writeReal(SymbolSource* object, const std::string& name, float value)
{
    ExprParser::ValuePtr handle;
    ReflectionRegistry::getInstance().getSymbol(handle, object, name, nullptr);
    ASSERT_NE(nullptr, handle.getType()) << name;
    ExprParser::ValuePtr source;
    source.setReal(value);
    handle.getType()->assign(handle, source);
}

void writeBool(SymbolSource* object, const std::string& name, bool value)
{
    ExprParser::ValuePtr handle;
    ReflectionRegistry::getInstance().getSymbol(handle, object, name, nullptr);
    ASSERT_NE(nullptr, handle.getType()) << name;
    ExprParser::ValuePtr source;
    source.setBool(value);
    handle.getType()->assign(handle, source);
}

// Asks whether a name is bound at all and reads nothing, so it also suits names that are expected
// to be missing, where readReal would record a failure.
bool answers(SymbolSource* object, const std::string& name)
{
    ExprParser::ValuePtr handle;
    ReflectionRegistry::getInstance().getSymbol(handle, object, name, nullptr);
    return ReflectionRegistry::getInstance().findBindingInHierarchy(object, name) != nullptr;
}

// The framework builds a new fixture for each test, so the unit is back at degrees at the start
// whatever an earlier test selected.
class LimitsAndFramesTest : public ::testing::Test {
protected:
    void SetUp() override { jointtest::registerOnce(); }
    SwitchableUnitWorld world;
};

TEST_F(LimitsAndFramesTest, JointLimitDefaultsAndValueElements)
{
    JointLimit limit;
    EXPECT_FALSE(limit.isSet());
    EXPECT_EQ(0.0f, limit.getValue());
    EXPECT_EQ(1.5f, limit.getStiffness());
    EXPECT_EQ(0.1f, limit.getRestitution());
    EXPECT_EQ(1000.0f, limit.getDamping());
    // An unset limit writes no child elements at all, even though it carries non-zero defaults.
    Element element(nullptr, "Upper");
    limit.writeLimitElements(element);
    EXPECT_TRUE(element.getChildren().empty());

    // The flag has to be set before writing. After that all four numbers are written, including
    // the ones still at their defaults, such as the damping of 1000.
    limit.setSet(true);
    limit.setValue(0.5f);
    limit.writeLimitElements(element);
    ASSERT_EQ(4u, element.getChildren().size());
    EXPECT_EQ("0.5", element.getElement("Value").getValue());
    EXPECT_EQ("1000.0", element.getElement("Damping").getValue());

    // Reading differs from constructing: elements that are absent become 0 and do not keep the
    // constructor's 1.5, 0.1 and 1000. The presence of a value is enough to mark the limit as set.
    Element onlyValue(nullptr, "Lower");
    onlyValue.addElement("Value").setFloatValue(0.25f);
    JointLimit read;
    read.readLimitElements(onlyValue);
    EXPECT_TRUE(read.isSet());
    EXPECT_EQ(0.25f, read.getValue());
    EXPECT_EQ(0.0f, read.getStiffness());
    EXPECT_EQ(0.0f, read.getRestitution());
    EXPECT_EQ(0.0f, read.getDamping());
}

TEST_F(LimitsAndFramesTest, ScriptNamesUseTheUsersAngleUnit)
{
    struct Case {
        int unit;
        float shownForHalfPi;
    };
    // Each row gives a quarter turn as the user would see it: 90 degrees, about 1.5708 radians or
    // 0.25 revolutions. The checks below scale that one number.
    for (const Case& c : {Case{kDegreesUnit, 90.0f}, Case{kRadiansUnit, kPi / 2}, Case{kRevolutionsUnit, 0.25f}}) {
        SCOPED_TRACE(c.unit);
        world.unit = c.unit;
        JointLimit limit;
        limit.setValue(kPi / 2);
        EXPECT_NEAR(c.shownForHalfPi, readReal(&limit, "Value"), 1e-5);
        // Half of the shown number must land as a quarter of pi inside: with degrees, 45 is
        // written and about 0.7854 is stored.
        writeReal(&limit, "Value", c.shownForHalfPi / 2);
        EXPECT_NEAR(kPi / 4, limit.getValue(), 1e-6);

        HingeLimit hinge;
        writeReal(&hinge, "upperLimit", c.shownForHalfPi);
        EXPECT_NEAR(kPi / 2, hinge.getUpperLimit(), 1e-6);
        EXPECT_NEAR(c.shownForHalfPi, readReal(&hinge, "upperLimit"), 1e-5);

        // The typed variable passes a null owner. A set without an owner must still accept writes,
        // with nobody to refresh.
        RelationshipData* none = nullptr;
        TwistAndSwingLimit set(none);
        writeReal(&set, "twistSize", c.shownForHalfPi);
        EXPECT_NEAR(kPi / 2, set.getSize(TwistAndSwingLimit::Twist), 1e-6);
        // Writing the size by its script name moves the display shape along with it. The plain
        // setSize call does not, as the owner test further down checks.
        EXPECT_NEAR(kPi / 2, set.getDisplayShapeParam(TwistAndSwingLimit::Twist), 1e-6);
        // The radius is a length, so it must stay 2 in all three units; converting it like the
        // angles would fail here.
        writeReal(&set, "radius", 2.0f);
        EXPECT_EQ(2.0f, set.getSize(TwistAndSwingLimit::Radius));
        EXPECT_EQ(2.0f, readReal(&set, "radius"));

        HingeConstraint frame;
        // One third of a quarter turn, so 30 degrees in the first pass, which must come back as pi
        // / 6 radians.
        writeReal(&frame, "initialAngle", c.shownForHalfPi / 3);
        EXPECT_NEAR(kPi / 6, frame.getInitialValue(0), 1e-5);

        PrimaryTwistAndSwingConstraint primary;
        primary.setInitialValue(1, 0.3f);
        // Goes the other way: 0.3 radians reads as about 17.19 in degrees, and converting that
        // back must give 0.3 again. Comparing in radians lets one tolerance serve all units.
        EXPECT_NEAR(0.3f, JointSceneAccess::fromUserAngle(readReal(&primary, "swing1")), 1e-5);
    }
    // Each limit class answers its own names only.
    JointLimit limit;
    EXPECT_TRUE(answers(&limit, "Damping"));
    EXPECT_FALSE(answers(&limit, "name"));
    RelationshipData* none = nullptr;
    TwistAndSwingLimit set(none);
    EXPECT_FALSE(answers(&set, "Value"));
}

TEST_F(LimitsAndFramesTest, HingeOrderRuleNotifiesOwnerAndRenderer)
{
    RecordingJoint joint;
    HingeConstraint frame;
    // The limit belongs to the frame, and its changes are reported to the joint set here. Without
    // an owner the refresh count would stay at 0.
    frame.setOwner(&joint);
    HingeLimit& limit = frame.getLimit();
    limit.setLowerLimit(-0.5f);
    limit.setUpperLimit(0.5f);
    // Redraws are compared with this count rather than with a fixed number, because the two
    // accepted changes above may already have caused some.
    const int redraws = world.renderer.redraws;
    EXPECT_EQ(2, joint.refreshes);

    // The new upper angle of -0.6 lies below the lower one of -0.5, so it is refused and 0.5
    // stays; it is not clamped to the nearest allowed angle. The lower limit is guarded the same
    // way against 0.6.
    limit.setUpperLimit(-0.6f);
    EXPECT_EQ(0.5f, limit.getUpperLimit());
    limit.setLowerLimit(0.6f);
    EXPECT_EQ(-0.5f, limit.getLowerLimit());
    EXPECT_EQ(2, joint.refreshes) << "refused angles change nothing";
    EXPECT_EQ(redraws, world.renderer.redraws);

    // Equal angles are allowed, which closes the range to a single position. This accepted change
    // adds exactly one refresh and one redraw.
    limit.setUpperLimit(-0.5f);
    EXPECT_EQ(-0.5f, limit.getUpperLimit());
    EXPECT_EQ(3, joint.refreshes);
    EXPECT_EQ(redraws + 1, world.renderer.redraws);

    // Stiffness and the like are stored without notice.
    limit.setLowerStiffness(-4.0f);
    EXPECT_EQ(3, joint.refreshes);
    EXPECT_EQ(-4.0f, limit.getLowerStiffness());
}

TEST_F(LimitsAndFramesTest, TwistAndSwingSetReachesTheFramesCurrentOwner)
{
    RecordingJoint first;
    RecordingJoint second;
    PrimaryTwistAndSwingConstraint frame;
    frame.setOwner(&first);
    frame.getHardLimits().setSize(TwistAndSwingLimit::Swing2, 0.4f);
    // The owner changes between the two writes. Each write must reach the owner of that moment, so
    // a set may not hold on to the joint it first saw.
    frame.setOwner(&second);
    frame.getSoftLimits().setSize(TwistAndSwingLimit::Twist, 0.2f);
    EXPECT_EQ(1, first.refreshes);
    EXPECT_EQ(1, second.refreshes);
    EXPECT_EQ(0.0f, frame.getHardLimits().getDisplayShapeParam(TwistAndSwingLimit::Swing2))
        << "setSize alone leaves the display shape";

    // Stiffness and damping are stored for the swing as a whole, and getJointLimit combines them
    // with the size of the one axis asked for.
    frame.getHardLimits().setSwingStiffness(7.0f);
    frame.getHardLimits().setSwingDamping(8.0f);
    frame.markLimitsSet();
    const JointLimit swing2 = frame.getJointLimit(TwistAndSwingLimit::Swing2, PrimaryTwistAndSwingConstraint::HardKind);
    EXPECT_EQ(0.4f, swing2.getValue());
    EXPECT_EQ(7.0f, swing2.getStiffness());
    EXPECT_EQ(8.0f, swing2.getDamping());
    EXPECT_TRUE(swing2.isSet());
    // This equals the default restitution of a new JointLimit, since no restitution was given to
    // the set.
    EXPECT_EQ(0.1f, swing2.getRestitution());

    // A copy reports to its own owner field.
    PrimaryTwistAndSwingConstraint copy(frame);
    EXPECT_EQ(nullptr, copy.getOwner());
    copy.getHardLimits().setSize(TwistAndSwingLimit::Twist, 0.3f);
    EXPECT_EQ(1, second.refreshes);
    EXPECT_EQ(0.4f, copy.getHardLimits().getSize(TwistAndSwingLimit::Swing2));
}

TEST_F(LimitsAndFramesTest, InitialValuesRoundTripThroughTheStoredRotation)
{
    const QX::Vector3 values(0.1f, 0.2f, 0.3f);
    // The mirrored y axis makes the scale visible in the stored rotation; a scale of 1 on all axes
    // would hide a missing multiplication or division.
    const std::string scaled = "<F><ConstraintFramesScale x=\"1\" y=\"-1\" z=\"1\"/></F>";
    DriveFrame drive;
    // The scale has to be loaded before the values are set, because it takes part in turning them
    // into a rotation.
    load(drive, "F", scaled);
    drive.setInitialValues(values);
    SecondaryTwistAndSwingConstraint secondary;
    load(secondary, "F", scaled);
    secondary.setInitialValues(values);
    PrimaryTwistAndSwingConstraint primary;
    primary.setInitialValues(values);
    // The list type is spelled out because three different pointer types in braces give no common
    // type to deduce.
    for (Constraint* frame : std::initializer_list<Constraint*>{&drive, &secondary, &primary}) {
        const QX::Vector3 back = frame->getInitialValues();
        for (int i = 0; i < 3; ++i)
            EXPECT_NEAR(values[i], back[i], 1e-5);
        // Index 3 is past the last component. The write must be ignored and the read must give 0,
        // and the neighbouring values may not change.
        frame->setInitialValue(3, 9.0f);
        EXPECT_EQ(0.0f, frame->getInitialValue(3));
        EXPECT_NEAR(values[1], frame->getInitialValue(1), 1e-5);
    }
    QX::Matrix3 expected;
    // These are the initial values times the scale: 0.2 * -1 gives -0.2 in the middle. Reading
    // divides again, so -0.2 / -1 returns the 0.2 checked above.
    expected.fromTSA(QX::Vector3(0.1f, -0.2f, 0.3f));
    const QX::Matrix3 stored = drive.getTMForBuffer(FrameBufferPositions::getCurrent()).getRotation();
    // With the same values and scale, the drive frame stores the rotation itself and the secondary
    // frame stores its inverse.
    QX::Matrix3 inverse = expected;
    inverse.invert();
    const QX::Matrix3 storedSecondary = secondary.getTMForBuffer(FrameBufferPositions::getCurrent()).getRotation();
    for (int i = 0; i < 9; ++i) {
        EXPECT_NEAR(expected.m_elements[i], stored.m_elements[i], 1e-6);
        EXPECT_NEAR(inverse.m_elements[i], storedSecondary.m_elements[i], 1e-6);
    }

    HingeConstraint hinge;
    hinge.setInitialValue(0, 0.3f);
    EXPECT_NEAR(0.3f, hinge.getInitialValue(0), 1e-6);
    const QX::Matrix4& tm = hinge.getTMForBuffer(FrameBufferPositions::getCurrent());
    // For an angle of 0.3 this element is about -0.2955; the opposite sign would mean that the
    // hinge turns the other way.
    EXPECT_NEAR(std::sin(-0.3f), tm(1, 2), 1e-6) << "a rotation of minus the angle about X";
}

TEST_F(LimitsAndFramesTest, EnableFlagsReachTheRenderFlagsAndFireTheEngineEvent)
{
    // Must exist before the first enable change, or that event would be missing from the counts
    // below.
    RecordingEngine engine;
    auto* hinge = new HingeConstraint;
    auto* kid = new nodetest::TestNode("kid");
    world.root.addChild(hinge, true);
    hinge->addChild(kid, true);
    // The render objects are made in this step, so it has to come before the casts that fetch
    // them.
    world.root.createRenderObjectsRecursive(&world.handle, nullptr);
    auto* own = static_cast<nodetest::FakeRenderObject*>(hinge->getRenderObject());
    auto* below = static_cast<nodetest::FakeRenderObject*>(kid->getRenderObject());
    ASSERT_NE(nullptr, own);
    EXPECT_EQ(Constraint::kShownFlag, own->flags & Constraint::kShownFlag) << "the display starts shown";
    // Flags are kept per buffered frame besides the immediate ones, and this number picks the
    // entry that a change made now has to update.
    const int frame = world.position.getFrameNumber();

    // Switching the hinge off by its script name must clear the shown flag on its own render
    // object and on its child's, in the immediate flags and in the current frame's buffer alike.
    writeBool(hinge, "enabled", false);
    EXPECT_FALSE(hinge->isEnabled());
    for (nodetest::FakeRenderObject* object : {own, below}) {
        EXPECT_EQ(0u, object->flags & Constraint::kShownFlag);
        EXPECT_EQ(0u, object->bufferedFlags[frame] & Constraint::kShownFlag);
    }
    EXPECT_EQ(std::vector<int>{EngineEvents::kFrameBufferEvent}, engine.events);
    // A disabled hinge does not hand out its limits by name. They return once it is enabled, while
    // the ordinary child node is found by its own name.
    EXPECT_EQ(nullptr, hinge->getChildSymbol("JointLimits"));
    hinge->setIsEnabled(true);
    EXPECT_EQ(&hinge->getLimit(), hinge->getChildSymbol("JointLimits"));
    EXPECT_EQ(kid, hinge->getChildSymbol("kid"));
    EXPECT_EQ(Constraint::kShownFlag, below->bufferedFlags[frame]);

    PrimaryTwistAndSwingConstraint primary;
    // The hard swing graphic heads a compound that also holds the soft one.
    auto* swings = static_cast<nodetest::FakeCompound*>(primary.createRenderObject(&world.handle));
    ASSERT_NE(nullptr, swings);
    ASSERT_EQ(1u, swings->members.size());
    // Gives the twist a graphic of its own, so the test can tell hiding the swings from hiding the
    // whole frame.
    auto twist = std::make_unique<nodetest::FakeRenderObject>(nullptr, &world.renderer.log);
    primary.setLimitGraphic(twist.get());
    writeBool(&primary, "swingEnabled", false);
    for (Renderable* graphic : {swings->head, swings->members[0]}) {
        auto* swing = static_cast<nodetest::FakeRenderObject*>(graphic);
        EXPECT_EQ(0u, swing->flags & Constraint::kShownFlag);
    }
    EXPECT_EQ(Constraint::kShownFlag, twist->flags & Constraint::kShownFlag);
    EXPECT_EQ(Constraint::kShownFlag, twist->bufferedFlags[frame]);
    // One event for each change so far: hinge off, hinge on, swing off.
    EXPECT_EQ(3u, engine.events.size());

    // The offset name leads back to the frame itself, not to a separate object.
    EXPECT_EQ(&primary, primary.getChildSymbol("PrimaryFrameOffset"));
    EXPECT_EQ(&primary.getSoftLimits(), primary.getChildSymbol("SoftLimits"));
    // The swing is already off, so these two calls switch off the last parts, and only then are
    // both limit sets withheld.
    primary.setIsTwistEnabled(false);
    primary.setIsLinearEnabled(false);
    for (const char* name : {"SoftLimits", "HardLimits", "TransformMatrix"})
        EXPECT_EQ(nullptr, primary.getChildSymbol(name)) << name;
}

// The property editor reaches a frame's limits and offsets as child rows by
// their element ids, the same objects that scripts reach by name.
TEST_F(LimitsAndFramesTest, TheEditorReachesTheFramesChildrenByTheirIds)
{
    HingeConstraint hinge;
    SecondaryTwistAndSwingConstraint secondary;
    PrimaryTwistAndSwingConstraint primary;
    struct Case {
        Constraint* frame;
        const char* id;
        PropertySource* expected;
    };
    // The expected pointers are compared by identity: a row must lead to the live object, not to a
    // copy. Offsets resolve to the frame itself, and the matrix is not offered as a row.
    const Case cases[] = {
        {&hinge, "JointLimits", &hinge.getLimit()},
        {&secondary, "SecondaryFrameOffset", &secondary},
        {&primary, "PrimaryFrameOffset", &primary},
        {&primary, "SoftLimits", &primary.getSoftLimits()},
        {&primary, "HardLimits", &primary.getHardLimits()},
        {&primary, "TransformMatrix", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id);
        EXPECT_EQ(c.expected, c.frame->getChildIterator(XMLNames::getToken(c.id)).getPropertySource());
    }
    // A hinge limit row reads and writes the limit in the user's unit.
    hinge.getLimit().setLowerLimit(-kPi / 2.0f);
    // Taken while the hinge is still enabled; once it is switched off, the same lookup gives a
    // null iterator.
    const PropertyIterator limit = hinge.getChildIterator(XMLNames::getToken("JointLimits"));
    ExprParser::ValuePtr lower = Properties::getPropertyValue(limit, XMLNames::getToken("lowerLimit"), "lowerLimit");
    ASSERT_NE(nullptr, lower.getType());
    // The fixture starts in degrees, so the stored -pi / 2 must read as -90.
    EXPECT_NEAR(-90.0f, lower.getType()->getReal(lower), 1e-3f);

    // Switched off, the hinge shows no limits and the primary frame no sets.
    hinge.setIsEnabled(false);
    primary.setIsTwistEnabled(false);
    primary.setIsSwingEnabled(false);
    primary.setIsLinearEnabled(false);
    for (const auto& [frame, id] : {std::pair<Constraint*, const char*>{&hinge, "JointLimits"},
                                    {&primary, "SoftLimits"},
                                    {&primary, "HardLimits"}})
        EXPECT_TRUE(frame->getChildIterator(XMLNames::getToken(id)).isNull()) << id;
}

TEST_F(LimitsAndFramesTest, FramesRoundTripByteExactWithAndWithoutExactCompanions)
{
    for (bool binary : {true, false}) {
        SCOPED_TRACE(binary);
        // Chooses for this pass whether exact binary companions are written next to the readable
        // numbers.
        BinaryAttributes switchSetting(binary);
        HingeConstraint hinge;
        hinge.setInitialValue(0, 0.3f);
        JointLimit upper;
        upper.setValue(0.75f);
        // Sets only the upper side of degree of freedom 0, which is the element looked for in the
        // text below.
        hinge.setJointLimit(upper, 0, HingeConstraint::UpperSide);
        hinge.setIsEnabled(false);
        const std::string hingeText = saved(hinge, "HingeConstraint");
        EXPECT_NE(std::string::npos, hingeText.find("<InitialHingeAngle")) << hingeText;
        EXPECT_NE(std::string::npos, hingeText.find("<Upper dof=\"0\">")) << hingeText;
        EXPECT_NE(std::string::npos, hingeText.find("<TransformMatrix")) << hingeText;
        // Companions must appear in the pass that asks for them and be absent in the other, so the
        // comparison works both ways.
        EXPECT_EQ(binary, hingeText.find("bvalue=") != std::string::npos);
        HingeConstraint hingeBack;
        load(hingeBack, "HingeConstraint", hingeText);
        EXPECT_NEAR(0.3f, hingeBack.getInitialValue(0), 1e-6);
        EXPECT_FALSE(hingeBack.isEnabled());
        EXPECT_EQ(0.75f, hingeBack.getLimit().getUpperLimit());
        // Saving the loaded frame again must give the same text, which also catches fields that no
        // getter here checks.
        EXPECT_EQ(hingeText, saved(hingeBack, "HingeConstraint"));

        PrimaryTwistAndSwingConstraint primary;
        primary.setInitialValues(QX::Vector3(0.1f, -0.2f, 0.3f));
        primary.getSoftLimits().setSize(TwistAndSwingLimit::Swing1, 0.1f);
        primary.getHardLimits().setLinearDamping(12.5f);
        primary.setIsLinearEnabled(false);
        const std::string primaryText = saved(primary, "TwistAndSwingConstraint");
        EXPECT_NE(std::string::npos, primaryText.find("linearEnabled=\"false\"")) << primaryText;
        PrimaryTwistAndSwingConstraint primaryBack;
        load(primaryBack, "TwistAndSwingConstraint", primaryText);
        EXPECT_EQ(primaryText, saved(primaryBack, "TwistAndSwingConstraint"));
        EXPECT_EQ(0.1f, primaryBack.getSoftLimits().getSize(TwistAndSwingLimit::Swing1));
        EXPECT_FALSE(primaryBack.getSoftLimits().isKindSet(TwistAndSwingLimit::LinearKind));

        DriveFrame drive;
        drive.setInitialValues(QX::Vector3(0.2f, 0.1f, 0.0f));
        const std::string driveText = saved(drive, "DriveFrame");
        DriveFrame driveBack;
        load(driveBack, "DriveFrame", driveText);
        const std::string driveAgain = saved(driveBack, "DriveFrame");
        if (binary) {
            // With companions the matrix comes back bit for bit, so the offset derived from it
            // already matches on the first pass.
            EXPECT_EQ(driveText, driveAgain);
        } else {
            // The offset is derived from the matrix, whose text is rounded:
            // after one pass the text stays as it is.
            DriveFrame third;
            load(third, "DriveFrame", driveAgain);
            EXPECT_EQ(driveAgain, saved(third, "DriveFrame"));
        }
    }
    // A frame nobody has changed leaves out its optional parts: the hinge its limits, the
    // secondary frame its scale.
    HingeConstraint unset;
    EXPECT_EQ(std::string::npos, saved(unset, "HingeConstraint").find("JointLimits"));
    HingeSecondaryConstraint second;
    EXPECT_EQ(std::string::npos, saved(second, "HingeSecondary").find("ConstraintFramesScale"));
}

TEST_F(LimitsAndFramesTest, TwistAndSwingSetFlagsComeBackAsSaved)
{
    using Kinds = std::array<bool, TwistAndSwingLimit::kNumKinds>;
    struct Case {
        const char* name;
        Kinds soft, hard;
    };
    // The flags are listed by kind in the order twist, swing, linear. Mixed rows differ between
    // soft and hard, so swapping the two sets or two kinds would show up.
    const Case cases[] = {
        {"nothing set", {false, false, false}, {false, false, false}},
        {"hard swing only", {false, false, false}, {false, true, false}},
        {"soft twist, hard linear", {true, false, false}, {false, false, true}},
        {"everything set", {true, true, true}, {true, true, true}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        BinaryAttributes switchSetting(true);
        PrimaryTwistAndSwingConstraint primary;
        primary.getSoftLimits().setSize(TwistAndSwingLimit::Swing2, 0.3f);
        primary.getHardLimits().setSize(TwistAndSwingLimit::Swing1, 0.7f);
        // The flags go in after the sizes, so the row decides the final state even if setting a
        // size affects a flag.
        for (int kind = 0; kind < TwistAndSwingLimit::kNumKinds; ++kind) {
            primary.getSoftLimits().setKindSet(kind, c.soft[kind]);
            primary.getHardLimits().setKindSet(kind, c.hard[kind]);
        }
        const std::string text = saved(primary, "TwistAndSwingConstraint");
        PrimaryTwistAndSwingConstraint back;
        load(back, "TwistAndSwingConstraint", text);
        for (int kind = 0; kind < TwistAndSwingLimit::kNumKinds; ++kind) {
            EXPECT_EQ(c.soft[kind], back.getSoftLimits().isKindSet(kind)) << "soft kind " << kind << "\n" << text;
            EXPECT_EQ(c.hard[kind], back.getHardLimits().isKindSet(kind)) << "hard kind " << kind << "\n" << text;
        }
        // Sizes must survive even where their kind is not set; in the first row both numbers come
        // back while every flag is false.
        EXPECT_EQ(0.3f, back.getSoftLimits().getSize(TwistAndSwingLimit::Swing2));
        EXPECT_EQ(0.7f, back.getHardLimits().getSize(TwistAndSwingLimit::Swing1));
        EXPECT_EQ(text, saved(back, "TwistAndSwingConstraint"));
    }
    // A frame whose every limit is set is written as it always was.
    PrimaryTwistAndSwingConstraint whole;
    whole.markLimitsSet();
    EXPECT_EQ(std::string::npos, saved(whole, "TwistAndSwingConstraint").find("JointLimits"));
}

TEST_F(LimitsAndFramesTest, AFramesScaleThatIsZeroOrEndlessIsRefused)
{
    // The initial values are divided by the scale; an unreadable exact
    // companion reads as 0.
    for (const char* scale : {R"(bx="3f800000" by=")f800000" bz="3f800000")", R"(x="1" y="1" z="0")",
                              R"(bx="7f800000" by="3f800000" bz="3f800000")", R"(x="nan" y="1" z="1")"}) {
        SCOPED_TRACE(scale);
        const std::string text = std::string("<SecondaryConstraint><ConstraintFramesScale ") + scale +
                                 "/><SecondaryFrameOffset x=\"0.1\" y=\"0.2\" z=\"0.3\"/></SecondaryConstraint>";
        SecondaryTwistAndSwingConstraint frame;
        // The wrapper is used directly because the load helper expects success. A refusal must
        // arrive as an exception, not as a false return value.
        EXPECT_THROW(FrameDocument(frame, "SecondaryConstraint").loadFromString(text), InvalidXMLException);
    }
}

TEST_F(LimitsAndFramesTest, OlderLayoutsAndExactCompanionsLoad)
{
    HingeConstraint hinge;
    // Starts from a stored document instead of text just saved, so it checks that the reader
    // accepts a layout the writer need not produce.
    load(hinge, "HingeConstraint", testsupport::readTestDataFile("hinge_old_layout.xml"));
    EXPECT_NEAR(0.25f, hinge.getInitialValue(0), 1e-6);
    EXPECT_FALSE(hinge.isEnabled()) << "only \"true\" enables";
    EXPECT_TRUE(hinge.getLimit().isSet());
    EXPECT_EQ(0.5f, hinge.getLimit().getUpperLimit());
    EXPECT_EQ(2.0f, hinge.getLimit().getUpperStiffness());
    EXPECT_EQ(0.0f, hinge.getLimit().getUpperDamping());
    EXPECT_EQ(0.0f, hinge.getLimit().getLowerLimit()) << "dof 1 and unknown tags are ignored";

    PrimaryTwistAndSwingConstraint primary;
    load(primary, "TwistAndSwingConstraint", testsupport::readTestDataFile("primary_old_layout.xml"));
    EXPECT_NEAR(-0.3f, primary.getInitialValue(2), 1e-5);
    EXPECT_FALSE(primary.isSwingEnabled());
    EXPECT_TRUE(primary.isTwistEnabled());
    const JointLimit softTwist = primary.getJointLimit(0, PrimaryTwistAndSwingConstraint::SoftKind);
    EXPECT_EQ(0.1f, softTwist.getValue());
    EXPECT_EQ(3.0f, softTwist.getStiffness());
    EXPECT_EQ(20.0f, softTwist.getDamping());
    EXPECT_EQ(2.5f, primary.getHardLimits().getSize(TwistAndSwingLimit::Radius));
    EXPECT_EQ(30.0f, primary.getHardLimits().getLinearDamping());
    // Flags are tracked per kind within one set: here the hard linear limits count as set while
    // the hard twist does not.
    EXPECT_TRUE(primary.getHardLimits().isKindSet(TwistAndSwingLimit::LinearKind));
    EXPECT_FALSE(primary.getHardLimits().isKindSet(TwistAndSwingLimit::TwistKind));

    PrimaryTwistAndSwingConstraint exact;
    load(exact, "TwistAndSwingConstraint", testsupport::readTestDataFile("soft_limits_companions.xml"));
    EXPECT_EQ(0.5f, exact.getSoftLimits().getSize(TwistAndSwingLimit::Twist)) << "the companion wins";
    EXPECT_EQ(0.25f, exact.getSoftLimits().getSize(TwistAndSwingLimit::Swing1));
    EXPECT_EQ(2.0f, exact.getSoftLimits().getSize(TwistAndSwingLimit::Radius));
    EXPECT_EQ(0.0f, exact.getHardLimits().getTwistStiffness()) << "a missing HardLimits reads as zeros";
    // Loading fills the display shape together with the size, unlike setSize, so a loaded frame is
    // drawn with the limits from its file.
    EXPECT_EQ(0.25f, exact.getSoftLimits().getDisplayShapeParam(TwistAndSwingLimit::Swing1));
}

} // namespace
