#include "platform/physics/Backend.h"
#include "platform/physics/CollisionSpace.h"
#include "platform/physics/ContactTable.h"
#include "platform/physics/DynamicsWorld.h"
#include "platform/physics/RigidBody.h"

#include "platform/physics/tests/MessageCapture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

using namespace platform::physics;

namespace {

constexpr float kCollisionStep = 1.0f / 120;

// A world on ODE with gravity along -z, a space and a contact table.
struct Scene {
    Scene()
    {
        installBackend(nullptr);
        world = std::make_unique<DynamicsWorld>();
        world->setGravity({0, 0, -9.8f});
        space = std::make_unique<CollisionSpace>(*world, SpaceSettings{32, 64, 1.0f, nullptr});
        contacts = std::make_unique<ContactTable>(*space, 1);
    }
    ~Scene()
    {
        contacts.reset();
        space.reset();
        world.reset();
    }

    RigidBody* box(Vec3 at, float side)
    {
        RigidBody* b = world->createBody();
        b->setMass(1);
        b->setBoxInertia(1, side, side, side);
        b->setPosition(at);
        Collider* c = space->createCollider(Shape::box(side, side, side));
        c->attachTo(*b, Matrix4{});
        space->insert(*c, nullptr, 0);
        return b;
    }

    Collider* ground(float height)
    {
        Collider* plane = space->createCollider(Shape::plane());
        Matrix4 t;
        t.setRow(3, {0, 0, height});
        plane->place(t);
        space->insert(*plane, nullptr, 0);
        return plane;
    }

    // Step first, collide after: contacts act one step late.
    void run(int steps)
    {
        for (int i = 0; i < steps; ++i) {
            world->step(kCollisionStep);
            contacts->collide();
        }
    }

    bool touching(const Collider* x, const Collider* y) const
    {
        return std::any_of(contacts->records().begin(), contacts->records().end(), [&](const ContactRecord& r) {
            return (r.a == x && r.b == y) || (r.a == y && r.b == x);
        });
    }

    std::unique_ptr<DynamicsWorld> world;
    std::unique_ptr<CollisionSpace> space;
    std::unique_ptr<ContactTable> contacts;
};

Collider* modelOf(Scene& s, RigidBody* body)
{
    for (auto& c : s.space->colliders())
        if (c->body() == body)
            return c.get();
    return nullptr;
}

} // namespace

TEST(OdeCollision, ABoxDroppedOnAPlaneComesToRestOnIt)
{
    Scene s;
    Collider* plane = s.ground(0);
    RigidBody* box = s.box({0, 0, 2}, 1);
    s.run(360);
    // tolerance: a few millimetres of contact softness
    EXPECT_NEAR(box->position().z, 0.5f, 0.01f);
    EXPECT_NEAR(length(box->linearVelocity()), 0, 0.01f);
    ASSERT_EQ(s.contacts->records().size(), 1u);
    EXPECT_TRUE(s.touching(plane, modelOf(s, box)));
    EXPECT_GT(s.contacts->records()[0].contactCount, 0);
}

// A model placed off its body's centre and then put back on it (the same
// body, no offset) collides where the body is, not where the offset was.
// The pass keeps its contact points: one per corner of a resting box, on the
// plane, each pushing up; lifted clear, the next pass has none.
TEST(OdeCollision, TheContactPointsOfAPassLieOnThePlaneAndPushAlongItsNormal)
{
    Scene s;
    s.ground(0);
    RigidBody* box = s.box({0, 0, 2}, 1);
    s.run(360);
    ASSERT_EQ(s.contacts->records().size(), 1u);
    ASSERT_EQ(static_cast<std::size_t>(s.contacts->records()[0].contactCount), s.contacts->points().size());
    for (const ContactPoint& point : s.contacts->points()) {
        EXPECT_NEAR(0.0f, point.position.z, 0.01f);
        EXPECT_NEAR(0.5f, std::fabs(point.position.x), 0.01f);
        EXPECT_NEAR(1.0f, std::fabs(point.normal.z), 1e-4f);
    }
    box->setPosition({0, 0, 5});
    s.contacts->collide();
    EXPECT_TRUE(s.contacts->points().empty());
}

