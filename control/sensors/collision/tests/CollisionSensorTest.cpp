/*
 * Tests the collision sensors from contact pass to script value. One fixture runs real contacts on
 * ODE; the others use a recording backend, where each test hands over the contacts that the next
 * step is to find. In both, a sensor reads what the last step left, so a step must come between a
 * change and the reading that checks it. The pair cache and the register are program-wide, so the
 * tests also check what remains after sensors or the run-time character go.
 */
#include "control/RuntimeCharacter.h"
#include "control/sensors/collision/SensorIsColliding.h"
#include "control/sensors/collision/SensorIsCollidingWith.h"
#include "control/sensors/tests/SensorTestSupport.h"

#include "base/expr/values/SymbolResolver.h"

#include "physics/sim/MainPhysicsAdapter.h"
#include "physics/sim/PhysicsCollisionModel.h"
#include "platform/physics/Backend.h"
#include "platform/physics/ContactTable.h"
#include "platform/physics/tests/recording/ScopedRecordingBackend.h"
#include "scene/model/characters/CharacterData.h"
#include "scene/nodes/bodies/CollisionModelData.h"
#include "scene/nodes/bodies/CollisionSensorLookup.h"
#include "scene/nodes/tree/Geometry.h"
#include "scene/nodes/bodies/InertialBodyData.h"
#include "scene/nodes/bodies/MetaBodyData.h"
#include "scene/nodes/bodies/PhysicsLevel.h"
#include "scene/nodes/bodies/tests/TestStoredJoint.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <vector>

using QXData::MetaBodyData;
using sensortest::makeSensor;

namespace {

// Also the height at which a ball's centre sits when it rests on the ground.
constexpr float kRadius = 0.1f;
// Counted in steps of the adapter: half of it runs 60 steps.
constexpr int kOneSecond = 120;

// Body parts of one character, simulated in the live scene's physics world:
// on ODE, or on the recording backend when the test scripts the contacts.
struct CollisionScene : testing::Test {
    // The order matters: the kinds must be registered before sensors are made by name, and the
    // backend chosen before the adapter creates its physics world.
    explicit CollisionScene(bool recorded = false)
    {
        controltest::registerOnce();
        if (recorded)
            recording.emplace();
        else
            platform::physics::installBackend(nullptr);
        adapter.create(settings.engine);
        world.adapter = &adapter;
    }

    ~CollisionScene() override
    {
        // Runs before any member is destroyed, so the body parts leave the simulation while the
        // adapter and its world still exist.
        for (auto& entry : character.getMetaBodies())
            entry.second->disincarnate();
    }

    // A ball with one collision surface; without an inertial body when the
    // density is 0. surfaces 0 gives none.
    MetaBodyData& addBall(const std::string& name, float x, float y, float density = 1.0f, int surfaces = 1)
    {
        auto part = std::make_unique<MetaBodyData>();
        part->setName(name);
        if (density > 0.0f) {
            auto inertial = std::make_unique<QXData::InertialBodyData>();
            inertial->getGeometry() = Geometry(Geometry::Sphere, QX::Vector3(kRadius, 0.0f, 0.0f));
            inertial->setDensity(density);
            part->setInertialBody(std::move(inertial));
        }
        // Without this, a ball made with surfaces 0 could still be given a default one, and the
        // bare part would no longer be bare.
        part->setCreateDefaultCollisionModel(false);
        for (int i = 0; i < surfaces; ++i) {
            auto model = std::make_unique<QXData::CollisionModelData>();
            model->setName(name);
            model->setGeometry(Geometry(Geometry::Sphere, QX::Vector3(kRadius, 0.0f, 0.0f)));
            part->addCollisionModel(std::move(model));
        }
        part->getLocalTMRef() = nodetest::translation(x, y, 0.0f);
        // Moving the unique_ptr does not move the body part, so the reference holds for as long as
        // the character keeps it.
        MetaBodyData& kept = *part;
        character.addMetaBody(name, std::move(part));
        return kept;
    }

    MetaBodyData& addGround()
    {
        // Density 0 leaves the ground without an inertial body. At height 0.2 around y -0.1 its
        // top lies at 0, where balls centred at kRadius just touch it.
        MetaBodyData& ground = addBall("ground", 0.0f, -0.1f, 0.0f);
        ground.getCollisionModels().begin()->second->setGeometry(
            Geometry(Geometry::Cuboid, QX::Vector3(4.0f, 0.2f, 4.0f)));
        return ground;
    }

    void simulate(MetaBodyData& part, int level = FullPhysics)
    {
        part.incarnate(&world.position);
        part.setPhysicsLevel(level, &world.position);
    }

