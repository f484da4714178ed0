/*
 * Drives collision models against a recording backend and checks the shape, material, sort key,
 * space membership and placement each one ends up with. The usual path is a world fixture, a
 * surface record, initialise, then place or insertIntoSpace, and destroy while the world still
 * lives. initialise makes the kit model but leaves it outside the space; the later call puts it
 * in. No test hands the world to a model, so the fixture has to be alive before initialise runs.
 * The last tests write to getTransform and run collision passes to see which models take the
 * written placement and which go with their body.
 */
#include "physics/sim/ContactBridge.h"
#include "physics/sim/MainPhysicsAdapter.h"
#include "physics/sim/PhysicsBody.h"
#include "physics/sim/PhysicsCollisionModel.h"
#include "physics/sim/PhysicsWorld.h"
#include "physics/sim/SimRegistration.h"
#include "physics/sim/Space.h"
#include "physics/sim/tests/SimTestSupport.h"

#include "platform/physics/Collider.h"
#include "platform/physics/CollisionSpace.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/tests/recording/ScopedRecordingBackend.h"
#include "scene/nodes/bodies/CollisionModelData.h"
#include "scene/nodes/tree/Geometry.h"
#include "scene/nodes/bodies/InertialBodyData.h"
#include "scene/nodes/bodies/KernelIncarnateException.h"
#include "scene/nodes/bodies/ListedMaterialNames.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

using platform::physics::ScopedRecordingBackend;
using platform::physics::ShapeType;

namespace {

// The number turns up again as the collider's owner once a model is in the space. It is not zero,
// so that check cannot pass on a field nobody wrote.
constexpr int kIncarnation = 7;

// Everything a model needs from its surroundings, built in one declaration. The engine argument
// lets a test set limits, such as a space with room for a single collider.
struct RecordedMaterialWorld {
    explicit RecordedMaterialWorld(const std::string& engine = "<Engine/>")
        : settings(std::vector<std::string>{"Steel"})
    {
        // The names a surface may choose, as the engine settings reader
        // leaves them.
        replaceListedMaterialNames({"default", "Steel"});
        // Loading comes before create because the limits in the text are taken when the world and
        // its space are made. Loaded afterwards, they would miss the space that already exists.
        simtest::load(adapter, engine);
        adapter.create(settings.engine);
    }

