/*
 * Checks how a body part drives its run-time objects through level changes, ticks, incarnation,
 * teardown, reset and collision filters. The run-time objects are doubles that write what they are
 * asked to one shared journal. A test brings the body to a starting state, clears the journal,
 * takes one step and compares the lines, so their order counts as well as their content.
 * Incarnating creates the run-time objects; without it a level change still moves the level but
 * has no body or models to act on.
 */
#include "scene/model/characters/CharacterData.h"
#include "scene/nodes/bodies/KernelIncarnateException.h"
#include "scene/nodes/bodies/MetaBodyData.h"
#include "scene/nodes/bodies/PhysicsLevel.h"
#include "scene/nodes/bodies/tests/SimulationTestSupport.h"
#include "scene/nodes/bodies/tests/TestStoredJoint.h"

#include <gtest/gtest.h>

#include <cctype>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using QXData::CollisionModelData;
using QXData::InertialBodyData;
using QXData::MetaBodyData;

namespace {

using Lines = std::vector<std::string>;

// The line without its numbers, so mass values do not matter.
std::string stem(const std::string& line)
{
    std::istringstream words(line);
    std::string word;
    std::string out;
    while (words >> word) {
        // A word is dropped when it starts with a digit or a minus sign, so
        // "setVelocityFromTransforms 0.020000 1.000000" becomes "setVelocityFromTransforms". The
        // cast is needed because isdigit is undefined for negative char values.
        if (std::isdigit(static_cast<unsigned char>(word[0])) || word[0] == '-')
            continue;
        out += (out.empty() ? "" : " ") + word;
    }
    return out;
}

// Keeps one entry per line in the same order, even for a line of numbers only, which becomes an
// empty string. The number of steps is therefore still compared.
Lines stems(const Lines& lines)
{
    Lines out;
    for (const std::string& line : lines)
        out.push_back(stem(line));
    return out;
}

// The model has a shape of its own, so it can be incarnated in a body part without an inertial
// body.
std::unique_ptr<CollisionModelData> modelWithShape(const std::string& name)
{
    auto model = std::make_unique<CollisionModelData>();
    model->setName(name);
    model->setGeometry(Geometry(Geometry::Sphere, QX::Vector3(0.1f, 0.0f, 0.0f)));
    return model;
}

// A body part with two collision models, "a" and "b", and, when asked, an
// inertial sphere of radius 0.1 and density 1.
std::unique_ptr<MetaBodyData> makeBody(const std::string& name, bool withInertialBody)
{
    auto body = std::make_unique<MetaBodyData>();
    body->setName(name);
    if (withInertialBody) {
        auto inertial = std::make_unique<InertialBodyData>();
        inertial->getGeometry() = Geometry(Geometry::Sphere, QX::Vector3(0.1f, 0.0f, 0.0f));
        inertial->setDensity(1.0f);
        body->setInertialBody(std::move(inertial));
    }
    // "b" is added before "a" on purpose: the tests expect "a" first, which shows that the body
    // goes by name and not by order of adding.
    body->addCollisionModel(modelWithShape("b"));
    body->addCollisionModel(modelWithShape("a"));
    return body;
}

class BodyPartSimulation : public ::testing::Test {
protected:
    void SetUp() override { nodetest::registerOnce(); }