    // The part must have a surface and be simulated already, since neither pointer is checked. The
    // bare part cannot be passed.
    static platform::physics::Collider* kit(MetaBodyData& part)
    {
        return static_cast<PhysicsCollisionModel*>(part.getCollisionModels().begin()->second->getRuntimeModel())
            ->getKitModel();
    }

    void steps(int count)
    {
        for (int i = 0; i < count; ++i)
            adapter.step();
    }

    // Declared first and so destroyed last: the backend outlives the adapter that uses it.
    std::optional<platform::physics::ScopedRecordingBackend> recording;
    simtest::Settings settings;
    MainPhysicsAdapter adapter;
    nodetest::SimulationWorld world;
    QXData::CharacterData character;
};

using OdeCollisions = CollisionScene;

// Uses real contacts to tell touching something apart from touching each other.
TEST_F(OdeCollisions, TwoBallsOnTheGroundTouchItAndOnlyEachOtherWhenPushedTogether)
{
    simulate(addGround(), CollisionOnly);
    // The centres are 1.0 apart and the radii add up to 0.2, which leaves a gap of 0.8 between the
    // balls.
    MetaBodyData& left = addBall("left", -0.5f, kRadius);
    MetaBodyData& right = addBall("right", 0.5f, kRadius);
    simulate(left);
    simulate(right);
    std::unique_ptr<MetaBodySensor> leftDown = makeSensor("IsColliding", {.metaBody = &left});
    std::unique_ptr<MetaBodySensor> rightDown = makeSensor("IsColliding", {.metaBody = &right});
    std::unique_ptr<MetaBodySensor> leftRight = makeSensor("IsCollidingWith", {.metaBody = &left, .metaBody1 = &right});
    std::unique_ptr<MetaBodySensor> rightLeft = makeSensor("IsCollidingWith", {.metaBody = &right, .metaBody1 = &left});
    steps(kOneSecond / 2);
    EXPECT_FLOAT_EQ(1.0f, leftDown->getValue());
    EXPECT_FLOAT_EQ(1.0f, rightDown->getValue());
    // Both balls are colliding here, but only with the ground. A test of the two colliding marks
    // alone would wrongly read 1.
    EXPECT_FLOAT_EQ(0.0f, leftRight->getValue());
    EXPECT_FLOAT_EQ(0.0f, rightLeft->getValue());

    // Pushed together, they overlap.
    left.getInertialBody()->getRuntimeBody()->setPosition(QX::Vector3(-0.09f, kRadius, 0.0f));
    // Centres 0.18 apart against radii adding up to 0.2 overlap by 0.02.
    right.getInertialBody()->getRuntimeBody()->setPosition(QX::Vector3(0.09f, kRadius, 0.0f));
    // Moving the bodies changes no reading by itself; a contact pass has to find the overlap
    // first.
    steps(1);
    EXPECT_FLOAT_EQ(1.0f, leftRight->getValue());
    EXPECT_FLOAT_EQ(1.0f, rightLeft->getValue());
}

// Four separate body parts whose contacts are scripted. The bare one has an inertial body but no
// collision surface.
struct RecordedCollisions : CollisionScene {
    // The base class is complete before the references are bound, so addBall() can already use the
    // character.
    RecordedCollisions()
        : CollisionScene(true), arm(addBall("arm", 0.0f, 1.0f)), hand(addBall("hand", 1.0f, 1.0f)),
          foot(addBall("foot", 2.0f, 1.0f)), bare(addBall("bare", 3.0f, 1.0f, 1.0f, 0))
    {
        for (MetaBodyData* part : {&arm, &hand, &foot, &bare})
            simulate(*part);
    }

    // Replaces the contacts of the pass before and steps once, so that the sensors see them. An
    // empty list gives a pass in which nothing touches.
    void touching(std::vector<platform::physics::ContactRecord> records)
    {
        (*recording)->setNextContacts(std::move(records));
        adapter.step();
    }

