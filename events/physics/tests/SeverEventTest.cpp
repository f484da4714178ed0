/*
 * Tests sever events from creation through simulation to the scene file. The fixture builds one
 * character whose joints and effectors write to a shared runtime log and whose drawn parts keep
 * flags per frame. An event made on it resolves its body names to joints when it is incarnated,
 * then runs its strategy when update reaches the start frame. The tests read the log, the joint's
 * severed state and the drawn flags to see what the strategy did. The remaining tests cover the
 * strategy factory, default objects, the script property and the XML layouts.
 */
#include "base/core/persist/FileProject.h"
#include "base/core/errors/UnregisteredTypeException.h"
#include "base/expr/values/ReflectionRegistry.h"
#include "base/expr/values/SymbolResolver.h"
#include "base/expr/values/ValuePtrType.h"
#include "control/RuntimeCharacter.h"
#include "control/tests/ControlTestSupport.h"
#include "events/TriggeredEventFactory.h"
#include "events/physics/SeverEventData.h"
#include "events/tests/EventTestSupport.h"
#include "physics/joints/tests/JointTestSupport.h"
#include "physics/joints/tests/RecordingJoints.h"
#include "scene/model/characters/CharacterData.h"
#include "scene/model/document/SceneData.h"
#include "scene/model/document/World.h"
#include "scene/model/document/tests/WorldTestSupport.h"
#include "scene/nodes/tree/FrameBufferPositions.h"
#include "scene/nodes/bodies/MetaBodyData.h"
#include "scene/nodes/renderer/RenderGlobals.h"
#include "scene/nodes/tree/tests/NodeTestSupport.h"
#include "tests/support/ThrownMessage.h"
#include "tests/support/TestDataDir.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

using jointtest::runtimeLog;
using jointtest::TestJoint;
using QXData::SeverEventData;
using Log = std::vector<std::string>;

namespace {

constexpr unsigned kSeveredBit = RenderGlobals::Severed;

// Needs a constructor without arguments because the fixture's map makes the parts on first use of
// a joint's name.
struct DrawnPart : nodetest::FakeRenderObject {
    DrawnPart() : FakeRenderObject(nullptr, nullptr) {}
};

// A character in a World: Hip > Knee > Ankle > Toe and a separate Elbow,
// each joint holding the body part named after it plus "Part". Knee is
// driven by two effectors, Ankle, Toe and Hip by one each, Elbow by none.
// Its joints are incarnated on the recording runtime kind.
class SeverEventTest : public ::testing::Test {
protected:
    // The order matters: kinds are registered first, the character gets its runtime before the
    // joints are incarnated on it, and the effectors come last because they need the runtime
    // joints.
    SeverEventTest()
    {
        eventtest::registerOnce();
        jointtest::registerOnce();
        jointtest::registerRecordingKinds();
        hero = fixture.addCharacter("Hero");
        auto runtime = std::make_unique<RuntimeCharacter>();
        RuntimeCharacter* runtimeCharacter = runtime.get();
        hero->setRuntimeCharacter(std::move(runtime));
        TestJoint* hip = addJoint("Hip", nullptr);
        addJoint("Knee", hip);
        addJoint("Ankle", joints["Knee"]);
        addJoint("Toe", joints["Ankle"]);
        TestJoint* elbow = addJoint("Elbow", nullptr);
        // Only the two root joints are incarnated by hand. The Knee, Ankle and Toe get their
        // runtime joints through the Hip.
        hip->incarnate(runtimeCharacter, position());
        elbow->incarnate(runtimeCharacter, position());
        // The Knee is listed twice to give it two effectors. The count in the key keeps the names
        // apart: Knee1, Knee2, Ankle3, Toe4, Hip5.
        for (const char* joint : {"Knee", "Knee", "Ankle", "Toe", "Hip"}) {
            auto& effector = effectors.emplace_back(
                std::make_unique<controltest::RecordingEffector>(joint, effectorJournal));
            effector->setClient(joints[joint]->getRuntimeJoint());
            runtimeCharacter->addEffector(joint + std::to_string(effectors.size()), effector.get());
        }
        // Drops what the setup itself logged, so that a test sees just its own calls.
        runtimeLog().clear();
    }
    ~SeverEventTest() override
    {
        // The bodies hold bare addresses of parts that live in the fixture's map, so they let go
        // of them before the members are destroyed.
        for (auto& [name, body] : bodies)
            body->releaseRenderObject();
    }

