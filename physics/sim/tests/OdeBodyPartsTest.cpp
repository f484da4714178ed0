#include "physics/sim/MainPhysicsAdapter.h"
#include "physics/sim/SimRegistration.h"
#include "physics/sim/tests/SimTestSupport.h"

#include "scene/nodes/bodies/CollisionModelData.h"
#include "scene/nodes/tree/Geometry.h"
#include "scene/nodes/bodies/InertialBodyData.h"
#include "scene/nodes/bodies/MetaBodyData.h"
#include "scene/nodes/bodies/PhysicsLevel.h"
#include "scene/nodes/bodies/RuntimeCollisionModel.h"
#include "scene/nodes/bodies/tests/SimulationTestSupport.h"
#include "scene/nodes/bodies/tests/TestStoredJoint.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

using QXData::CollisionModelData;
using QXData::InertialBodyData;
using QXData::MetaBodyData;

namespace {

constexpr float kRadius = 0.1f;
constexpr int kBodyPartsTwoSeconds = 240;

// Body parts of a scene on ODE, gravity -y; the test stands in for the
// runtime engine, ticking the body parts that listen before every step.
struct OdeBodyParts : testing::Test, simtest::OdeSceneWorld {
    OdeBodyParts() : ticks(journal)
    {
        nodetest::registerOnce();
        simtest::registerSimOnce();
    }

    ~OdeBodyParts() override
    {
        for (auto& part : parts)
            part->disincarnate();
    }

    // A body part at the position with one collision model of the shape
    // and, when the density is positive, an inertial sphere of kRadius.
    MetaBodyData& addPart(const std::string& name, const Geometry& shape, float density, float x, float y)
    {
        auto part = std::make_unique<MetaBodyData>();
        part->setName(name);
        if (density > 0.0f) {
            auto inertial = std::make_unique<InertialBodyData>();
            inertial->getGeometry() = Geometry(Geometry::Sphere, QX::Vector3(kRadius, 0.0f, 0.0f));
            inertial->setDensity(density);
            part->setInertialBody(std::move(inertial));
        }
        auto model = std::make_unique<CollisionModelData>();
        model->setName(name);
        model->setGeometry(shape);
        part->addCollisionModel(std::move(model));
        part->getLocalTMRef() = nodetest::translation(x, y, 0.0f);
        parts.push_back(std::move(part));
        return *parts.back();
    }

    MetaBodyData& addBall(const std::string& name, float x, float y)
    {
        return addPart(name, Geometry(Geometry::Sphere, QX::Vector3(kRadius, 0.0f, 0.0f)), 1.0f, x, y);
    }

    // A slab 2 wide and 0.2 high whose top is y = 0, without inertial body.
    MetaBodyData& addGround(const std::string& name)
    {
        return addPart(name, Geometry(Geometry::Cuboid, QX::Vector3(2.0f, 0.2f, 2.0f)), 0.0f, 0.0f, -0.1f);
    }

    void incarnate(MetaBodyData& part, int level)
    {
        part.incarnate(&world.position);
        part.setPhysicsLevel(level, &world.position);
    }

    static RuntimeCollisionModel& runtimeModel(MetaBodyData& part)
    {
        return *part.getCollisionModels().begin()->second->getRuntimeModel();
    }

    static bool touching(MetaBodyData& a, MetaBodyData& b)
    {
        return runtimeModel(a).isCollidingWith(runtimeModel(b)) || runtimeModel(b).isCollidingWith(runtimeModel(a));
    }

    static RuntimeBody& runtimeBody(MetaBodyData& part) { return *part.getInertialBody()->getRuntimeBody(); }

    // One runtime tick of the listening body parts, then one step.
    void tick()
    {
        for (RuntimeEngineEventListener* listener : ticks.listeners)
            listener->onRuntimeTick();
        adapter.step();
    }