    nodetest::SimulationWorld world;
    nodetest::SimulationDoubles doubles;
};

// --- Level steps ---

struct LevelCase {
    // Becomes part of the test's name, so it must be unique in the table and made of letters and
    // digits.
    const char* name;
    int start;
    int target;
    bool withInertialBody;
    // The level reported afterwards, which need not equal the target. In the table PosingNoPhysics
    // ends at 0 and PosingCollision at 2, and CollisionOnlyWithInertia without an inertial body
    // stops at 2.
    int reached;
    // The expected journal lines with their numbers removed.
    Lines steps;
};

const Lines kRaiseTo2 = {"a enable", "b enable"};
// The step from 2 to 4 with an inertial body: the shapes are placed on the enabled body, their
// pair is excluded, and the body is made immovable before it starts to listen for ticks.
const Lines kAttach = {"enable", "a place on body", "b place on body", "a x b", "makeImmovable", "listen"};
const Lines kShapeMass = {"setMass", "setDiagonalInertia"};

Lines join(std::initializer_list<Lines> parts)
{
    Lines out;
    for (const Lines& part : parts)
        out.insert(out.end(), part.begin(), part.end());
    return out;
}

// The base already is a gtest fixture, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class LevelSteps : public BodyPartSimulation, public ::testing::WithParamInterface<LevelCase> {};

TEST_P(LevelSteps, AskTheRuntimeObjectsInOrder)
{
    const LevelCase& c = GetParam();
    auto body = makeBody("thigh", c.withInertialBody);
    // Incarnation must come first, or there would be no run-time models and body to write the
    // expected steps.
    body->incarnate(&world.position);
    body->setPhysicsLevel(c.start, &world.position);
    // Drops the lines of incarnation and of the way to the start level, so only the change under
    // test is compared.
    doubles.journal.clear();

    body->setPhysicsLevel(c.target, &world.position);

    EXPECT_EQ(c.steps, stems(doubles.journal));
    EXPECT_EQ(c.reached, body->getPhysicsLevel());
    // The body listens for ticks at level 4 only. On the way to 5 or 6 it joins and leaves again,
    // and below 4 it is not registered.
    EXPECT_EQ(c.reached == CollisionOnlyWithInertia, doubles.runtime.contains(*body));
}

// A change passes through the levels in between. From 6 to 2 the body first returns to 4, with
// "listen" and "makeImmovable", and only then leaves, frees its shapes and is disabled. Going on
// to 0 adds just the two model disables.
INSTANTIATE_TEST_SUITE_P(
    Table, LevelSteps,
    ::testing::Values(
        LevelCase{"PosingNoPhysicsStaysAt0", 0, PosingNoPhysics, true, 0, {}},
        LevelCase{"PosingCollisionRaisesTo2", 0, PosingCollision, true, 2, kRaiseTo2},
        LevelCase{"To2", 0, CollisionOnly, true, 2, kRaiseTo2},
        LevelCase{"To4", 0, CollisionOnlyWithInertia, true, 4, join({kRaiseTo2, kAttach})},
        LevelCase{"To4WithoutInertialBodyStopsAt2", 0, CollisionOnlyWithInertia, false, 2, kRaiseTo2},
        LevelCase{"To5WithoutInertialBody", 0, PosingPhysics, false, 5, join({kRaiseTo2, {"listen", "leave"}})},
        // One recorded frame: no velocity to hand over.
        LevelCase{"To6", 0, FullPhysics, true, 6, join({kRaiseTo2, kAttach, kShapeMass, {"leave"}})},
        LevelCase{"From4To6", 4, FullPhysics, true, 6, join({kShapeMass, {"leave"}})},
        LevelCase{"From6To4", 6, CollisionOnlyWithInertia, true, 4, {"listen", "makeImmovable"}},
        LevelCase{"From6To2", 6, CollisionOnly, true, 2,
                  join({{"listen", "makeImmovable", "leave"}, kShapeMass,
                        {"a place free", "b place free", "disable"}})},
        LevelCase{"From6To0", 6, NoPhysics, true, 0,
                  join({{"listen", "makeImmovable", "leave"}, kShapeMass,
                        {"a place free", "b place free", "disable", "a disable", "b disable"}})},
        LevelCase{"From5To0WithoutInertialBody", 5, PosingNoPhysics, false, 0,
                  {"listen", "leave", "a disable", "b disable"}},
        LevelCase{"SameLevel", 2, PosingCollision, true, 2, {}}),
    [](const ::testing::TestParamInfo<LevelCase>& info) { return std::string(info.param.name); });

TEST_F(BodyPartSimulation, AnInertialBodyWithoutRuntimeBodySkipsTheBodySteps)
{
    // The body has inertial data but is not incarnated, so no mass, placing or model lines appear.
    // Joining and leaving the ticks on the way through 4 still happens, and level 6 is reported
    // although nothing is simulated.
    auto body = makeBody("thigh", true);
    body->setPhysicsLevel(FullPhysics, &world.position);
    EXPECT_EQ(Lines({"listen", "leave"}), doubles.journal);
    EXPECT_EQ(FullPhysics, body->getPhysicsLevel());
    EXPECT_FALSE(body->isSimulated());
}

TEST_F(BodyPartSimulation, CollisionModelsFollowTheFrameBufferOutsideLevel2)
{
    // Frame-buffer ticks copy the node's world transform into the run-time
    // model; the model stands at x = 3 in the live scene.
    auto body = makeBody("thigh", true);
    CollisionModelData* model = body->getCollisionModels().find("a01");
    model->getLocalTMRef() = nodetest::translation(3.0f, 0.0f, 0.0f);
    body->incarnate(&world.position);
    // The transform is reset before the frame is applied, so the x read comes from this frame
    // alone: 3 if the node's transform was copied, 0 if nothing was written. Row 3 holds the
    // translation.
    auto runtimeX = [&] {
        auto& runtime = static_cast<nodetest::NamedRuntimeModel&>(*model->getRuntimeModel());
        runtime.transform = QX::Matrix4();
        world.position.applyFrame();
        return runtime.transform(3, 0);
    };
    struct Step {
        int level;
        float x;
    };
    // The steps run on one body in sequence, so level 2 is entered once from below and once from
    // above. The last step shows that the model follows again after leaving 2.
    for (const Step& step : {Step{CollisionOnly, 0.0f}, Step{CollisionOnlyWithInertia, 3.0f}, Step{FullPhysics, 3.0f},
                             Step{CollisionOnly, 0.0f}, Step{NoPhysics, 3.0f}}) {
        body->setPhysicsLevel(step.level, &world.position);
        EXPECT_FLOAT_EQ(step.x, runtimeX()) << "at level " << step.level;
    }
}

TEST_F(BodyPartSimulation, TheStepTo6HandsOverTheAnimationsVelocityWithWeight1)
{
    // A second frame is needed: with a single one there are no two transforms to take a velocity
    // from.
    world.position.recordNextFrame();
    world.position.setFrameRate(50.0f);
    auto body = makeBody("thigh", true);
    body->incarnate(&world.position);
    // Going to 5 beforehand gets the attaching and mass steps over with, so the step to 6 leaves
    // just the velocity line.
    body->setPhysicsLevel(PosingPhysics, &world.position);
    const int frame = world.position.getFrameNumber();
    doubles.journal.clear();

    body->setPhysicsLevel(FullPhysics, &world.position);

    // The first number is the time between frames, 1 / 50 = 0.02 seconds, and the second is the
    // weight.
    EXPECT_EQ(Lines({"setVelocityFromTransforms 0.020000 1.000000"}), doubles.journal);
    // Handing over the velocity must leave the scene on the frame it was on.
    EXPECT_EQ(frame, world.position.getFrameNumber());
}

// --- Driven by the animation ---

struct MomentumCase {
    float factor;
    // The weight as the journal prints it, with six decimals.
    const char* weight;
};

class MomentumWeight : public BodyPartSimulation, public ::testing::WithParamInterface<MomentumCase> {};

TEST_P(MomentumWeight, ScalesTheVelocityOfEachTick)
{
    QXData::CharacterData character;
    nodetest::TestStoredJoint joint("hip");
    // The factor belongs to the character, which the body reaches through this joint once it is
    // set as the joint's body below.
    joint.setCharacter(&character);
    character.setMomentumScaleFactor(GetParam().factor);
    world.position.recordNextFrame();
    world.position.setFrameRate(100.0f);
    auto body = makeBody("thigh", true);
    joint.setMetaBody1(body.get());
    body->getLocalTMRef() = nodetest::translation(1.0f, 2.0f, 3.0f);
    body->incarnate(&world.position);
    body->setPhysicsLevel(CollisionOnlyWithInertia, &world.position);
    doubles.journal.clear();

    body->onRuntimeTick();

    // At 100 frames per second the step is 1 / 100 = 0.01 seconds. The rotation is set before the
    // velocity.
    EXPECT_EQ(Lines({"setRotation", std::string("setVelocityFromTransforms 0.010000 ") + GetParam().weight}),
              doubles.journal);
    // The tick also puts the run-time body at the node's position: y is 2, from the translation
    // (1, 2, 3).
    EXPECT_FLOAT_EQ(2.0f, doubles.bodies.last->transform(3, 1));
}

// The weight is the factor held between 0 and 1: 1.7 gives 1 and -0.3 gives 0. A factor just short
// of 1, such as 0.995, counts as 1, while 0.5 passes unchanged.
INSTANTIATE_TEST_SUITE_P(Table, MomentumWeight,
                         ::testing::Values(MomentumCase{1.7f, "1.000000"}, MomentumCase{-0.3f, "0.000000"},
                                           MomentumCase{0.995f, "1.000000"}, MomentumCase{0.5f, "0.500000"}));

// Nothing is recorded beyond the first frame, so the tick still sets the rotation but leaves the
// velocity alone.
TEST_F(BodyPartSimulation, ASingleFrameGivesTheTickNoVelocity)
{
    auto body = makeBody("thigh", true);
    body->incarnate(&world.position);
    body->setPhysicsLevel(CollisionOnlyWithInertia, &world.position);
    doubles.journal.clear();
    body->onRuntimeTick();
    EXPECT_EQ(Lines({"setRotation"}), doubles.journal);
}

TEST_F(BodyPartSimulation, ATickOutsideTheSimulationDoesNothing)
{
    auto body = makeBody("thigh", true);
    // The body was neither incarnated nor raised from its first level, so a tick must return
    // without touching a run-time body.
    body->onRuntimeTick();
    EXPECT_TRUE(doubles.journal.empty());
}

// --- Incarnation ---

TEST_F(BodyPartSimulation, IncarnationTagsTheModelsInNameOrderThenMakesTheBody)
{
    nodetest::CountingPhysicsAdapter adapter;
    // Each incarnated body part takes one number, shared by its models: the first gets 7, the
    // second 8, and the counter ends at 9.
    adapter.counter = 7;
    world.adapter = &adapter;
    auto first = makeBody("thigh", true);
    auto second = makeBody("shin", false);
    first->getLocalTMRef() = nodetest::translation(0.0f, 1.0f, 0.0f);

    first->incarnate(&world.position);
    second->incarnate(&world.position);

    // With an inertial body the models are initialised for it before the body is created; without
    // one they are initialised alone and no body is made.
    EXPECT_EQ(Lines({"a initialise with body 7", "b initialise with body 7", "create body",
                     "a initialise alone 8", "b initialise alone 8"}),
              doubles.journal);
    EXPECT_EQ(9, adapter.counter);
    auto& runtime = static_cast<nodetest::NamedRuntimeModel&>(*first->getCollisionModels().find("a01")->getRuntimeModel());
    // The model was initialised at its world position, which includes the body's shift of 1 along
    // y.
    EXPECT_FLOAT_EQ(1.0f, runtime.initialisedAt(3, 1));
    EXPECT_EQ(NoPhysics, first->getPhysicsLevel());
    EXPECT_TRUE(first->isSimulated());
}

TEST_F(BodyPartSimulation, WithoutAPhysicsWorldTheIncarnationNumberIs0)
{
    // No adapter is set in this world, so there is no counter to draw from and both models get 0.
    auto body = makeBody("thigh", false);
    body->incarnate(&world.position);
    EXPECT_EQ(Lines({"a initialise alone 0", "b initialise alone 0"}), doubles.journal);
}

TEST_F(BodyPartSimulation, AModelWithoutAnyShapeFailsAndHoldsNoRuntimeModel)
{
    // There is neither an inertial body nor a geometry, so the model has no shape to fall back on.
    auto body = std::make_unique<MetaBodyData>();
    auto bare = std::make_unique<CollisionModelData>();
    bare->setName("bare");
    CollisionModelData* model = bare.get();
    body->addCollisionModel(std::move(bare));
    try {
        body->incarnate(&world.position);
        FAIL() << "no exception";
    } catch (const KernelIncarnateException& e) {
        EXPECT_STREQ("CollisionModel has no parent and no geometry!", e.what());
    }
    // The failed incarnation must not leave a run-time model behind on the node.
    EXPECT_EQ(nullptr, model->getRuntimeModel());
}

TEST_F(BodyPartSimulation, AModelWithoutOwnShapeUsesTheInertialBodys)
{
    auto body = makeBody("thigh", true);
    // The third model has no geometry. It takes the inertial body's sphere; without that fallback
    // incarnation would throw as in the test before.
    auto bare = std::make_unique<CollisionModelData>();
    bare->setName("c");
    body->addCollisionModel(std::move(bare));
    body->incarnate(&world.position);
    EXPECT_NE(nullptr, body->getCollisionModels().find("c01")->getRuntimeModel());
}

TEST_F(BodyPartSimulation, DisincarnationDeletesModelsThenBodyAndLeavesLevel4)
{
    auto body = makeBody("thigh", true);
    body->incarnate(&world.position);
    body->setPhysicsLevel(CollisionOnlyWithInertia, &world.position);
    doubles.journal.clear();

    body->disincarnate();

    // Each model is finished before the next begins, the body goes after both, and leaving the
    // ticks comes last. There are no "place free" or "disable" lines: teardown does not walk down
    // through the levels.
    EXPECT_EQ(Lines({"a destroy", "a release", "a destroyed", "b destroy", "b release", "b destroyed", "destroyed",
                     "leave"}),
              doubles.journal);
    EXPECT_EQ(NoPhysics, body->getPhysicsLevel());
    EXPECT_FALSE(body->isSimulated());
    EXPECT_FALSE(doubles.runtime.contains(*body));
}

TEST_F(BodyPartSimulation, ADeletedBodyAtLevel4LeavesTheRuntimeTicks)
{
    auto body = makeBody("thigh", true);
    body->setPhysicsLevel(PosingPhysics, &world.position);
    body->setPhysicsLevel(CollisionOnlyWithInertia, &world.position);
    ASSERT_TRUE(doubles.runtime.contains(*body));
    // The destructor must take the body off the listeners, or the next tick would call a deleted
    // object.
    body.reset();
    EXPECT_TRUE(doubles.runtime.listeners.empty());
}

// --- Reset and stop ---

TEST_F(BodyPartSimulation, ResetToPoseLowersThenReinitialisesAndClearsContacts)
{
    auto body = makeBody("thigh", true);
    body->getLocalTMRef() = nodetest::translation(0.0f, 0.0f, 4.0f);
    body->incarnate(&world.position);
    body->setPhysicsLevel(CollisionOnly, &world.position);
    doubles.journal.clear();

    body->resetToPose(&world.position);

    // The first two lines lower the body from level 2 to 0. The body is then reinitialised at its
    // node's position (0, 0, 4) and disabled, and each model has its contacts cleared and is
    // disabled again.
    EXPECT_EQ(Lines({"a disable", "b disable", "reinitialise 1.000000 at 0 0 4", "disable", "a clearContacts",
                     "a disable", "b clearContacts", "b disable"}),
              doubles.journal);
    EXPECT_EQ(NoPhysics, body->getPhysicsLevel());
    EXPECT_FALSE(body->getCollisionModels().find("a01")->isRuntimeModelEnabled());
}

TEST_F(BodyPartSimulation, StopReachesOnlyARuntimeBody)
{
    auto body = makeBody("thigh", true);
    // Before incarnation there is no run-time body, so the call must pass without a journal line.
    body->stop();
    EXPECT_TRUE(doubles.journal.empty());
    body->incarnate(&world.position);
    doubles.journal.clear();
    body->stop();
    EXPECT_EQ(Lines({"stop"}), doubles.journal);
}

// --- Self-collisions and filters ---

TEST_F(BodyPartSimulation, SelfCollisionPairsAreExcludedOnceEach)
{
    struct Case {
        std::vector<std::string> names;
        Lines pairs;
    };
    // One model makes no pair, and three make 3 * 2 / 2 = 3. Although added as c, a, b, they are
    // paired in name order, and no pair appears again reversed.
    for (const Case& c : {Case{{"a"}, {}}, Case{{"c", "a", "b"}, {"a x b", "a x c", "b x c"}}}) {
        auto body = std::make_unique<MetaBodyData>();
        // Without an inertial body the step to level 4 would stop at 2, before any pairs are
        // excluded.
        body->setInertialBody(std::make_unique<InertialBodyData>());
        for (const std::string& name : c.names)
            body->addCollisionModel(modelWithShape(name));
        body->incarnate(&world.position);
        doubles.journal.clear();
        body->setPhysicsLevel(CollisionOnlyWithInertia, &world.position);
        Lines pairs;
        for (const std::string& line : doubles.journal)
            if (line.find(" x ") != std::string::npos)
                pairs.push_back(line);
        EXPECT_EQ(c.pairs, pairs);
    }
}

// A chain pelvis - thigh - shin with a sibling of the shin, toes, all with
// one model named after the body; the shin's model carries the filters.
class CollisionFilters : public BodyPartSimulation {
protected:
    CollisionFilters()
    {
        for (const char* name : {"pelvis", "thigh", "shin", "toes"}) {
            auto body = std::make_unique<MetaBodyData>();
            body->setName(name);
            body->addCollisionModel(modelWithShape(name));
            // The tests use these positions: 0 is the pelvis, 1 the thigh, 2 the shin and 3 the
            // toes.
            bodies.push_back(std::move(body));
        }
        // The hip is the root joint: with no body above it, the pelvis has no parent body to
        // filter against.
        hip.setMetaBody0(nullptr);
        hip.setMetaBody1(bodies[0].get());
        knee.setMetaBody0(bodies[0].get());
        knee.setMetaBody1(bodies[1].get());
        ankle.setMetaBody0(bodies[1].get());
        ankle.setMetaBody1(bodies[2].get());
        toe.setMetaBody0(bodies[1].get());
        toe.setMetaBody1(bodies[3].get());
        hip.addChildJoint(&knee);
        knee.addChildJoint(&ankle);
        knee.addChildJoint(&toe);
        // Done once all joints are linked; the journal is then cleared so that tests see only the
        // lines of the filters.
        for (auto& body : bodies)
            body->incarnate(&world.position);
        doubles.journal.clear();
    }
    CollisionModelData& shinModel() { return *bodies[2]->getCollisionModels().find("shin01"); }