    MetaBodyData& arm;
    MetaBodyData& hand;
    MetaBodyData& foot;
    MetaBodyData& bare;
};

// Each row scripts one pass and lists what every sensor must read after it, with the same sensors
// kept throughout, so a result left over from an earlier row would show.
TEST_F(RecordedCollisions, ScriptedContactsReadInBothDirections)
{
    std::unique_ptr<MetaBodySensor> armAny = makeSensor("IsColliding", {.metaBody = &arm});
    std::unique_ptr<MetaBodySensor> footAny = makeSensor("IsColliding", {.metaBody = &foot});
    std::unique_ptr<MetaBodySensor> bareAny = makeSensor("IsColliding", {.metaBody = &bare});
    std::unique_ptr<MetaBodySensor> armHand = makeSensor("IsCollidingWith", {.metaBody = &arm, .metaBody1 = &hand});
    std::unique_ptr<MetaBodySensor> handArm = makeSensor("IsCollidingWith", {.metaBody = &hand, .metaBody1 = &arm});
    std::unique_ptr<MetaBodySensor> armFoot = makeSensor("IsCollidingWith", {.metaBody = &arm, .metaBody1 = &foot});
    std::unique_ptr<MetaBodySensor> armBody = makeSensor("IsCollidingWithCharacter", {.metaBody = &arm, .character = &character});
    std::unique_ptr<MetaBodySensor> footBody = makeSensor("IsCollidingWithCharacter", {.metaBody = &foot, .character = &character});

    // The first word of a field is the part asking. Any stands for IsColliding, Body for the whole
    // character, and another part's name for that pair.
    struct Case {
        std::vector<platform::physics::ContactRecord> contacts;
        float armAny, footAny, armHand, handArm, armFoot, armBody, footBody;
    };
    // The second and third rows swap the colliders and expect equal readings. In the fourth, hand
    // touches foot: hand is colliding and so is foot, yet both arm and hand pairs read 0 because
    // arm takes no part.
    for (const Case& c : {Case{{}, 0, 0, 0, 0, 0, 0, 0}, Case{{{kit(arm), kit(hand), 1}}, 1, 0, 1, 1, 0, 1, 0},
                          Case{{{kit(hand), kit(arm), 3}}, 1, 0, 1, 1, 0, 1, 0},
                          Case{{{kit(foot), kit(hand), 1}}, 0, 1, 0, 0, 0, 0, 1},
                          Case{{{kit(foot), kit(arm), 1}}, 1, 1, 0, 0, 1, 1, 1}}) {
        touching(c.contacts);
        const std::string what = std::to_string(c.contacts.size()) + " contacts, arm " + std::to_string(c.armAny) +
                                 " foot " + std::to_string(c.footAny);
        EXPECT_FLOAT_EQ(c.armAny, armAny->getValue()) << what;
        EXPECT_FLOAT_EQ(c.footAny, footAny->getValue()) << what;
        // With no surface to collide, the bare part reads 0 in every row.
        EXPECT_FLOAT_EQ(0.0f, bareAny->getValue()) << what;
        EXPECT_FLOAT_EQ(c.armHand, armHand->getValue()) << what;
        EXPECT_FLOAT_EQ(c.handArm, handArm->getValue()) << what;
        EXPECT_FLOAT_EQ(c.armFoot, armFoot->getValue()) << what;
        EXPECT_FLOAT_EQ(c.armBody, armBody->getValue()) << what;
        EXPECT_FLOAT_EQ(c.footBody, footBody->getValue()) << what;
    }
}

// Checks the name filter on both the pair kind and the character kind, which inherits it.
TEST_F(RecordedCollisions, BodyPairKindsAnswerOnlyTheirTwoNames)
{
    std::unique_ptr<MetaBodySensor> armHand = makeSensor("IsCollidingWith", {.metaBody = &arm, .metaBody1 = &hand});
    std::unique_ptr<MetaBodySensor> armBody = makeSensor("IsCollidingWithCharacter", {.metaBody = &arm, .character = &character});
    touching({{kit(arm), kit(hand), 1}});
    for (MetaBodySensor* sensor : {armHand.get(), armBody.get()}) {
        for (const char* name : {"Normalized", "UnNormalized"}) {
            ExprParser::ValuePtr value = sensor->getSymbol(name);
            // Must hold before getType() is used on the value.
            ASSERT_FALSE(sensortest::isNullValue(value)) << name;
            EXPECT_TRUE(value.getType()->getBool(value)) << name;
        }
        // Names that other sensors may answer give the null value here, even while the parts
        // touch.
        for (const char* name : {"X", "Alpha", "Vector", "Set"})
            EXPECT_TRUE(sensortest::isNullValue(sensor->getSymbol(name))) << name;
    }
    touching({});
    // Asked again after an empty pass, the symbol must have followed the change.
    ExprParser::ValuePtr value = armHand->getSymbol("Normalized");
    EXPECT_FALSE(value.getType()->getBool(value));
}

// A run-time character for the test's character, as incarnation makes it.
struct PairCache : RecordedCollisions {
    PairCache()
    {
        auto made = std::make_unique<RuntimeCharacter>();
        // Taken before the move; the character owns the object from then on.
        runtime = made.get();
        character.setRuntimeCharacter(std::move(made));
    }

