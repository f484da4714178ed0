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
        upright.setRow(1, {0, 0, -1});
        upright.setRow(2, {0, 1, 0});
        plane->place(upright);
        plane->setUserData(&ground);
        kitSpace.insert(*plane, space.getPairMatrix(), 1);

        for (int i = 0; i < 2; ++i) {
            bodies[i] = adapter.getWorld().getDynamics().getKitWorld()->createBody();
            bodies[i]->setMass(1);
            bodies[i]->setBoxInertia(1, kSide, kSide, kSide);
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
        EXPECT_EQ(box.getPartners(), Partners{&ground});
    }
    EXPECT_TRUE(ground.isColliding());
    Partners partners = ground.getPartners();
    std::sort(partners.begin(), partners.end());
    Partners expected = {&boxes[0], &boxes[1]};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(partners, expected);
    EXPECT_EQ(adapter.getWorld().getBridge().getCollidingList().size(), 4u);
}

TEST_F(RestingBoxes, ABoxThatStopsTouchingIsClearedAtTheNextPass)
{
    run(30);
    bodies[1]->setPosition({1, 5, 0});
    bodies[1]->setLinearVelocity({0, 0, 0});
    adapter.stepCollisionOnly();
    EXPECT_FALSE(boxes[1].isColliding());
    EXPECT_TRUE(boxes[1].getPartners().empty());
    EXPECT_TRUE(boxes[0].isColliding());
    EXPECT_EQ(ground.getPartners(), Partners{&boxes[0]});
    EXPECT_EQ(adapter.getWorld().getBridge().getCollidingList().size(), 2u);
}

TEST(OdeAdhesion, AdhesiveForcesAreReportedOncePerWorld)
{
    pp::installBackend(nullptr);
    simtest::Settings settings({"Rubber", "Ice"});
    settings.interaction("sticky", 0.1f, 2).maxAdhesiveForce = 5;
    settings.pair("ice_rubber", "Ice", "Rubber", "sticky");
    settings.pair("rubber_rubber", "Rubber", "Rubber", "sticky");
    MainPhysicsAdapter adapter;
    testing::internal::CaptureStdout();
    adapter.create(settings.engine);
    const std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "MeWarning: maximum adhesive force is not supported; contacts do not stick\n");
    EXPECT_EQ(adapter.getWorld().getBridge().getKitBridge()->pair(1, 2).maxAdhesiveForce, 5);
}

} // namespace
