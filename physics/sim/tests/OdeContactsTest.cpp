/*
 * Checks the contact bookkeeping and the adhesive force on boxes resting on a plane. The fixture
 * creates colliders and bodies directly in the kit and links each collider to a model through its
 * user data; stepping then fills those models' partner lists and the bridge's colliding list. The
 * tests step until contact exists, change a body or the contact table, and look at the result of
 * the following passes.
 */
#include "physics/sim/ContactBridge.h"
#include "physics/sim/MainPhysicsAdapter.h"
#include "physics/sim/MeWorld.h"
#include "physics/sim/PhysicsCollisionModel.h"
#include "physics/sim/PhysicsWorld.h"
#include "physics/sim/Space.h"
#include "physics/sim/tests/SimTestSupport.h"

#include "platform/physics/Backend.h"
#include "platform/physics/Collider.h"
#include "platform/physics/CollisionSpace.h"
#include "platform/physics/ContactTable.h"
#include "platform/physics/DynamicsWorld.h"
#include "platform/physics/RigidBody.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace pp = platform::physics;

namespace {

using Partners = std::vector<PhysicsCollisionModel*>;

// Two boxes resting on the ground plane y = 0 of a world on ODE, gravity -y.
struct RestingBoxes : testing::Test {
    RestingBoxes()
    {
        pp::installBackend(nullptr);
        adapter.create(settings.engine);
        Space& space = adapter.getWorld().getSpace();
        pp::CollisionSpace& kitSpace = *space.getKitSpace();

        pp::Collider* plane = kitSpace.createCollider(pp::Shape::plane());
        // The plane's normal is its local z: turn it to world y.
        pp::Matrix4 upright;
        // Row 2 sends local z to world y; row 1 sends local y to world -z, so the result stays a
        // rotation.
        upright.setRow(1, {0, 0, -1});
        upright.setRow(2, {0, 1, 0});
        plane->place(upright);
        // The address stored here is what comes back as a partner in the tests, so it must be the
        // very model they query.
        plane->setUserData(&ground);
        kitSpace.insert(*plane, space.getPairMatrix(), 1);

        for (int i = 0; i < 2; ++i) {
            bodies[i] = adapter.getWorld().getDynamics().getKitWorld()->createBody();
            bodies[i]->setMass(1);
            bodies[i]->setBoxInertia(1, kSide, kSide, kSide);
            // Half a side up puts the bottom face at y = 0. The centres are 2 apart and a side is
            // 0.2, so the boxes never start in contact with each other.
            bodies[i]->setPosition({i == 0 ? -1.0f : 1.0f, kSide / 2, 0});
            pp::Collider* model = kitSpace.createCollider(pp::Shape::box(kSide, kSide, kSide));
            model->attachTo(*bodies[i], pp::Matrix4{});
            model->setUserData(&boxes[i]);
            kitSpace.insert(*model, space.getPairMatrix(), 2 + i);
        }
    }

    void run(int steps)
    {
        for (int i = 0; i < steps; ++i)
            adapter.step();
    }

    static constexpr float kSide = 0.2f;
    simtest::Settings settings;
    MainPhysicsAdapter adapter;
    PhysicsCollisionModel ground;
    PhysicsCollisionModel boxes[2];
    pp::RigidBody* bodies[2] = {};
};

TEST_F(RestingBoxes, EachBoxTouchesThePlaneAndThePlaneBothBoxes)
{
    run(30);
    for (const PhysicsCollisionModel& box : boxes) {
        EXPECT_TRUE(box.isColliding());
        // Exact equality also rules out duplicates, however many contact points the pair has.
        EXPECT_EQ(box.getPartners(), Partners{&ground});
    }
    EXPECT_TRUE(ground.isColliding());
    // Both lists are sorted because the order of partners is not part of what is tested.
    Partners partners = ground.getPartners();
    std::sort(partners.begin(), partners.end());
    Partners expected = {&boxes[0], &boxes[1]};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(partners, expected);
    // Only three models touch, yet four entries are expected: two for each touching pair. With one
    // pair left, the next test expects two.
    EXPECT_EQ(adapter.getWorld().getBridge().getCollidingList().size(), 4u);
}

TEST_F(RestingBoxes, ABoxThatStopsTouchingIsClearedAtTheNextPass)
{
    run(30);
    bodies[1]->setPosition({1, 5, 0});
    bodies[1]->setLinearVelocity({0, 0, 0});
    // One collision-only pass is enough to drop the old pair; no full step is needed.
    adapter.stepCollisionOnly();
    EXPECT_FALSE(boxes[1].isColliding());
    EXPECT_TRUE(boxes[1].getPartners().empty());
    EXPECT_TRUE(boxes[0].isColliding());
    EXPECT_EQ(ground.getPartners(), Partners{&boxes[0]});
    EXPECT_EQ(adapter.getWorld().getBridge().getCollidingList().size(), 2u);
}

// A box resting on the plane is pulled up by its weight plus a lift. An
// adhesive force above the lift holds it down; one below it, or none, lets
// it go. Nothing is printed about adhesion.
TEST_F(RestingBoxes, AContactHoldsTheBodiesTogetherUpToTheAdhesiveForce)
{
    constexpr float kLift = 3.0f;
    constexpr int kPullSteps = 60;
    struct Case {
        float adhesion;
        bool held;
    };
    // The boxes have mass 1, so the weight equals the size of gravity.
    const float weight = -adapter.getWorld().getDynamics().gravity.getY();
    ASSERT_GT(weight, 0.0f);
    run(30);
    // Measured rather than taken as kSide / 2, since a resting box may settle slightly into the
    // plane.
    const float resting = bodies[0]->position().y;
    pp::ContactTable& table = *adapter.getWorld().getBridge().getKitBridge();
    // Against a lift of 3, an adhesion of 5 holds, while 2 and 0 let go.
    for (const Case c : {Case{5.0f, true}, Case{2.0f, false}, Case{0.0f, false}}) {
        SCOPED_TRACE(c.adhesion);
        // An earlier case may have pulled the box away, so each one starts again at rest on the
        // plane.
        bodies[0]->setPosition({-1, resting, 0});
        bodies[0]->setLinearVelocity({0, 0, 0});
        table.setMaxAdhesiveForce(0, 0, c.adhesion);
        EXPECT_EQ(c.adhesion, table.pair(0, 0).maxAdhesiveForce);
        adapter.stepCollisionOnly();

        testing::internal::CaptureStdout();
        for (int i = 0; i < kPullSteps; ++i) {
            // Added anew before every step, because the kit clears forces after stepping. Once
            // free, the box feels only the net 3 upward: at 120 steps a second, 60 steps lift it
            // about 0.5 * 3 * 0.5 * 0.5 = 0.375, well over the 0.1 asked for.
            bodies[0]->addForce({0, weight + kLift, 0});
            adapter.step();
        }
        EXPECT_EQ("", testing::internal::GetCapturedStdout());

        const float risen = bodies[0]->position().y - resting;
        if (c.held)
            EXPECT_NEAR(0.0f, risen, 0.01f);
        else
            EXPECT_GT(risen, 0.1f);
    }
}

} // namespace
