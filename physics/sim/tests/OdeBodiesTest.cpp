/*
 * Drops spheres onto a ground plane, steps the world and checks where they settle and what the
 * contact queries answer. The fixture sets up the world and the ground, drop() adds a body with
 * its model, and run() moves time on. Contacts change only as steps run or models go away, so each
 * test steps first and then asks both sides of a pair.
 */
#include "physics/sim/ContactBridge.h"
#include "physics/sim/MainPhysicsAdapter.h"
#include "physics/sim/PhysicsBody.h"
#include "physics/sim/PhysicsCollisionModel.h"
#include "physics/sim/PhysicsWorld.h"
#include "physics/sim/SimRegistration.h"
#include "physics/sim/tests/SimTestSupport.h"

#include "platform/physics/Backend.h"
#include "scene/nodes/bodies/CollisionModelData.h"
#include "scene/nodes/tree/Geometry.h"
#include "scene/nodes/bodies/InertialBodyData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

constexpr int kIncarnation = 1;
constexpr float kRadius = 0.1f;
constexpr int kTwoSeconds = 240;

// Spheres dropped on the ground plane y = 0 of a world on ODE, gravity -y.
struct DroppedSpheres : testing::Test {
    DroppedSpheres()
    {
        simtest::registerSimOnce();
        platform::physics::installBackend(nullptr);
        adapter.create(settings.engine);
        const Geometry plane(Geometry::Plane, QX::Vector3(1, 1, 0));
        groundData.setGeometry(plane);
        ground.initialise(groundData, nullptr, QX::Matrix4(), kIncarnation);
        // The plane's normal is its local z: turn it to world y.
        QX::Matrix4 upright;
        // Rows are the images of the local axes, as the translation in row 3 of drop() shows. Row
        // 2 becomes (0, 1, 0), so local z maps to world y; row 1 becomes (0, 0, -1), which keeps
        // the matrix a proper rotation.
        upright(1, 1) = 0.0f;
        upright(1, 2) = -1.0f;
        upright(2, 1) = 1.0f;
        upright(2, 2) = 0.0f;
        ground.place(nullptr, upright, QX::Matrix4());
    }

    ~DroppedSpheres() override
    {
        // Models go before the records, because each model was initialised with a pointer to its
        // record. A slot that drop() never filled has no model, hence the null test.
        for (auto& sphere : spheres)
            if (sphere.model)
                sphere.model->destroy();
        ground.destroy();
        for (auto& sphere : spheres)
            sphere.record.disincarnate();
    }

    struct Sphere {
        QXData::InertialBodyData record;
        QXData::CollisionModelData surface;
        std::unique_ptr<PhysicsCollisionModel> model;
    };

    // At most two calls per test, since the slots are a fixed array; in return the reference stays
    // valid for the whole test.
    Sphere& drop(float x, float height)
    {
        Sphere& sphere = spheres[count++];
        sphere.record.getGeometry().copyFrom(Geometry(Geometry::Sphere, QX::Vector3(kRadius, 0, 0)));
        sphere.record.setDensity(1.0f);
        QX::Matrix4 at;
        at(3, 0) = x;
        at(3, 1) = height;
        sphere.record.incarnate(at);
        sphere.model = std::make_unique<PhysicsCollisionModel>();
        // The same matrix places body and model, so both start at the same spot.
        sphere.model->initialise(sphere.surface, &sphere.record, at, kIncarnation);
        sphere.model->insertIntoSpace();
        return sphere;
    }

    void run(int steps)
    {
        for (int i = 0; i < steps; ++i)
            adapter.step();
    }

    simtest::Settings settings;
    // Declared ahead of the models and spheres: members are destroyed in reverse order, so the
    // adapter outlives them.
    MainPhysicsAdapter adapter;
    QXData::CollisionModelData groundData;
    PhysicsCollisionModel ground;
    Sphere spheres[2];
    int count = 0;
};

TEST_F(DroppedSpheres, ASphereDroppedOnThePlaneComesToRest)
{
    Sphere& sphere = drop(0, 1.0f);
    RuntimeBody& body = *sphere.record.getRuntimeBody();
    // Taken before the first step on purpose: it goes stale if the body ever swaps its matrix
    // instead of writing into it.
    const QX::Matrix4& held = body.getTransform();
    run(kTwoSeconds);
    EXPECT_NEAR(body.getPosition()[1], kRadius, 0.01f);
    EXPECT_LT(std::fabs(body.getLinearVelocity()[1]), 0.05f);
    // The held transform followed every step.
    EXPECT_NEAR(held(3, 1), kRadius, 0.01f);
    EXPECT_NEAR(sphere.model->getTransform()(3, 1), kRadius, 0.01f);
    EXPECT_TRUE(sphere.model->isColliding());
    EXPECT_TRUE(sphere.model->isCollidingWith(ground));
    EXPECT_TRUE(ground.isCollidingWith(*sphere.model));
}

TEST_F(DroppedSpheres, DeletingACollidingModelBetweenPassesLeavesNoTraceOfIt)
{
    Sphere& gone = drop(-1, 0.5f);
    Sphere& kept = drop(1, 0.5f);
    run(kTwoSeconds);
    ASSERT_TRUE(gone.model->isCollidingWith(ground));
    // Kept for comparison only; the model behind it is freed below and must not be dereferenced.
    const PhysicsCollisionModel* goneAddress = gone.model.get();
    gone.model->destroy();
    gone.model.reset();
    // No step has run since destroy(), so the removal cannot be left to the next pass.
    const auto& partners = ground.getPartners();
    EXPECT_EQ(std::count(partners.begin(), partners.end(), goneAddress), 0);
    const auto& colliding = adapter.getWorld().getBridge().getCollidingList();
    EXPECT_EQ(std::count(colliding.begin(), colliding.end(), goneAddress), 0);
    run(10);
    EXPECT_TRUE(kept.model->isCollidingWith(ground));
    EXPECT_EQ(ground.getPartners().size(), 1u);
}

TEST_F(DroppedSpheres, AModelLeavingItsBodyKeepsTheContactsOfTheLastPass)
{
    Sphere& sphere = drop(0, 0.5f);
    run(kTwoSeconds);
    // Its kit model is replaced before anyone asked about the last pass.
    sphere.model->place(nullptr, QX::Matrix4(), sphere.model->getTransform());
    // No step follows the placement either, so both answers must come from the last pass of run().
    EXPECT_TRUE(sphere.model->isCollidingWith(ground));
    EXPECT_TRUE(ground.isCollidingWith(*sphere.model));
}

} // namespace
