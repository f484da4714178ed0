/*
 * Runs force events against a World whose bodies log the velocity changes they receive, so that a
 * push can be compared as numbers. The fixture adds bodies of chosen mass and place, makes one
 * event drawn by an arrow, and reads the pushes back from the log. A run goes incarnate(),
 * update() frame by frame, then stopSimulation(), with a SymbolResolver for the character alive
 * meanwhile. The other tests edit the arrow through tool hooks and properties, take the bodies
 * from a selection, or save and reload the event.
 */
#include "base/core/xml/XMLNames.h"
#include "base/expr/values/PropertyIterator.h"
#include "base/expr/values/SymbolResolver.h"
#include "base/expr/values/ValuePtrType.h"
#include "events/TriggeredEventFactory.h"
#include "events/physics/ForceEventData.h"
#include "events/tests/EventTestSupport.h"
#include "scene/model/characters/CharacterData.h"
#include "scene/model/document/World.h"
#include "scene/model/document/tests/WorldTestSupport.h"
#include "scene/nodes/tree/FrameBufferPositions.h"
#include "scene/nodes/tree/Geometry.h"
#include "scene/nodes/bodies/InertialBodyData.h"
#include "scene/nodes/bodies/MetaBodyData.h"
#include "scene/nodes/tree/SelectionEventSource.h"
#include "scene/nodes/tree/tests/NodeTestSupport.h"
#include "scene/nodes/bodies/tests/RecordingRuntimeBody.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using QXData::ForceEventData;
using QX::Vector3;

namespace {

// Set on the arrow while the event waits to fire; a run clears it at the start frame and sets it
// again three frames later.
constexpr unsigned kWaitingBit = ForceEventData::kWaitingDrawFlag;
// Expected on a pushed body's render object, in the flags buffered for the current frame.
constexpr unsigned kPushedBit = RenderGlobals::Driven;

void expectNear(const Vector3& expected, const Vector3& actual, const std::string& what)
{
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(expected[i], actual[i], 1e-4f) << what << " component " << i;
}

// The translation sits in the fourth row of the matrix, where addBody() writes it too.
Vector3 translationOf(const QX::Matrix4& m)
{
    return Vector3(m(3, 0), m(3, 1), m(3, 2));
}

// The map of drawn objects creates its entries by name, which needs a default constructor.
struct DrawnObject : nodetest::FakeRenderObject {
    DrawnObject() : FakeRenderObject(nullptr, nullptr) {}
};

// A character in a World whose body parts have recording runtime bodies.
class ForceEventTest : public ::testing::Test {
protected:
    ForceEventTest()
    {
        eventtest::registerOnce();
        hero = fixture.addCharacter("Hero");
    }
    ~ForceEventTest() override
    {
        // The render objects are members of this fixture, so the nodes let go of them before any
        // member is destroyed.
        for (auto& [name, body] : bodies)
            body->releaseRenderObject();
        // Some tests build their events locally and never call makeEvent(), which leaves this
        // pointer null.
        if (event)
            event->releaseRenderObject();
    }

    QXData::MetaBodyData* addBody(const std::string& name, float mass, const Vector3& at)
    {
        auto body = std::make_unique<QXData::MetaBodyData>();
        body->setName(name);
        auto inertial = std::make_unique<QXData::InertialBodyData>();
        inertial->getGeometry() = Geometry(Geometry::Sphere, Vector3(0.1f, 0.0f, 0.0f));
        // The reference stays good after the move below, since the body then owns the same heap
        // object.
        QXData::InertialBodyData& made = *inertial;
        body->setInertialBody(std::move(inertial));
        // Solves the density from the wanted mass: with a volume of 0.004 and a mass of 2 it is 2
        // / 4 = 0.5. The volume is the body's, so the inertial body has to be attached first.
        made.setDensity(mass / (body->getVolume() * 1000.0f));
        QX::Matrix4& m = body->getLocalTMRef();
        // The place is written before incarnate(), so the runtime body is made from a transform
        // that already holds it.
        for (int c = 0; c < 3; ++c)
            m(3, c) = at[c];
        // Taken before the move, because the character owns the body from then on.
        QXData::MetaBodyData* added = body.get();
        hero->addMetaBody(name, std::move(body));
        added->incarnate(FrameBufferPositions::getCurrent());
        // A std::map never moves its entries, so this address stays valid as more bodies are
        // added.
        added->setRenderObject(&drawn[name]);
        bodies[name] = added;
        return added;
    }