    // Declared before the joints, so the joints, which point to these bodies, are destroyed first.
    std::vector<std::unique_ptr<MetaBodyData>> bodies;
    nodetest::TestStoredJoint hip{"hip"};
    nodetest::TestStoredJoint knee{"knee"};
    nodetest::TestStoredJoint ankle{"ankle"};
    nodetest::TestStoredJoint toe{"toe"};
};

TEST_F(CollisionFilters, ExcludeThePairsEachFilterForbids)
{
    struct Case {
        const char* name;
        bool parent, siblings, ancestors;
        Lines pairs;
    };
    // The partner is written first and the shin's model second. Ancestors include the parent and
    // are walked upwards, thigh before pelvis, so with all filters off the thigh is excluded
    // twice, once as parent and once as ancestor.
    for (const Case& c : {Case{"all on", true, true, true, {}},
                          Case{"parent", false, true, true, {"thigh x shin"}},
                          Case{"siblings", true, false, true, {"toes x shin"}},
                          Case{"ancestors", true, true, false, {"thigh x shin", "pelvis x shin"}},
                          Case{"all off", false, false, false,
                               {"thigh x shin", "toes x shin", "thigh x shin", "pelvis x shin"}}}) {
        // All three flags are set in each case because the cases share one model and would
        // otherwise inherit the previous row's values.
        shinModel().setCollidesWithParent(c.parent);
        shinModel().setCollidesWithSiblings(c.siblings);
        shinModel().setCollidesWithAncestors(c.ancestors);
        doubles.journal.clear();
        bodies[2]->applyCollisionFilters();
        EXPECT_EQ(c.pairs, doubles.journal) << c.name;
    }
}

TEST_F(CollisionFilters, NeedAnOwnerJointWithAParentBody)
{
    // The pelvis has an owner joint, but that joint has no parent body, so switching these filters
    // off must exclude nothing.
    for (auto& model : bodies[0]->getCollisionModels()) {
        model.second->setCollidesWithParent(false);
        model.second->setCollidesWithAncestors(false);
    }
    bodies[0]->applyCollisionFilters();
    EXPECT_TRUE(doubles.journal.empty());
}

TEST_F(CollisionFilters, SkipAFluidPartner)
{
    auto fluid = std::make_unique<QXData::FluidObjectData>();
    // The fluid object has a shape, so a missing geometry is not why the pair is skipped. Both
    // directions are tried, since either partner can be the one asked.
    fluid->setGeometry(Geometry(Geometry::Sphere, QX::Vector3(0.1f, 0.0f, 0.0f)));
    shinModel().disableCollisionWith(*fluid);
    fluid->disableCollisionWith(shinModel());
    EXPECT_TRUE(doubles.journal.empty());
}

} // namespace