TEST(OdeCollision, AModelPutBackOnItsBodysCentreLeavesTheOldOffsetBehind)
{
    struct Case {
        const char* what;
        bool backOnCentre;
        float restingHeight;
    } cases[] = {
        {"still two metres up on its body", false, 0.5f - 2.0f},
        {"back on the centre", true, 0.5f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Scene s;
        s.ground(0);
        RigidBody* box = s.box({0, 0, 2}, 1);
        Collider* model = modelOf(s, box);
        Matrix4 raised;
        raised.setRow(3, {0, 0, 2});
        model->attachTo(*box, raised);
        if (c.backOnCentre)
            model->attachTo(*box, Matrix4{});
        s.run(480);
        EXPECT_NEAR(box->position().z, c.restingHeight, 0.01f);
    }
}

TEST(OdeCollision, APlaneFollowsItsPlacementAndItsBody)
{
    Scene s;
    // Tilted placement: the plane's z axis becomes world +z, origin at z = -1.
    Collider* plane = s.space->createCollider(Shape::plane());
    RigidBody* holder = s.world->createBody();
    holder->makeImmovable();
    holder->setPosition({0, 0, -1});
    plane->attachTo(*holder, Matrix4{});
    s.space->insert(*plane, nullptr, 0);
    RigidBody* box = s.box({0, 0, 1}, 1);
    s.run(360);
    EXPECT_NEAR(box->position().z, -0.5f, 0.01f);
    EXPECT_TRUE(s.touching(plane, modelOf(s, box)));
}

TEST(OdeCollision, APlaneMadeAfterAnotherWasDestroyedIsTheGroundThatHolds)
{
    Scene s;
    s.space->destroyCollider(s.ground(0));
    Collider* lower = s.ground(-2);
    RigidBody* box = s.box({0, 0, 1}, 1);
    s.run(600);
    EXPECT_NEAR(box->position().z, -1.5f, 0.01f);
    EXPECT_TRUE(s.touching(lower, modelOf(s, box)));
}

TEST(OdeCollision, AnImmovableBodyIsNotPushedByACollision)
{
    Scene s;
    s.world->setGravity({0, 0, 0});
    RigidBody* wall = s.box({0, 0, 0}, 1);
    wall->makeImmovable();
    RigidBody* ball = s.box({-2, 0, 0}, 0.5f);
    ball->setLinearVelocity({5, 0, 0});
    s.run(120);
    EXPECT_EQ(wall->position(), Vec3{});
    EXPECT_EQ(wall->linearVelocity(), Vec3{});
    EXPECT_LT(ball->position().x, -0.7f); // stopped at the wall, not through it
}

TEST(OdeCollision, CollisionOnlyModelsAreRecordedWithoutBeingMoved)
{
    Scene s;
    s.world->setGravity({0, 0, 0});
    RigidBody* a = s.box({0, 0, 0}, 1);
    RigidBody* b = s.box({0.5f, 0, 0}, 1);
    a->disable();
    b->disable();
    RigidBody* still = s.box({5, 0, 0}, 1);
    still->makeImmovable();
    Collider* free = s.space->createCollider(Shape::sphere(0.5f));
    Matrix4 t;
    t.setRow(3, {5.5f, 0, 0});
    free->place(t);
    s.space->insert(*free, nullptr, 0);
    s.run(3);
    EXPECT_TRUE(s.touching(modelOf(s, a), modelOf(s, b)));
    EXPECT_TRUE(s.touching(modelOf(s, still), free));
    EXPECT_EQ(a->position(), Vec3{});
    EXPECT_EQ(b->position(), (Vec3{0.5f, 0, 0}));
    EXPECT_FALSE(a->isEnabled());
    EXPECT_FALSE(b->isEnabled());
}

TEST(OdeCollision, ExcludedPairsMakeNoContacts)
{
    Scene s;
    Collider* plane = s.ground(0);
    RigidBody* box = s.box({0, 0, 0.4f}, 1);
    modelOf(s, box)->disableCollisionWith(*plane);
    s.run(60);
    EXPECT_TRUE(s.contacts->records().empty());
    EXPECT_LT(box->position().z, 0); // fell through
}

TEST(OdeCollision, FrictionAndContactTypeZero)
{
    for (int type : {2, 0}) {
        SCOPED_TRACE(type);
        Scene s;
        s.contacts->setFriction(0, 0, 1);
        s.contacts->setContactType(0, 0, type);
        s.ground(0);
        RigidBody* box = s.box({0, 0, 0.5f}, 1);
        box->setLinearVelocity({2, 0, 0});
        s.run(120);
        if (type == 0)
            EXPECT_NEAR(box->linearVelocity().x, 2, 0.01f);
        else
            EXPECT_NEAR(box->linearVelocity().x, 0, 0.01f);
    }
}

TEST(OdeCollision, RestitutionBounces)
{
    Scene s;
    s.contacts->setRestitution(0, 0, 0.8f);
    s.ground(0);
    RigidBody* box = s.box({0, 0, 1.5f}, 1);
    float highestUpwards = 0;
    for (int i = 0; i < 120; ++i) {
        s.run(1);
        highestUpwards = std::max(highestUpwards, box->linearVelocity().z);
    }
    EXPECT_GT(highestUpwards, 2.0f); // it hits at about 4.4 m/s
}

// A unit box at rest on the ground is pulled up by its weight and 3 N
// more. A pair whose adhesive force is above the 3 N holds it; below them,
// or without adhesion, it lifts off. Nothing is reported.
TEST(OdeCollision, AdhesionHoldsTouchingBodiesUpToItsForce)
{
    constexpr float kLift = 3.0f;
    struct Case {
        float adhesion;
        bool held;
    };
    for (const Case c : {Case{5.0f, true}, Case{2.0f, false}, Case{0.0f, false}}) {
        SCOPED_TRACE(c.adhesion);
        Scene s;
        MessageCapture messages;
        s.contacts->setMaxAdhesiveForce(0, 0, c.adhesion);
        s.ground(0);
        RigidBody* box = s.box({0, 0, 0.5f}, 1);
        s.run(30);
        const float weight = -s.world->gravity().z;
        for (int i = 0; i < 60; ++i) {
            box->addForce({0, 0, weight + kLift});
            s.run(1);
        }
        EXPECT_EQ(c.adhesion, s.contacts->pair(0, 0).maxAdhesiveForce);
        EXPECT_EQ(0, messages.count(MessageLevel::Warning));
        if (c.held)
            EXPECT_LT(box->position().z, 0.52f);
        else
            EXPECT_GT(box->position().z, 0.6f);
    }
}

// A body far out, placed there or flung there, is handed to the collision
// pass like any other: where the kit cannot file its model (more than about
// 2^31 of its cells from the origin) the model makes no contacts for that
// pass and the program goes on; put back near the ground, it touches again.
// A body far out that the kit can still file keeps its contacts. Each case
// runs in a child process, since the kit's refusal ends the process.
TEST(OdeCollision, ABodyFarOutSitsOutThePassesThatCannotFileItAndTouchesAgainWhenBack)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    constexpr float kFarButFiled = 5e8f;     // a unit box's cells are 2 long
    constexpr float kPastTheCells = 1.1e9f;  // over 2^31 cells of 0.5 for the small box
    constexpr float kFlung = 1e30f;
    struct Case {
        const char* name;
        Vec3 at;
        float side;
        Vec3 velocity;
        const char* outcome;
    };
    const Case cases[] = {
        {"filed far out", {kFarButFiled, 0, 0.5f}, 1, {}, "touching yes, back yes"},
        {"past the cells", {kPastTheCells, 0, 0.15f}, 0.3f, {}, "touching no, back yes"},
        {"largest float", {kLargestFloat, 0, 0}, 1, {}, "touching no, back yes"},
        {"lowest float", {-kLargestFloat, 0, 0}, 1, {}, "touching no, back yes"},
        {"flung", {0, 0, 0.5f}, 1, {kFlung, 0, 0}, "touching no, back yes"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EXIT(
            {
                Scene s;
                Collider* plane = s.ground(0);
                RigidBody* box = s.box(c.at, c.side);
                box->setLinearVelocity(c.velocity);
                s.run(2);
                const bool touching = s.touching(plane, modelOf(s, box));
                box->setPosition({0, 0, c.side / 2});
                box->setLinearVelocity({});
                s.run(2);
                std::fprintf(stderr, "touching %s, back %s\n", touching ? "yes" : "no",
                             s.touching(plane, modelOf(s, box)) ? "yes" : "no");
                std::exit(0);
            },
            ::testing::ExitedWithCode(0), c.outcome);
    }
}