    // Not owned, and no longer valid once the character is given another run-time character or
    // none.
    RuntimeCharacter* runtime = nullptr;
};

// Follows one pair through the cache: made once, then found from either side.
TEST_F(PairCache, APairGivesOneSensorWhicheverWayRoundOwnedByTheRuntimeCharacter)
{
    using Sensors::SensorIsCollidingWith;
    SensorIsCollidingWith* armHand = SensorIsCollidingWith::getForPair(&arm, &hand, &character, 0);
    ASSERT_NE(nullptr, armHand);
    EXPECT_EQ(armHand, SensorIsCollidingWith::getForPair(&hand, &arm, &character, 0));
    // Works without a character because the cached entry is found before an owner is needed.
    EXPECT_EQ(armHand, SensorIsCollidingWith::getForPair(&hand, &arm, nullptr, 0));
    // The reversed requests have not turned the sensor round: it still belongs to arm, the first
    // part it was asked for.
    EXPECT_TRUE(armHand->isAttachedTo(&arm));
    EXPECT_NE(armHand, SensorIsCollidingWith::getForPair(&arm, &foot, &character, 0));
    // Kept by the character under no name.
    EXPECT_EQ(2u, runtime->getSensors().size());
    // Two pairs were asked for, so there are two sensors, in the order they were made.
    EXPECT_EQ(armHand, runtime->getSensors().front());
    EXPECT_EQ(nullptr, runtime->getChildSymbol(RuntimeCharacter::kSensorsName)->getChildSymbol(""));

    // The record names hand first while the sensor was made for arm, so this also checks the
    // reading against the reversed order.
    touching({{kit(hand), kit(arm), 1}});
    EXPECT_FLOAT_EQ(1.0f, armHand->getValue());
}

TEST_F(PairCache, WithoutACharacterNothingIsMadeOrCached)
{
    using Sensors::SensorIsCollidingWith;
    EXPECT_EQ(nullptr, SensorIsCollidingWith::getForPair(&arm, &foot, nullptr, 0));
    // Had the first call left an entry behind, this reversed one would find it.
    EXPECT_EQ(nullptr, SensorIsCollidingWith::getForPair(&foot, &arm, nullptr, 0));
    // A character that is not being simulated has nobody to own a sensor.
    QXData::CharacterData idle;
    EXPECT_EQ(nullptr, SensorIsCollidingWith::getForPair(&arm, &foot, &idle, 0));
    // The failed requests must not have handed a sensor to the fixture's own run-time character
    // either.
    EXPECT_TRUE(runtime->getSensors().empty());
}

// Goes through the interface that the scene layer uses instead of calling the sensor class.
TEST_F(PairCache, TheBodyPartsQuestionIsAnsweredByThePairsSensor)
{
    // Set by registerSensorClasses(), so it depends on the registration done in the fixture's
    // constructor.
    CollisionSensorLookup* lookup = CollisionSensorLookup::getInstance();
    ASSERT_NE(nullptr, lookup);
    touching({{kit(arm), kit(foot), 1}});
    ExprParser::ValuePtr touches = lookup->getCollisionValue(foot, arm, character);
    ASSERT_FALSE(sensortest::isNullValue(touches));
    EXPECT_TRUE(touches.getType()->getBool(touches));
    // Parts that are apart give a real value that is false, not the null value.
    ExprParser::ValuePtr apart = lookup->getCollisionValue(hand, arm, character);
    EXPECT_FALSE(apart.getType()->getBool(apart));
    QXData::CharacterData idle;
    // This pair has not been asked about before. A cached one would be answered even for the idle
    // character.
    EXPECT_TRUE(sensortest::isNullValue(lookup->getCollisionValue(hand, foot, idle)));
}

// Here the other part is given only by name, so it has to be found in the tree first.
TEST_F(PairCache, ABodyPartAsksByNameWhetherItTouchesAnother)
{
    // getCollisionWithSensor() takes no character, so the arm has to reach it by itself; the joint
    // links the two.
    nodetest::TestStoredJoint joint("shoulder");
    joint.setCharacter(&character);
    joint.setMetaBody1(&arm);
    // Places the parts below the root from which the resolver searches for names.
    world.root.addChild(&arm, false);
    world.root.addChild(&foot, false);
    world.root.addChild(&hand, false);
    SymbolResolver resolver(&world.root);
    touching({{kit(foot), kit(arm), 1}});
    struct Case {
        const char* name;
        bool touches;
    };
    for (const Case& c : {Case{"foot", true}, Case{"hand", false}}) {
        ExprParser::ValuePtr answer = arm.getCollisionWithSensor(c.name);
        ASSERT_FALSE(sensortest::isNullValue(answer)) << c.name;
        EXPECT_EQ(c.touches, answer.getType()->getBool(answer)) << c.name;
    }
    // An unknown name gives the null value and makes no sensor, which the count below confirms.
    EXPECT_TRUE(sensortest::isNullValue(arm.getCollisionWithSensor("nobody")));
    // Both pairs' sensors belong to the run-time character now.
    EXPECT_EQ(2u, runtime->getSensors().size());
    // The parts belong to the character, which is destroyed before the world, so the root must not
    // keep them.
    world.root.removeChild(&hand);
    world.root.removeChild(&foot);
    world.root.removeChild(&arm);
    // The joint is local and goes at the end of the test, while the arm lives on.
    arm.setOwnerJoint(nullptr);
}

TEST_F(PairCache, AStoredSensorOfAPairIsFoundAndLeavesTheCacheWhenItGoes)
{
    using Sensors::SensorIsCollidingWith;
    std::unique_ptr<MetaBodySensor> stored = makeSensor("IsCollidingWith", {.metaBody = &foot, .metaBody1 = &hand});
    // Passing no character proves that the sensor comes from the cache, as none could be made. The
    // pair is reversed on purpose.
    EXPECT_EQ(stored.get(), SensorIsCollidingWith::getForPair(&hand, &foot, nullptr, 0));
    stored.reset();
    // The destructor took the entry out; otherwise this would return a dangling pointer.
    EXPECT_EQ(nullptr, SensorIsCollidingWith::getForPair(&hand, &foot, nullptr, 0));
}

// Covers entries of both origins: one sensor owned by the run-time character and others held by
// the test itself.
TEST_F(PairCache, DestroyingTheRuntimeCharacterEmptiesTheCacheAndTheRegister)
{
    using Sensors::SensorIsCollidingWith;
    ASSERT_NE(nullptr, SensorIsCollidingWith::getForPair(&arm, &hand, &character, 0));
    std::unique_ptr<MetaBodySensor> stored = makeSensor("IsCollidingWith", {.metaBody = &foot, .metaBody1 = &hand});
    std::unique_ptr<MetaBodySensor> first;
    testing::internal::CaptureStdout();
    first = makeSensor("IsColliding", {.metaBody = &bare});
    // Made while the first is alive, so it must report itself as a duplicate.
    std::unique_ptr<MetaBodySensor> second = makeSensor("IsColliding", {.metaBody = &bare});
    EXPECT_EQ("Creating IsColliding Sensor for MetaBody bare\nCreating duplicate sensor for metaBody bare\n",
              testing::internal::GetCapturedStdout());

    // Destroys the sensor made by getForPair() and clears both stores. The fixture's runtime
    // pointer must not be used after this.
    character.setRuntimeCharacter(nullptr);
    EXPECT_EQ(nullptr, SensorIsCollidingWith::getForPair(&arm, &hand, nullptr, 0));
    // The stored sensor is still alive, so only clearing the cache can have removed this entry.
    EXPECT_EQ(nullptr, SensorIsCollidingWith::getForPair(&foot, &hand, nullptr, 0));
    // A new sensor for the body part is its first again.
    testing::internal::CaptureStdout();
    // The two earlier sensors still exist too. The first line is printed again because the
    // register was emptied, not because they left it.
    std::unique_ptr<MetaBodySensor> third = makeSensor("IsColliding", {.metaBody = &bare});
    EXPECT_EQ("Creating IsColliding Sensor for MetaBody bare\n", testing::internal::GetCapturedStdout());
}

TEST_F(RecordedCollisions, TheRegisterForgetsASensorThatGoes)
{
    testing::internal::CaptureStdout();
    // Destroyed at once, so the sensor made next finds no entry and counts as the first.
    makeSensor("IsColliding", {.metaBody = &hand}).reset();
    std::unique_ptr<MetaBodySensor> again = makeSensor("IsColliding", {.metaBody = &hand});
    std::unique_ptr<MetaBodySensor> duplicate = makeSensor("IsColliding", {.metaBody = &hand});
    EXPECT_EQ("Creating IsColliding Sensor for MetaBody hand\nCreating IsColliding Sensor for MetaBody hand\n"
              "Creating duplicate sensor for metaBody hand\n",
              testing::internal::GetCapturedStdout());
    // A duplicate still works.
    touching({{kit(hand), kit(foot), 1}});
    // The register decides only what is printed; a sensor outside it reads contacts like any
    // other.
    EXPECT_FLOAT_EQ(1.0f, duplicate->getValue());
}

} // namespace