    ForceEventData& makeEvent(std::vector<std::string> objects)
    {
        // The start frame is 5, which is why the tests step to 4 and then 5. A second call
        // replaces the event of an earlier case, and the new one gets the same arrow.
        event = std::make_unique<ForceEventData>("Push", 5, 0);
        event->setObjectNames(objects);
        event->setRenderObject(&arrow);
        return *event;
    }

    // The velocity changes the bodies received, in order.
    std::vector<Vector3> pushes()
    {
        std::vector<Vector3> pushes;
        const std::string prefix = "applyImpulseViaVelocity ";
        for (const std::string& entry : creator.log) {
            // Searching backwards from position 0 can match only at the start of the entry, so
            // this is a prefix test that skips the other logged calls.
            if (entry.rfind(prefix, 0) != 0)
                continue;
            // An entry "applyImpulseViaVelocity 0 0 -14.4" becomes the vector (0, 0, -14.4).
            std::istringstream in(entry.substr(prefix.size()));
            Vector3 v;
            in >> v[0] >> v[1] >> v[2];
            pushes.push_back(v);
        }
        return pushes;
    }

    int frame() { return FrameBufferPositions::getCurrent()->getFrameNumber(); }

    // The render objects and the creator are declared before the World and the event, so they are
    // destroyed after the nodes that point at them.
    std::map<std::string, DrawnObject> drawn;
    DrawnObject arrow;
    nodetest::RecordingBodyCreator creator;
    worldtest::WorldFixture fixture;
    QXData::CharacterData* hero = nullptr;
    // Borrowed pointers for the destructor; the character owns the bodies.
    std::map<std::string, QXData::MetaBodyData*> bodies;
    std::unique_ptr<ForceEventData> event;
};

TEST_F(ForceEventTest, ANewEventPushesTwelveAlongMinusZ)
{
    ForceEventData made("Push", 10, 2);
    EXPECT_EQ(10, made.getStartFrameNumber());
    EXPECT_EQ(11, made.getEndFrameNumber());
    EXPECT_EQ(2, made.getPriority());
    expectNear(Vector3(0, 0, -12), made.getForce(), "force");
    EXPECT_FLOAT_EQ(12.0f, made.getForceMagnitude());
    EXPECT_FLOAT_EQ(0.2f, made.getRelativeAcceleration());

    // The end frame 99 is ignored: the event ends at 41, one after its start. The priority 5 is
    // kept.
    std::unique_ptr<QXData::TriggeredEventData> fromFactory =
        QXData::TriggeredEventFactory::createTriggeredEvent("Made", QXData::TriggeredEventInterface::FORCE, 40, 99, 5);
    ASSERT_NE(nullptr, dynamic_cast<ForceEventData*>(fromFactory.get()));
    EXPECT_EQ(41, fromFactory->getEndFrameNumber());
    EXPECT_EQ(5, fromFactory->getPriority());

    // Moving the frame earlier keeps the old end.
    made.setFrameNumber(3);
    EXPECT_EQ(3, made.getStartFrameNumber());
    EXPECT_EQ(11, made.getEndFrameNumber());
    ExprParser::ValuePtr frameNumber = made.getPropertyValue(XMLNames::getToken("frameNumber"));
    // Frame 20 lies past the old end 11, so here the end moves along to 21.
    frameNumber.getType()->assign(frameNumber, ExprParser::ValuePtr(20.0f));
    EXPECT_EQ(20, made.getStartFrameNumber());
    EXPECT_EQ(21, made.getEndFrameNumber());
}

// The expected push is the force times (1 + relative acceleration * distance), where the distance
// is measured from the line that runs through the centre of mass along the force. Mass matters
// through the centre alone, as the pushes are velocity changes.
TEST_F(ForceEventTest, ThePushDependsOnMassesAndPositions)
{
    struct Body {
        const char* name;
        float mass;
        Vector3 at;
        // The expected velocity change of this body.
        Vector3 push;
    };
    struct Case {
        const char* what;
        Vector3 force;
        float relativeAcceleration;
        std::vector<Body> bodies;
        // Where the arrow must stand after firing: the centre of mass.
        Vector3 centre;
    };
    // In the second case the centre lies at (3 * 0 + 1 * 4) / 4 = 1. A is 1 away and gets 12 * (1
    // + 0.2 * 1) = 14.4; B is 3 away and gets 12 * (1 + 0.2 * 3) = 19.2. Bodies on the force's
    // line have distance 0 and get plain 12. With -10 the factor would be 1 - 10 = -9, and the
    // push is held at zero instead of turning round.
    const std::vector<Case> cases = {
        {"two equal masses",
         {0, 0, -12},
         0.2f,
         {{"A", 1, {0, 0, 0}, {0, 0, -14.4f}}, {"B", 1, {2, 0, 0}, {0, 0, -14.4f}}},
         {1, 0, 0}},
        {"the heavier body draws the centre",
         {0, 0, -12},
         0.2f,
         {{"A", 3, {0, 0, 0}, {0, 0, -14.4f}}, {"B", 1, {4, 0, 0}, {0, 0, -19.2f}}},
         {1, 0, 0}},
        {"a body at the centre takes the force itself", {0, 0, -12}, 0.2f, {{"A", 2, {5, 1, 0}, {0, 0, -12}}}, {5, 1, 0}},
        {"bodies on the force's line",
         {0, 0, -12},
         0.2f,
         {{"A", 1, {0, 0, 0}, {0, 0, -12}}, {"B", 1, {0, 0, 2}, {0, 0, -12}}},
         {0, 0, 1}},
        {"a zero force", {0, 0, 0}, 0.2f, {{"A", 1, {0, 0, 0}, {0, 0, 0}}, {"B", 1, {2, 0, 0}, {0, 0, 0}}}, {1, 0, 0}},
        {"a negative push becomes none",
         {0, 0, -12},
         -10.0f,
         {{"A", 1, {0, 0, 0}, {0, 0, 0}}, {"B", 1, {2, 0, 0}, {0, 0, 0}}},
         {1, 0, 0}},
        {"no bodies", {0, 0, -12}, 0.2f, {}, {0, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> names;
        for (const Body& b : c.bodies) {
            // The case's text makes the names unique, since the bodies of earlier cases stay in
            // the same character.
            addBody(c.what + std::string(b.name), b.mass, b.at);
            names.push_back(c.what + std::string(b.name));
        }
        SymbolResolver resolver(hero);
        ForceEventData& push = makeEvent(names);
        push.setForce(c.force);
        push.setRelativeAcceleration(c.relativeAcceleration);
        // An arrow somewhere else: the push moves it to the centre.
        push.moveBy(Vector3(9, 9, 9));
        push.incarnate();
        EXPECT_EQ(kWaitingBit, arrow.flags & kWaitingBit);
        // Drops whatever incarnate() logged, so that the pushes counted below come from update().
        creator.log.clear();
        // Frame 4 comes before the start frame 5 and must push nothing.
        push.update(4);
        EXPECT_TRUE(pushes().empty());
        push.update(5);
        // Holds for the case without bodies too: the event counts as fired although nothing was
        // pushed.
        EXPECT_TRUE(push.hasFired());
        EXPECT_EQ(0u, arrow.flags & kWaitingBit);
        const std::vector<Vector3> pushed = pushes();
        // An assertion that ends the test, because the loop below uses one index for both lists.
        ASSERT_EQ(c.bodies.size(), pushed.size());
        for (size_t i = 0; i < pushed.size(); ++i) {
            expectNear(c.bodies[i].push, pushed[i], c.bodies[i].name);
            // The bit is looked up under the World's current frame, which is not the number passed
            // to update().
            EXPECT_EQ(kPushedBit, drawn[names[i]].bufferedFlags[frame()] & kPushedBit);
        }
        // Without bodies the centre is the origin, and the arrow still leaves (9, 9, 9) for it.
        expectNear(c.centre, translationOf(push.getCurrentTMRef()), "arrow");
        // Once per run; shown again three frames later.
        creator.log.clear();
        push.update(5);
        EXPECT_TRUE(pushes().empty());
        push.update(8);
        EXPECT_EQ(kWaitingBit, arrow.flags & kWaitingBit);
        push.stopSimulation();
        // The applier exists for one run, so stopping must drop it.
        EXPECT_EQ(nullptr, push.getApplier());
    }
}

TEST_F(ForceEventTest, ADisabledEventOrOneWithoutARunDoesNothing)
{
    addBody("A", 1, Vector3(0, 0, 0));
    SymbolResolver resolver(hero);
    ForceEventData& push = makeEvent({"A"});
    // Disabled before incarnate(), which still shows the arrow as waiting; update() must then
    // neither fire nor clear the bit.
    push.setEnabled(false);
    push.incarnate();
    creator.log.clear();
    push.update(5);
    EXPECT_FALSE(push.hasFired());
    EXPECT_TRUE(pushes().empty());
    EXPECT_EQ(kWaitingBit, arrow.flags & kWaitingBit);

    push.setEnabled(true);
    // Enabled again but stopped, so this time the missing run alone holds the event back.
    push.stopSimulation();
    push.update(5);
    EXPECT_FALSE(push.hasFired());
    EXPECT_TRUE(pushes().empty());
}

TEST_F(ForceEventTest, TheToolHooksMoveTurnAndStretchTheArrow)
{
    ForceEventData& push = makeEvent({});
    push.moveBy(Vector3(1, 2, 3));
    push.moveBy(Vector3(1, 0, 0));
    // Moves add up: (1, 2, 3) and then (1, 0, 0) give (2, 2, 3).
    expectNear(Vector3(2, 2, 3), translationOf(push.getCurrentTMRef()), "moved");

    struct Case {
        const char* what;
        float factor;
        float magnitude;
    };
    // Each case starts from magnitude 12: a factor of 10 would give 120 and is capped at 50, 2
    // gives 24, and -0.5 gives 6 because the sign is dropped.
    const std::vector<Case> cases = {
        {"stretched past the cap", 10.0f, 50.0f}, {"doubled", 2.0f, 24.0f}, {"a negative factor", -0.5f, 6.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Resets the magnitude, as the cases would otherwise build on one another.
        push.setForceMagnitude(12.0f);
        // The 7s must have no effect: the x component alone scales the force.
        push.scaleBy(Vector3(c.factor, 7, 7));
        EXPECT_NEAR(c.magnitude, push.getForceMagnitude(), 1e-4f);
        expectNear(Vector3(0, 0, -c.magnitude), push.getForce(), "direction kept");
    }

    // Size works the same way: x is spread over three components and the fourth reads back as 0.
    push.setSize(QX::Vector4(7, 1, 1, 1));
    QX::Vector4 size;
    push.getSize(size);
    EXPECT_EQ(QX::Vector4(7, 7, 7, 0), size);

    // The direction (3, 0, 0) comes out as a force of length 1, and turning leaves the translation
    // from the two moves alone.
    push.orient(Vector3(3, 0, 0), Vector3(0, 1, 0), 0.0f);
    expectNear(Vector3(1, 0, 0), push.getForce(), "aimed");
    expectNear(Vector3(2, 2, 3), translationOf(push.getCurrentTMRef()), "kept in place");
}

TEST_F(ForceEventTest, TheForceVectorIsEditedInPlace)
{
    ForceEventData& push = makeEvent({});
    PropertyIterator vector = push.getChildIterator(XMLNames::getToken("ForceVector"));
    // Assigns through the handle's own type, so the value lands in the event itself and the checks
    // below can read it from there.
    auto set = [&vector](const char* name, float value) {
        ExprParser::ValuePtr h = vector.getValue(XMLNames::getToken(name));
        h.getType()->assign(h, ExprParser::ValuePtr(value));
    };
    auto get = [&vector](const char* name) {
        ExprParser::ValuePtr h = vector.getValue(XMLNames::getToken(name));
        return h.getType()->getReal(h);
    };
    EXPECT_NEAR(12.0f, get("magnitude"), 1e-4f);
    set("theta", 90.0f);
    set("phi", 0.0f);
    set("magnitude", 5.0f);
    // The angles are in degrees: theta 90 with phi 0 lays the force along x, at the magnitude 5
    // set last.
    expectNear(Vector3(5, 0, 0), push.getForce(), "aimed along x");
    set("tx", 4.0f);
    set("tz", -1.0f);
    // "ty" was not assigned, so y keeps its 0.
    expectNear(Vector3(4, 0, -1), translationOf(push.getCurrentTMRef()), "arrow placed");
}

// A selection of the given nodes.
class Picked : public SelectionEventSource {
public:
    explicit Picked(std::vector<ObjectNode*> nodes) : m_nodes(std::move(nodes)) {}
    // Hands out the member by reference, so the selection must live as long as the returned list
    // is in use. The nodes themselves are borrowed.
    const std::vector<ObjectNode*>& getSelectedObjectNodes() override { return m_nodes; }

private:
    std::vector<ObjectNode*> m_nodes;
};

TEST_F(ForceEventTest, ASelectionNamesTheBodiesAndPlacesTheArrowAtTheirCentre)
{
    QXData::MetaBodyData* a = addBody("A", 1, Vector3(0, 0, 0));
    QXData::MetaBodyData* b = addBody("B", 3, Vector3(4, 0, 0));
    SymbolResolver resolver(hero);
    // Frames up to 7 are recorded so that flags on both sides of the event's start frame 5 can be
    // examined.
    worldtest::recordFramesUpTo(*fixture.world, 7);
    FrameBufferIterator* position = FrameBufferPositions::getCurrent();
    // Stands on an earlier frame, to show below that changing the arrow in other frames brings the
    // position back here.
    position->goToFrame(2);
    ForceEventData& push = makeEvent({});
    // Set by hand so that its clearing can be seen.
    arrow.flags = kWaitingBit;
    Picked picked({a, b});
    push.setDependentSelection(&picked);
    EXPECT_EQ((std::vector<std::string>{"A", "B"}), push.getObjectNames());
    EXPECT_EQ(2, position->getFrameNumber());
    // Frame 2 lies before the start frame 5 and has the waiting bit; frame 6 lies after it and
    // does not.
    EXPECT_EQ(kWaitingBit, arrow.bufferedFlags[2] & kWaitingBit);
    EXPECT_EQ(0u, arrow.bufferedFlags[6] & kWaitingBit);
    EXPECT_EQ(0u, arrow.flags & kWaitingBit);
    // Masses 1 at x = 0 and 3 at x = 4 put the centre at 12 / 4 = 3.
    expectNear(Vector3(3, 0, 0), translationOf(push.getLocalTMRef()), "centre");

    // An empty selection keeps the bodies.
    Picked nothing({});
    push.setDependentSelection(&nothing);
    EXPECT_EQ((std::vector<std::string>{"A", "B"}), push.getObjectNames());
}

// Compared as whole text after a load and a save, so the order of attributes, the tabs and the
// line breaks all belong to the expectation.
const std::string kForceElement =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<ForceEvent name=\"Push\" visible=\"true\" addToFrameBuffer=\"false\" startFrameNumber=\"5\" "
    "endFrameNumber=\"6\" priority=\"0\" enabled=\"true\" character=\"Hero\" brelativeAcceleration=\"3e99999a\" "
    "relativeAcceleration=\"0.3\">\n"
    "\t<Objects>\n\t\t<Object>A</Object>\n\t</Objects>\n</ForceEvent>";

TEST_F(ForceEventTest, ElementsRoundTripAndTheOlderLayoutReads)
{
    ForceEventData loaded("");
    loaded.loadFromString(kForceElement);
    EXPECT_FLOAT_EQ(0.3f, loaded.getRelativeAcceleration());
    std::string text;
    loaded.saveToString(text, false);
    EXPECT_EQ(kForceElement, text);

    // The force and the arrow's place go with the node's transform.
    loaded.setForce(Vector3(0, 5, 0));
    loaded.moveBy(Vector3(1, 2, 3));
    std::string moved;
    loaded.saveToString(moved, false);
    ForceEventData again("");
    again.loadFromString(moved);
    expectNear(Vector3(0, 5, 0), again.getForce(), "reloaded force");
    expectNear(Vector3(1, 2, 3), translationOf(again.getLocalTMRef()), "reloaded arrow");
    std::string second;
    again.saveToString(second, false);
    // Comparing the second save with the first shows that nothing drifts when the force and place
    // pass through the transform and back.
    EXPECT_EQ(moved, second);

    // In this layout frameNumber 9 wins over startFrameNumber 2 while the end stays 12. The force
    // comes from a child element, and the body names come from MetaBodies instead of Objects.
    const std::string older = "<ForceEvent name=\"Push\" frameNumber=\"9\" startFrameNumber=\"2\" "
                              "endFrameNumber=\"12\" relativeAcceleration=\"0.5\">"
                              "<ForceVector x=\"0\" y=\"5\" z=\"0\"/>"
                              "<MetaBodies><MetaBody>Chest</MetaBody><MetaBody>Head</MetaBody></MetaBodies>"
                              "</ForceEvent>";
    ForceEventData old("");
    old.loadFromString(older);
    expectNear(Vector3(0, 5, 0), old.getForce(), "old force");
    EXPECT_EQ(9, old.getStartFrameNumber());
    EXPECT_EQ(12, old.getEndFrameNumber());
    EXPECT_FLOAT_EQ(0.5f, old.getRelativeAcceleration());
    EXPECT_EQ((std::vector<std::string>{"Chest", "Head"}), old.getObjectNames());
}

} // namespace