    // The character takes ownership of the body and the joint, and the maps keep plain pointers to
    // them for the tests. A null parent makes the joint a root.
    TestJoint* addJoint(const std::string& name, TestJoint* parent)
    {
        auto body = std::make_unique<QXData::MetaBodyData>();
        body->setName(name + "Part");
        QXData::MetaBodyData* part = body.get();
        hero->addMetaBody(name + "Part", std::move(body));
        // A std::map does not move its values when it grows, so this address stays good as more
        // joints are added.
        part->setRenderObject(&drawn[name]);
        bodies[name] = part;
        auto joint = std::make_unique<TestJoint>();
        joint->setName(name);
        TestJoint* added = joint.get();
        hero->addRelationship(std::move(joint));
        if (parent)
            parent->addChildJoint(added);
        added->setMetaBody1(part);
        part->setOwnerJoint(added);
        joints[name] = added;
        return added;
    }

    FrameBufferIterator* position() { return FrameBufferPositions::getCurrent(); }
    // Reads the flags of the current frame only. A frame without an entry counts as 0.
    unsigned bufferedFlags(const std::string& joint) { return drawn[joint].bufferedFlags[position()->getFrameNumber()]; }

    // The event starts at frame 5, which is why the tests call update(5) to make it act and
    // update(4) to show that it waits.
    std::unique_ptr<SeverEventData> makeEvent(const std::string& strategy, std::vector<std::string> objects)
    {
        auto event = std::make_unique<SeverEventData>("Cut", strategy, 5, 0);
        event->setObjectNames(objects);
        return event;
    }

    // The drawn parts and the effectors are declared ahead of the world fixture because members
    // are destroyed in reverse order, so they outlive the character that refers to them.
    std::map<std::string, DrawnPart> drawn;
    controltest::Journal effectorJournal;
    std::vector<std::unique_ptr<controltest::RecordingEffector>> effectors;
    worldtest::WorldFixture fixture;
    QXData::CharacterData* hero = nullptr;
    std::map<std::string, TestJoint*> joints;
    std::map<std::string, QXData::MetaBodyData*> bodies;
};

TEST_F(SeverEventTest, EachStrategySwitchesItsJointsAndEffectors)
{
    // What one strategy must leave behind when it is applied to the Knee: the runtime calls in
    // order, the joint's severed state and the Knee's drawn bit.
    struct Case {
        const char* strategy;
        Log runtimeCalls;
        bool severed;
        unsigned kneeBit;
    };
    // Effectors switch their joint's runtime joint; the Knee has two.
    const std::vector<Case> cases = {
        {"Sever", {"Knee disable"}, true, kSeveredBit},
        {"ReAttach", {"Knee enable", "Knee enable", "Knee enable"}, false, 0},
        {"Disable", {"Knee disable", "Knee disable"}, false, kSeveredBit},
        {"Enable", {"Knee enable", "Knee enable"}, false, kSeveredBit},
        {"SeverSwitchOffChildren", {"Knee disable", "Toe disable", "Ankle disable"}, true, kSeveredBit},
        {"DisableChildren", {"Toe disable", "Ankle disable"}, false, kSeveredBit},
        {"EnableChildren", {"Toe enable", "Ankle enable"}, false, kSeveredBit},
    };
    // Incarnating an event looks up its bare object names through the current resolver, so this
    // one must stay in scope for the whole test.
    SymbolResolver resolver(hero);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.strategy);
        // The cases share one character. Without this reset the Knee cut by "Sever" would still
        // count as severed in the cases after it.
        joints["Knee"]->setSevered(false);
        // The bit starts as the opposite of the expected one, so a strategy that leaves it alone
        // fails the case.
        drawn["Knee"].bufferedFlags.clear();
        // ReAttach clears the mark a cut left.
        drawn["Knee"].bufferedFlags[position()->getFrameNumber()] = c.kneeBit ? 0 : kSeveredBit;
        runtimeLog().clear();
        std::unique_ptr<SeverEventData> event = makeEvent(c.strategy, {"KneePart"});
        event->incarnate();
        ASSERT_NE(nullptr, event->getStrategy());
        EXPECT_EQ(std::vector<QXData::RelationshipData*>{joints["Knee"]}, event->getStrategy()->getJoints());
        // One frame before the start the strategy exists but must not have run.
        event->update(4);
        EXPECT_TRUE(runtimeLog().empty());
        event->update(5);
        EXPECT_EQ(c.runtimeCalls, runtimeLog());
        // "Disable" logs two calls, one for each effector of the Knee, and leaves the joint whole
        // although its part is marked. Just the two strategies that cut set the severed state.
        EXPECT_EQ(c.severed, joints["Knee"]->isSevered());
        EXPECT_EQ(c.kneeBit, bufferedFlags("Knee"));
        // The mark belongs to the named joint alone, even when the strategy switches the joints
        // below it.
        EXPECT_EQ(0u, bufferedFlags("Ankle"));
        event->stopSimulation();
        EXPECT_EQ(nullptr, event->getStrategy());
    }
}

