/*
 * Checks how event kinds are described and how events are made from them. A table looked up by
 * code gives each kind its names, frame form and default priority. TriggeredEventFactory makes an
 * event from a code, directly or on behalf of a scene, while ClassFactory makes or clones one by
 * class name. Registrations are shared by the whole process and refuse duplicates, so the fixture
 * adds its classes only once, however many tests run.
 */
#include "base/core/containers/ClassFactory.h"
#include "base/core/errors/DuplicateNameException.h"
#include "base/core/errors/QXException.h"
#include "base/core/errors/UnregisteredTypeException.h"
#include "base/expr/values/SymbolSource.h"
#include "events/EventKind.h"
#include "events/TriggeredEventFactory.h"
#include "events/tests/EventTestSupport.h"
#include "scene/model/document/SceneData.h"
#include "scene/model/services/TriggeredEventCreator.h"
#include "tests/support/ThrownMessage.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

using eventtest::TestEvent;
using QXData::EventKind;
using QXData::TriggeredEventFactory;
using Kind = QXData::TriggeredEventInterface::Kind;
using testsupport::messageOf;

namespace {

// A test kind of a range code made through the factory; the force, sever
// and incarnation events are the real kinds.
template <int K>
std::unique_ptr<QXData::TriggeredEventData> makeTestEvent(const std::string& name, int start, int end, int priority)
{
    // The code is a template argument because a creator receives only a name, frames and a
    // priority. Each code thus gets a plain function of its own, whose address can be registered.
    return std::make_unique<TestEvent>(name, K, start, end, priority);
}

// A second class of the SymbolSource family, for the cloning error.
class OtherTestEvent : public TestEvent {
public:
    // Declaring the copy constructor removes the implicit default one, so both are written out.
    OtherTestEvent() = default;
    OtherTestEvent(const OtherTestEvent&) = default;
};

void registerTestKindsOnce()
{
    // Registering a class a second time throws DuplicateNameException, and SetUp runs before each
    // test, so the flag has to outlive the single call.
    static std::once_flag once;
    eventtest::registerOnce();
    std::call_once(once, [] {
        ClassFactory<SymbolSource>::getInstance().registerClass<TestEvent>(std::string(), false);
        ClassFactory<SymbolSource>::getInstance().registerClass<OtherTestEvent>(std::string(), false);
    });
}

class EventKindsTest : public ::testing::Test {
protected:
    void SetUp() override { registerTestKindsOnce(); }
};

TEST_F(EventKindsTest, TheKindTable)
{
    struct Row {
        int code;
        const char* element;
        EventKind::Frames frames;
        int priority;
        const char* schema;
        const char* display;
        const char* key;
    };
    using F = EventKind::Frames;
    // The names of one code are independent of each other. Code 4 has the element
    // TertiaryBehaviour, the schema MetaBodyConstraint and the display name "Constraint Event", so
    // none can be derived from another.
    const Row rows[] = {
        {0, "IncarnationEvent", F::One, 0, "IncarnationEvent", "Simulation Event", "Simulation"},
        {2, "SecondaryBehaviour", F::Range, 1, "Behaviour", "Behaviour Event", "Behaviour"},
        {3, "ForceEvent", F::One, 0, "ForceEvent", "Force Event", "Force"},
        {4, "TertiaryBehaviour", F::Range, 3, "MetaBodyConstraint", "Constraint Event", "Constraint"},
        {5, "SeverEvent", F::One, 0, "SeverEvent", "Sever Event", "Sever"},
        {6, "DesiredPoseEvent", F::Range, 2, "DesiredPoseEvent", "Active Pose Event", "ActivePose"},
        {7, "RigEvent", F::Range, 4, "RigEvent", "Motion Transfer Event", "MotionTransfer"},
        {8, "AnimationEvent", F::Range, EventKind::kKeepsPriority, "AnimationEvent", "Animation Event", "Animation"},
        {9, "TransitionEvent", F::Range, 0, "TransitionEvent", "Transition Event", "Transition"},
    };
    for (const Row& r : rows) {
        const EventKind* kind = EventKind::find(r.code);
        // Stops the test before a null pointer would be followed in the next checks.
        ASSERT_NE(nullptr, kind) << r.code;
        EXPECT_EQ(r.element, kind->xmlElement) << r.code;
        EXPECT_EQ(r.frames == F::One, kind->frames == F::One) << r.code;
        EXPECT_EQ(r.priority, kind->defaultPriority) << r.code;
        EXPECT_EQ(r.schema, kind->schemaSymbol) << r.code;
        EXPECT_EQ(r.display, EventKind::displayName(r.code)) << r.code;
        EXPECT_EQ(r.key, EventKind::kindKey(r.code)) << r.code;
        // A kind with one frame uses the same symbol for start and end; a range has a symbol for
        // each.
        EXPECT_EQ(r.frames == F::One ? "frameNumber" : "startFrameNumber", kind->startFrameSymbol()) << r.code;
        EXPECT_EQ(r.frames == F::One ? "frameNumber" : "endFrameNumber", kind->endFrameSymbol()) << r.code;
    }
    // Code 1 has names but no class; code 10 is the empty last entry.
    EXPECT_EQ(nullptr, EventKind::find(1));
    EXPECT_EQ("Behaviour Event", EventKind::displayName(1));
    EXPECT_EQ("Behaviour", EventKind::kindKey(1));
    EXPECT_EQ(nullptr, EventKind::find(10));
    EXPECT_EQ("", EventKind::displayName(10));
    EXPECT_EQ("", EventKind::kindKey(10));
    EXPECT_EQ("", EventKind::kindKey(11));
    EXPECT_EQ("", EventKind::kindKey(-1));
}

TEST_F(EventKindsTest, CreateTriggeredEventForEveryCode)
{
    struct Case {
        int code;
        bool made;
        // A one-frame kind ignores the end it is asked for and ends one frame after its start: for
        // 40 to 99, codes 0, 3 and 5 give 40 to 41.
        int start;
        int end;
        // Code 0 answers 0 although 5 was asked for. The other codes that are made keep the 5, so
        // the table's default priority, such as 4 for code 7, does not replace a given one.
        int priority;
    };
    // Asked for start 40, end 99, priority 5; codes without a registered
    // kind give null like codes without a class. Code 8, the animation
    // event, answers its motion's range: it has no channels yet.
    const Case cases[] = {
        {-1, false, 0, 0, 0}, {0, true, 40, 41, 0},  {1, false, 0, 0, 0},   {2, false, 0, 0, 0},
        {3, true, 40, 41, 5}, {4, true, 40, 99, 5},  {5, true, 40, 41, 5},   {6, true, 40, 99, 5},
        {7, true, 40, 99, 5},  {8, true, 41, 41, 5},   {9, true, 40, 99, 5},  {10, false, 0, 0, 0},
        {11, false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        std::unique_ptr<QXData::TriggeredEventData> event =
            TriggeredEventFactory::createTriggeredEvent("Made", c.code, 40, 99, 5);
        // Whether an event is made is compared first, so the codes that rightly give null can be
        // skipped below.
        ASSERT_EQ(c.made, event != nullptr) << c.code;
        if (!event)
            continue;
        EXPECT_EQ(c.code, event->getEventType());
        EXPECT_EQ("Made", event->getName());
        EXPECT_EQ(c.start, event->getStartFrameNumber()) << c.code;
        EXPECT_EQ(c.end, event->getEndFrameNumber()) << c.code;
        EXPECT_EQ(c.priority, event->getPriority()) << c.code;
        EXPECT_EQ(nullptr, event->getCharacter());
    }
}

TEST_F(EventKindsTest, TheSceneCreatesEventsThroughTheFactory)
{
    // Connects the factory to scenes, so it must come before the first createEvent.
    QXData::TriggeredEventFactory::install();
    QXData::SceneData scene;
    std::unique_ptr<QXData::TriggeredEventInterface> made = scene.createEvent(Kind::FORCE, 7, 30, 2, nullptr);
    ASSERT_NE(nullptr, made);
    // The scene makes up the name from the kind's key, "Force", and a number.
    EXPECT_EQ("Force01", made->getEventName());
    // One frame again: the start 7 gives the end 8, and the 30 is ignored.
    EXPECT_EQ(8, made->getEndFrameNumber());
    EXPECT_TRUE(scene.createEvent(1, 7, 30, 2, nullptr) == nullptr);
    // The scene takes over the event, and the local pointer is empty afterwards.
    scene.addEvent(std::move(made));
}

TEST_F(EventKindsTest, KindCreatorsAreRegisteredOncePerClassCode)
{
    // The fixture's registration has already given this code a creator, so a second one is refused
    // and cannot replace the first.
    EXPECT_THROW(TriggeredEventFactory::registerKindCreator(Kind::FORCE, &makeTestEvent<Kind::FORCE>),
                 DuplicateNameException);
    // Only the code matters here: the creator is valid, but these codes have no kind it could be
    // registered for.
    for (int code : {-1, 1, 10})
        EXPECT_THROW(TriggeredEventFactory::registerKindCreator(code, &makeTestEvent<Kind::FORCE>), QXException)
            << code;
}

TEST_F(EventKindsTest, SymbolSourceFactoryClonesOnlyItsOwnClass)
{
    ClassFactory<SymbolSource>& factory = ClassFactory<SymbolSource>::getInstance();
    std::unique_ptr<SymbolSource> fresh = factory.create("TestEvent", nullptr, true);
    ASSERT_NE(nullptr, dynamic_cast<TestEvent*>(fresh.get()));
    EXPECT_EQ("", fresh->getName());

    // The end frame 6 is checked in the copy below, which shows that cloning carries over the
    // source's state and not just its class.
    TestEvent source("Pose", Kind::DESIRED_POSE, 2, 6, 1);
    std::unique_ptr<SymbolSource> copy = factory.create("TestEvent", &source, true);
    auto* copied = dynamic_cast<TestEvent*>(copy.get());
    ASSERT_NE(nullptr, copied);
    EXPECT_EQ(6, copied->getEndFrameNumber());

    // A TestEvent is no OtherTestEvent.
    EXPECT_EQ("Incorrect source type for cloning SymbolSource",
              messageOf<QXException>([&] { factory.create("OtherTestEvent", &source, true); }));
    EXPECT_EQ("Unregistered instance: Foo of class SymbolSource",
              messageOf<UnregisteredTypeException>([&] { factory.create("Foo", nullptr, true); }));
    EXPECT_EQ("Creator with the name 'TestEvent' already exists.",
              messageOf<DuplicateNameException>([&] { factory.registerClass<TestEvent>(std::string(), false); }));
}

} // namespace