    // Member order matters: the recording is declared first, so it is in place before the adapter
    // makes any kit call and is destroyed after the adapter has made its last.
    ScopedRecordingBackend recording;
    simtest::Settings settings;
    MainPhysicsAdapter adapter;
};

// A null shape leaves the record without geometry of its own. That is how the tests reach both the
// fall back to the body's shape and the refusal when there is no body either.
std::unique_ptr<QXData::CollisionModelData> surface(const Geometry* shape)
{
    auto data = std::make_unique<QXData::CollisionModelData>();
    data->setName("surface");
    if (shape)
        data->setGeometry(*shape);
    return data;
}

// What the three sizes mean depends on the kind: a sphere uses only the first as its radius, a
// cuboid uses all three as its sides.
QXData::InertialBodyData bodyRecord(Geometry::Kind kind, QX::Vector3 sizes)
{
    QXData::InertialBodyData data;
    data.getGeometry().copyFrom(Geometry(kind, sizes));
    return data;
}

// The sizes pass into a, b and c unchanged, so a cuboid of 1, 2, 3 gives a box of 1, 2, 3 with no
// halving. The plane is the exception: it is given 1, 1, 0 and its kit shape must still hold
// zeros.
TEST(PhysicsCollisionModel, TheShapeKindMakesItsKitShape)
{
    struct Case {
        std::string name;
        Geometry::Kind kind;
        QX::Vector3 sizes;
        ShapeType type;
        float a, b, c;
    };
    const Case cases[] = {
        {"sphere", Geometry::Sphere, {0.5f, 0, 0}, ShapeType::Sphere, 0.5f, 0, 0},
        {"cuboid", Geometry::Cuboid, {1, 2, 3}, ShapeType::Box, 1, 2, 3},
        {"cylinder", Geometry::Cylinder, {0.25f, 2, 0}, ShapeType::Cylinder, 0.25f, 2, 0},
        {"sphyl", Geometry::Sphyl, {0.25f, 1.5f, 0}, ShapeType::Capsule, 0.25f, 1.5f, 0},
        {"plane", Geometry::Plane, {1, 1, 0}, ShapeType::Plane, 0, 0, 0},
    };
    for (const Case& c : cases) {
        // A new world for each kind keeps a collider from one case out of the next.
        RecordedMaterialWorld world;
        const Geometry shape(c.kind, c.sizes);
        auto data = surface(&shape);
        PhysicsCollisionModel model;
        model.initialise(*data, nullptr, QX::Matrix4(), kIncarnation);
        // This has to be an assertion that stops the test, since the lines below go through the
        // pointer.
        ASSERT_NE(model.getKitModel(), nullptr) << c.name;
        const platform::physics::Shape& made = model.getKitModel()->shape();
        EXPECT_EQ(made.type, c.type) << c.name;
        EXPECT_FLOAT_EQ(made.a, c.a) << c.name;
        EXPECT_FLOAT_EQ(made.b, c.b) << c.name;
        EXPECT_FLOAT_EQ(made.c, c.c) << c.name;
        // The kit model carries a pointer back to its wrapper, so the wrapper must stay at the
        // same address for as long as the kit model exists.
        EXPECT_EQ(model.getKitModel()->userData(), &model) << c.name;
        // Making the kit model and inserting it are separate steps; after initialise alone it
        // takes no part in collision.
        EXPECT_FALSE(model.isInSpace()) << c.name;
        model.destroy();
    }
}

TEST(PhysicsCollisionModel, ASurfaceWithoutAShapeTakesItsBodysAndWithoutEitherIsRefused)
{
    RecordedMaterialWorld world;
    const QXData::InertialBodyData body = bodyRecord(Geometry::Cuboid, {1, 2, 3});
    auto data = surface(nullptr);
    PhysicsCollisionModel model;
    model.initialise(*data, &body, QX::Matrix4(), kIncarnation);
    // The addresses are compared, not the sizes: the model points at the body record's own
    // geometry and keeps no copy. The record therefore has to outlive any use of getShape.
    EXPECT_EQ(model.getShape(), &body.getGeometry());
    EXPECT_EQ(model.getKitModel()->shape().type, ShapeType::Box);
    model.destroy();

    // The same surface record is used again, this time with no body to borrow from. The refusal is
    // an exception, and it must leave neither a kit model nor a collider behind.
    PhysicsCollisionModel orphan;
    EXPECT_THROW(orphan.initialise(*data, nullptr, QX::Matrix4(), kIncarnation), KernelIncarnateException);
    EXPECT_EQ(orphan.getKitModel(), nullptr);
    EXPECT_TRUE(world.adapter.getWorld().getSpace().getKitSpace()->colliders().empty());
}

// A frustum has no counterpart in the kit. initialise reports that and carries on, so every later
// call has to cope with a null kit model.
TEST(PhysicsCollisionModel, AShapeWithoutAKitShapeMakesAModelThatNeverCollides)
{
    RecordedMaterialWorld world;
    const Geometry shape(Geometry::Frustum, QX::Vector3(1, 1, 1));
    auto data = surface(&shape);
    PhysicsCollisionModel model;
    testing::internal::CaptureStdout();
    model.initialise(*data, nullptr, QX::Matrix4(), kIncarnation);
    const std::string printed = testing::internal::GetCapturedStdout();
    // The message has to name the surface in quotes, or a user with many surfaces could not tell
    // which one will not collide.
    EXPECT_NE(printed.find("'surface'"), std::string::npos) << printed;
    EXPECT_EQ(model.getKitModel(), nullptr);
    model.setMaterial("Steel");
    model.enable();
    model.place(nullptr, QX::Matrix4(), QX::Matrix4());
    model.clearContacts();
    EXPECT_FALSE(model.isInSpace());
    // Insertion answers false here instead of throwing, and the step that follows must run with
    // such a model around.
    EXPECT_FALSE(model.insertIntoSpace());
    world.adapter.step();
    EXPECT_FALSE(model.isColliding());
    model.destroy();
}

TEST(PhysicsCollisionModel, TheMaterialFallsBackToLowerCaseDefault)
{
    struct Case {
        std::string material;
        bool warns;
    };
    const Case cases[] = {{"", true}, {"Steel", false}};
    for (const Case& c : cases) {
        RecordedMaterialWorld world;
        const Geometry shape(Geometry::Sphere, QX::Vector3(1, 0, 0));
        auto data = surface(&shape);
        // The first case leaves the name unset instead of storing an empty string, so it covers a
        // record whose material was never chosen.
        if (!c.material.empty())
            data->setMaterialNameFromFSM(c.material);
        PhysicsCollisionModel model;
        testing::internal::CaptureStdout();
        model.initialise(*data, nullptr, QX::Matrix4(), kIncarnation);
        const std::string printed = testing::internal::GetCapturedStdout();
        const ContactBridge& bridge = world.adapter.getWorld().getBridge();
        const std::string expected = c.material.empty() ? "default" : c.material;
        // The lookup gets a capture of its own, which keeps anything it prints out of the test
        // output and apart from the text checked below.
        testing::internal::CaptureStdout();
        const std::uint32_t id = bridge.getMaterialId(expected);
        testing::internal::GetCapturedStdout();
        EXPECT_EQ(model.getKitModel()->material(), id) << c.material;
        // The search minds case: with no name set, the text must contain "default" in lower case,
        // and a message that only said "Default" would not count. With Steel, which the settings
        // list, the word must not appear at all.
        EXPECT_EQ(printed.find("default") != std::string::npos, c.warns) << printed;
        model.destroy();
    }
}

// The space holds the next key and each new model takes it, then moves it on by one. Starting at
// 41, the model gets 41 and 42 is left. At 65535 the sum 65536 does not fit sixteen bits, so the
// counter returns to 0 and keys can repeat after that.
TEST(PhysicsCollisionModel, SortKeysCountOnAndWrapAfterSixteenBits)
{
    RecordedMaterialWorld world;
    Space& space = world.adapter.getWorld().getSpace();
    const Geometry shape(Geometry::Sphere, QX::Vector3(1, 0, 0));
    auto data = surface(&shape);
    struct Case {
        std::uint16_t next;
        std::uint16_t key;
        std::uint16_t after;
    };
    const Case cases[] = {{0, 0, 1}, {41, 41, 42}, {65535, 65535, 0}};
    for (const Case& c : cases) {
        // The counter is set directly, which reaches the wrap without making 65536 models.
        space.nextModelKey = c.next;
        PhysicsCollisionModel model;
        model.initialise(*data, nullptr, QX::Matrix4(), kIncarnation);
        EXPECT_EQ(model.getKitModel()->sortKey(), c.key);
        EXPECT_EQ(space.nextModelKey, c.after);
        model.destroy();
    }
}

TEST(PhysicsCollisionModel, PlacingWithoutABodyMakesAFreshModelKeepingKeyMaterialAndUserData)
{
    RecordedMaterialWorld world;
    const QXData::InertialBodyData record = bodyRecord(Geometry::Sphere, {0.5f, 0, 0});
    PhysicsBody body;
    body.create(record, QX::Matrix4());
    const Geometry shape(Geometry::Sphere, QX::Vector3(0.5f, 0, 0));
    auto data = surface(&shape);
    data->setMaterialNameFromFSM("Steel");
    PhysicsCollisionModel model;
    model.initialise(*data, nullptr, QX::Matrix4(), kIncarnation);
    // Given a body, place ties the kit model to it and also puts it in the space, with no separate
    // insertion.
    model.place(&body, QX::Matrix4(), QX::Matrix4());
    ASSERT_EQ(model.getKitModel()->body(), body.getKitBody());
    EXPECT_TRUE(model.isInSpace());
    const platform::physics::Collider* following = model.getKitModel();
    // Key and material are copied out now, because the next place makes a new kit model and the
    // old pointer must not be read after it.
    const std::uint16_t key = following->sortKey();
    const std::uint32_t material = following->material();

    QX::Matrix4 reference;
    // Row 3 holds the translation, so this is a move of 2 along y.
    reference(3, 1) = 2.0f;
    model.place(nullptr, reference, QX::Matrix4());
    const platform::physics::Collider* fresh = model.getKitModel();
    EXPECT_EQ(fresh->body(), nullptr);
    EXPECT_EQ(fresh->sortKey(), key);
    EXPECT_EQ(fresh->material(), material);
    EXPECT_EQ(fresh->userData(), &model);
    EXPECT_TRUE(model.isInSpace());
    // A count of one shows that the former collider left the space when the fresh one came in; two
    // would mean the surface collides twice.
    EXPECT_EQ(world.adapter.getWorld().getSpace().getKitSpace()->colliders().size(), 1u);
    EXPECT_FLOAT_EQ(model.getTransform()(3, 1), 2.0f);
    model.destroy();
}

// A world with one sphere body at x = 3.
struct SphereBodyWorld {
    // The world and the record are members declared before the body, so both are ready when create
    // runs, and the body is destroyed before the world.
    SphereBodyWorld()
    {
        QX::Matrix4 at;
        at(3, 0) = kX;
        body.create(record, at);
    }