TEST_F(SeverEventTest, TheStrategyRunsEachTimeTheStartFrameComesAndNeverWhenDisabled)
{
    SymbolResolver resolver(hero);
    // "Knee" names a joint rather than a body and "Nowhere" names nothing. Both are passed over
    // without an error.
    std::unique_ptr<SeverEventData> event = makeEvent("Disable", {"AnklePart", "ElbowPart", "Knee", "Nowhere"});
    event->incarnate();
    // Only body parts count, each for its own joint.
    EXPECT_EQ((std::vector<QXData::RelationshipData*>{joints["Ankle"], joints["Elbow"]}),
              event->getStrategy()->getJoints());
    // Two updates at frame 5 run the strategy twice. The Ankle's single effector logs one line
    // each time, while the Elbow has no effector and shows up only through its mark.
    event->update(5);
    event->update(5);
    EXPECT_EQ((Log{"Ankle disable", "Ankle disable"}), runtimeLog());
    EXPECT_EQ(kSeveredBit, bufferedFlags("Elbow"));

    runtimeLog().clear();
    // The event is still incarnated here, so it is update itself that checks the enabled state.
    event->setEnabled(false);
    event->update(5);
    EXPECT_TRUE(runtimeLog().empty());

    // A leaf switches no effector below it but is still marked.
    std::unique_ptr<SeverEventData> leaf = makeEvent("DisableChildren", {"ToePart"});
    leaf->incarnate();
    leaf->update(5);
    EXPECT_TRUE(runtimeLog().empty());
    EXPECT_EQ(kSeveredBit, bufferedFlags("Toe"));
}

TEST_F(SeverEventTest, AnUnknownStrategyIsRefusedAndTheOldOneStays)
{
    SymbolResolver resolver(hero);
    std::unique_ptr<SeverEventData> event = makeEvent("Sever", {"KneePart"});
    event->incarnate();
    // Kept to compare the pointer later: a refused name must leave this very object in place,
    // neither emptied nor replaced.
    SeverEvent* kept = event->getStrategy();
    for (const char* name : {"Bogus", ""}) {
        SCOPED_TRACE(name);
        event->setSeverEventType(name);
        EXPECT_EQ("Unregistered instance: " + std::string(name) + " of class SeverEvent",
                  testsupport::messageOf<UnregisteredTypeException>([&] { event->incarnate(); }));
        EXPECT_EQ(kept, event->getStrategy());
    }
}

TEST_F(SeverEventTest, TheStrategyFactoryCopiesOnlyItsOwnClass)
{
    ClassFactory<SeverEvent>& factory = ClassFactory<SeverEvent>::getInstance();
    EXPECT_EQ((std::vector<std::string>{"Disable", "DisableChildren", "Enable", "EnableChildren", "ReAttach", "Sever",
                                        "SeverSwitchOffChildren"}),
              factory.getKeys());
    // The second argument is a source to copy from, and null asks for a new strategy.
    std::unique_ptr<SeverEvent> sever = factory.create("Sever", nullptr, true);
    sever->getJoints().push_back(joints["Hip"]);
    // Copying carries the joint list over, but the source must be of the class the key stands for,
    // so "Enable" refuses a "Sever" source below.
    std::unique_ptr<SeverEvent> copy = factory.create("Sever", sever.get(), true);
    EXPECT_EQ(std::vector<QXData::RelationshipData*>{joints["Hip"]}, copy->getJoints());
    EXPECT_EQ("Incorrect source type for cloning SeverEvent",
              testsupport::messageOf<QXException>([&] { factory.create("Enable", sever.get(), true); }));
    // With false as the last argument an unregistered key gives null instead of an exception.
    EXPECT_EQ(nullptr, factory.create("Cut", nullptr, false));
}