    std::vector<std::string> journal;
    nodetest::RecordingTickListeners ticks;
    std::vector<std::unique_ptr<MetaBodyData>> parts;
};

TEST_F(OdeBodyParts, ABodyPartAtFullSimulationComesToRestOnACollisionOnlyOneBelow)
{
    MetaBodyData& ground = addGround("ground");
    MetaBodyData& ball = addBall("ball", 0.0f, 1.0f);
    incarnate(ground, CollisionOnly);
    incarnate(ball, FullPhysics);
    ASSERT_TRUE(ball.isSimulated());

    for (int i = 0; i < kBodyPartsTwoSeconds; ++i)
        tick();

    EXPECT_NEAR(runtimeBody(ball).getPosition()[1], kRadius, 0.01f);
    EXPECT_LT(std::fabs(runtimeBody(ball).getLinearVelocity()[1]), 0.05f);
    EXPECT_TRUE(touching(ball, ground));
    // The collision-only part stayed where the scene put it.
    EXPECT_NEAR(runtimeModel(ground).getTransform()(3, 1), -0.1f, 1e-5f);
}

TEST_F(OdeBodyParts, ALevel4BodyPartFollowsItsAnimationAndPushesAFreeOne)
{
    adapter.setGravity(QX::Vector3(0.0f, 0.0f, 0.0f));
    MetaBodyData& pusher = addBall("pusher", 0.0f, 1.0f);
    MetaBodyData& loose = addBall("loose", 0.3f, 1.0f);
    incarnate(pusher, CollisionOnlyWithInertia);
    incarnate(loose, FullPhysics);
    ASSERT_TRUE(ticks.contains(pusher));
    ASSERT_FALSE(ticks.contains(loose));

    constexpr int kSteps = 120;
    constexpr float kStride = 0.005f;
    float animatedX = 0.0f;
    for (int i = 0; i < kSteps; ++i) {
        animatedX += kStride;
        pusher.getLocalTMRef() = nodetest::translation(animatedX, 1.0f, 0.0f);
        world.position.setChanged(true);
        tick();
        const QX::Vector3 at = runtimeBody(pusher).getPosition();
        ASSERT_NEAR(at[0], animatedX, 1e-4f) << "at step " << i;
        ASSERT_NEAR(at[1], 1.0f, 1e-4f) << "at step " << i;
    }

    // The loose ball was driven ahead of the pusher, along the push; the
    // soft contact lets the pusher in by a few centimetres, not by a radius.
    const QX::Vector3 pushed = runtimeBody(loose).getPosition();
    EXPECT_GT(pushed[0], animatedX + kRadius);
    EXPECT_GT(runtimeBody(loose).getLinearVelocity()[0], 0.0f);
    EXPECT_NEAR(pushed[1], 1.0f, 0.05f);
}

// A ball hung from the ground by a joint, resting on it 5 mm deep.
struct ParentFilter : OdeBodyParts {
    ParentFilter() : ground(addGround("ground")), ball(addBall("ball", 0.0f, kRadius - 0.005f))
    {
        joint.setMetaBody0(&ground);
        joint.setMetaBody1(&ball);
        incarnate(ground, CollisionOnly);
        ball.incarnate(&world.position);
    }

    MetaBodyData& ground;
    MetaBodyData& ball;
    nodetest::TestStoredJoint joint{"hang"};
};

TEST_F(ParentFilter, AModelThatExcludesItsParentNeverTouchesTheParentsModels)
{
    ball.getCollisionModels().begin()->second->setCollidesWithParent(false);
    ball.applyCollisionFilters();
    ball.setPhysicsLevel(FullPhysics, &world.position);

    for (int i = 0; i < kBodyPartsTwoSeconds / 4; ++i) {
        tick();
        ASSERT_FALSE(touching(ball, ground)) << "at step " << i;
    }
    // Nothing held it: it fell through the ground.
    EXPECT_LT(runtimeBody(ball).getPosition()[1], -0.2f - kRadius);
}

TEST_F(ParentFilter, WithEveryFilterOnTheSameShapesTouch)
{
    ball.applyCollisionFilters();
    ball.setPhysicsLevel(FullPhysics, &world.position);

    for (int i = 0; i < kBodyPartsTwoSeconds / 4; ++i)
        tick();
    EXPECT_TRUE(touching(ball, ground));
    EXPECT_NEAR(runtimeBody(ball).getPosition()[1], kRadius, 0.01f);
}

} // namespace