    static constexpr float kX = 3.0f;
    RecordedMaterialWorld world;
    const QXData::InertialBodyData record = bodyRecord(Geometry::Sphere, {0.5f, 0, 0});
    PhysicsBody body;
};

TEST(PhysicsCollisionModel, AModelFollowingABodyReportsTheBodysPlacement)
{
    SphereBodyWorld sphere;
    PhysicsBody& body = sphere.body;
    // With no shape of its own the surface takes the record's sphere, and the model then sits
    // exactly where the body does.
    auto data = surface(nullptr);
    PhysicsCollisionModel model;
    model.initialise(*data, &sphere.record, body.getTransform(), kIncarnation);
    model.place(&body, QX::Matrix4(), QX::Matrix4());
    EXPECT_FLOAT_EQ(model.getTransform()(3, 0), SphereBodyWorld::kX);
    // No step runs between moving the body and reading the model, so getTransform has to ask for
    // the body's present placement; a value stored at place would still say 3.
    body.setPosition(QX::Vector3(5, 0, 0));
    EXPECT_FLOAT_EQ(model.getTransform()(3, 0), 5.0f);
    model.destroy();
}

// The space has room for one collider and both models are made without trouble. The limit shows
// only at insertion, as a false return that leaves the second model intact and outside.
TEST(PhysicsCollisionModel, ARefusedInsertionLeavesTheModelOutOfTheSpace)
{
    RecordedMaterialWorld world("<Engine><SpaceParams maxNumCollisionObjects=\"1\"/></Engine>");
    const Geometry shape(Geometry::Sphere, QX::Vector3(1, 0, 0));
    auto data = surface(&shape);
    PhysicsCollisionModel first;
    PhysicsCollisionModel second;
    first.initialise(*data, nullptr, QX::Matrix4(), kIncarnation);
    second.initialise(*data, nullptr, QX::Matrix4(), kIncarnation);
    EXPECT_TRUE(first.insertIntoSpace());
    EXPECT_FALSE(second.insertIntoSpace());
    EXPECT_TRUE(first.isInSpace());
    EXPECT_FALSE(second.isInSpace());
    // The owner is the incarnation number given to initialise, which travels with the model into
    // the space.
    EXPECT_EQ(first.getKitModel()->owner(), static_cast<std::uintptr_t>(kIncarnation));
    first.destroy();
    second.destroy();
}

TEST(PhysicsCollisionModel, ASurfaceIsMarkedInTheSpaceOnlyWhenItsModelGotIn)
{
    RecordedMaterialWorld world("<Engine><SpaceParams maxNumCollisionObjects=\"1\"/></Engine>");
    // Here the surfaces make their own runtime models through incarnate, so the simulation has to
    // be registered before that call.
    simtest::registerSimOnce();
    const Geometry shape(Geometry::Sphere, QX::Vector3(1, 0, 0));
    auto first = surface(&shape);
    auto second = surface(&shape);
    first->incarnate(nullptr, QX::Matrix4(), kIncarnation);
    second->incarnate(nullptr, QX::Matrix4(), kIncarnation);
    first->enableRuntimeModel();
    second->enableRuntimeModel();
    EXPECT_TRUE(first->isRuntimeModelEnabled());
    EXPECT_FALSE(second->isRuntimeModelEnabled());
    first->disableRuntimeModel();
    EXPECT_FALSE(first->isRuntimeModelEnabled());
    // A refused surface does not slip in by itself when room appears. Once the first has left, the
    // second must be enabled again, and then it gets the one place.
    second->enableRuntimeModel();
    EXPECT_TRUE(second->isRuntimeModelEnabled());
    first->disincarnate();
    second->disincarnate();
    EXPECT_TRUE(world.adapter.getWorld().getSpace().getKitSpace()->colliders().empty());
}

TEST(PhysicsCollisionModel, AModelWhoseBodyWentTakesItsWrittenPlacementAtEveryPass)
{
    RecordedMaterialWorld world;
    const QXData::InertialBodyData record = bodyRecord(Geometry::Sphere, {0.5f, 0, 0});
    auto body = std::make_unique<PhysicsBody>();
    body->create(record, QX::Matrix4());
    const Geometry shape(Geometry::Sphere, QX::Vector3(0.5f, 0, 0));
    auto data = surface(&shape);
    PhysicsCollisionModel model;
    model.initialise(*data, nullptr, QX::Matrix4(), kIncarnation);
    model.place(body.get(), QX::Matrix4(), QX::Matrix4());
    EXPECT_TRUE(model.followsBody());
    // This pass runs while the body is still there, so the space has already met the model as a
    // follower before the body goes.
    world.adapter.stepCollisionOnly();
    body.reset();
    // Destroying the body lets go of the kit model without destroying it, so the pointer stays
    // good and only its body becomes null.
    ASSERT_EQ(model.getKitModel()->body(), nullptr);
    // It asked before the kit let go, and answers as the kit stands now.
    EXPECT_FALSE(model.followsBody());
    // Every pass, not only the first after the body went.
    for (const float z : {4.0f, -2.5f}) {
        QX::Matrix4 moved;
        moved(3, 2) = z;
        // getTransform gives a reference that can be written to. The write alone changes only the
        // model's matrix; the next collision pass carries it to the kit model.
        model.getTransform() = moved;
        world.adapter.stepCollisionOnly();
        EXPECT_FLOAT_EQ(model.getKitModel()->transform().position().z, z);
    }
    model.destroy();
}

// The space asks which models stand alone only when something changed: a
// model that stood alone and then follows a body goes with the body, and one
// made after a pass is placed at the next.
TEST(PhysicsCollisionModel, OnlyStandAloneModelsTakeTheirWrittenPlacementAsModelsComeAndFollow)
{
    SphereBodyWorld sphere;
    RecordedMaterialWorld& world = sphere.world;
    const Geometry shape(Geometry::Sphere, QX::Vector3(0.5f, 0, 0));
    auto data = surface(&shape);
    PhysicsCollisionModel first;
    first.initialise(*data, nullptr, QX::Matrix4(), kIncarnation);
    QX::Matrix4 written;
    written(3, 1) = 7.0f;
    // Neither place nor insertIntoSpace has been called on this model, yet the pass must still
    // carry the written y of 7 to the kit.
    first.getTransform() = written;
    world.adapter.stepCollisionOnly();
    EXPECT_FLOAT_EQ(first.getKitModel()->transform().position().y, 7.0f);
    EXPECT_FALSE(first.followsBody());

    first.place(&sphere.body, QX::Matrix4(), QX::Matrix4());
    EXPECT_TRUE(first.followsBody());
    PhysicsCollisionModel second;
    second.initialise(*data, nullptr, QX::Matrix4(), kIncarnation);
    second.getTransform() = written;
    world.adapter.stepCollisionOnly();
    // The body stands at x = 3, y = 0. Had the first model still counted as standing alone, the 7
    // written earlier would show up in y.
    EXPECT_FLOAT_EQ(first.getKitModel()->transform().position().x, SphereBodyWorld::kX);
    EXPECT_FLOAT_EQ(first.getKitModel()->transform().position().y, 0.0f);
    EXPECT_FLOAT_EQ(second.getKitModel()->transform().position().y, 7.0f);
    EXPECT_FALSE(second.followsBody());
    first.place(nullptr, QX::Matrix4(), written);
    EXPECT_FALSE(first.followsBody());
    first.destroy();
    // The question may still be asked after destroy, when there is no kit model left to look at,
    // and the answer is no.
    EXPECT_FALSE(first.followsBody());
    second.destroy();
}

} // namespace