TEST_F(SeverEventTest, NewEventsNameTheFirstJointsBody)
{
    // The factory is asked for frames 3 to 40, but a sever event lasts one frame, so its end
    // becomes 3 + 1 = 4.
    std::unique_ptr<QXData::TriggeredEventData> made = QXData::TriggeredEventFactory::createTriggeredEvent(
        "Made", QXData::TriggeredEventInterface::SEVER, 3, 40, 7);
    auto* sever = dynamic_cast<SeverEventData*>(made.get());
    ASSERT_NE(nullptr, sever);
    EXPECT_EQ("Sever", sever->getSeverEventType());
    EXPECT_EQ(4, sever->getEndFrameNumber());
    EXPECT_EQ(7, sever->getPriority());
    // Without a character the World's default body counts: the first
    // character's body below its root, and this one has no root.
    EXPECT_TRUE(sever->getObjectNames().empty());

    // With a character: its first joint (by name) gives the body.
    sever->setCharacter(hero);
    sever->chooseDefaultObjects();
    // By name the order is Ankle, Elbow, Hip, Knee, Toe, so the Ankle's body is chosen although
    // the Hip was added first.
    EXPECT_EQ(std::vector<std::string>{bodies["Ankle"]->getFullName()}, sever->getObjectNames());
}

TEST_F(SeverEventTest, TheScriptPropertySeverTypeReadsAndWrites)
{
    std::unique_ptr<SeverEventData> event = makeEvent("Sever", {});
    ExprParser::ValuePtr type;
    ReflectionRegistry::getInstance().getSymbol(type, event.get(), "severType", nullptr);
    ASSERT_EQ(15, type.getType()->getKind());
    // Assigning through the value's own type must reach the event itself, not just the value held
    // here.
    type.getType()->assign(type, ExprParser::ValuePtr("ReAttach"));
    EXPECT_EQ("ReAttach", event->getSeverEventType());
}

// This text is compared whole with the saved text, so attribute order, tabs and line breaks all
// count.
const std::string kSeverElement =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<SeverEvent name=\"Cut\" visible=\"true\" addToFrameBuffer=\"false\" startFrameNumber=\"5\" "
    "endFrameNumber=\"6\" priority=\"0\" enabled=\"true\" character=\"Hero\" severEventType=\"DisableChildren\">\n"
    "\t<Objects>\n\t\t<Object>KneePart</Object>\n\t</Objects>\n</SeverEvent>";

TEST_F(SeverEventTest, ElementsRoundTripAndOlderLayoutsRead)
{
    SeverEventData event("");
    event.loadFromString(kSeverElement);
    EXPECT_EQ("DisableChildren", event.getSeverEventType());
    std::string text;
    event.saveToString(text, false);
    EXPECT_EQ(kSeverElement, text);

    characterfile::FileJointCreator fileJoints;
    FileProject project;
    project.loadFromString("<Project><ProjectFiles><File type=\"Background\" name=\"background\" path=\"" +
                           std::string(KESTROVA_TEST_DATA_DIR) + "/background.kpc\"/></ProjectFiles></Project>");
    // The older layout lists bodies under MetaBodies and has a frameNumber beside
    // startFrameNumber. The start is taken from frameNumber, so it reads as 9 and not 2.
    const std::string older = "<SeverEvent name=\"Sever\" severEventType=\"Enable\" frameNumber=\"9\" "
                              "startFrameNumber=\"2\" endFrameNumber=\"12\">"
                              "<MetaBodies><MetaBody>Thigh</MetaBody><MetaBody>Shin</MetaBody></MetaBodies>"
                              "</SeverEvent>";
    struct Case {
        int release;
        const char* strategy;
    };
    // A scene of release 4 reads the event as "Sever" whatever its attribute says, while release 5
    // takes the "Enable" written there.
    for (const Case c : {Case{4, "Sever"}, Case{5, "Enable"}}) {
        SCOPED_TRACE(c.release);
        QXData::SceneData scene;
        // The event's own text carries no release, so a scene with the wanted release is loaded
        // first and must stay alive while the event loads.
        scene.loadFromString(("<Scene releaseVersion=\"" + std::to_string(c.release) + "\"/>").c_str());
        SeverEventData loaded("");
        loaded.loadFromString(older);
        EXPECT_EQ(c.strategy, loaded.getSeverEventType());
        EXPECT_EQ(9, loaded.getStartFrameNumber());
        EXPECT_EQ(12, loaded.getEndFrameNumber());
        EXPECT_EQ((std::vector<std::string>{"Thigh", "Shin"}), loaded.getObjectNames());
    }
}

} // namespace
