#pragma once

#include "physics/joints/RelationshipData.h"
#include "physics/joints/SkeletalJointData.h"
#include "physics/joints/tests/JointTestSupport.h"
#include "physics/sim/MainPhysicsAdapter.h"
#include "physics/sim/MeWorld.h"
#include "physics/sim/PhysicsBody.h"
#include "physics/sim/PhysicsWorld.h"
#include "physics/sim/Relationship.h"
#include "physics/sim/SimRegistration.h"
#include "physics/sim/tests/SimTestSupport.h"

#include "base/math/Matrix3.h"
#include "base/math/Matrix4.h"
#include "platform/physics/Constraint.h"
#include "platform/physics/DynamicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/tests/recording/ScopedRecordingBackend.h"
#include "scene/nodes/tree/Geometry.h"
#include "scene/nodes/bodies/InertialBodyData.h"
#include "scene/nodes/bodies/MetaBodyData.h"
#include "scene/nodes/bodies/PhysicsLevel.h"
#include "tests/support/Translation.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace jointsim {

constexpr float kTolerance = 1e-4f;
constexpr float kBallRadius = 0.1f;
// A quarter turn, in radians.
constexpr float kQuarterTurn = 1.5707963f;

// The joint and simulation layers' registrations, once per test program.
inline void registerOnce()
{
    jointtest::registerOnce();
    simtest::registerSimOnce();
}

// A body part with an inertial sphere; its runtime body is made at the
// transform when asked.
inline std::unique_ptr<QXData::MetaBodyData> makeBodyPart(const std::string& name)
{
    auto part = std::make_unique<QXData::MetaBodyData>();
    part->setName(name);
    auto inertial = std::make_unique<QXData::InertialBodyData>();
    inertial->getGeometry() = Geometry(Geometry::Sphere, QX::Vector3(kBallRadius, 0.0f, 0.0f));
    inertial->setDensity(1.0f);
    part->setInertialBody(std::move(inertial));
    return part;
}

inline PhysicsBody& runtimeBody(QXData::MetaBodyData& part)
{
    return static_cast<PhysicsBody&>(*part.getInertialBody()->getRuntimeBody());
}

inline platform::physics::RigidBody* kitBody(QXData::MetaBodyData& part)
{
    return runtimeBody(part).getKitBody();
}

// A created physics world on the recording backend with a parent and a
// child body part whose runtime bodies exist.
struct RecordedJointWorld : testing::Test {
    RecordedJointWorld()
    {
        registerOnce();
        adapter.create(settings.engine);
        parent->getInertialBody()->incarnate(parentPlace);
        child->getInertialBody()->incarnate(childPlace);
    }

    ~RecordedJointWorld() override
    {
        child->getInertialBody()->disincarnate();
        parent->getInertialBody()->disincarnate();
    }

    platform::physics::DynamicsWorld& kitWorld() { return *adapter.getWorld().getDynamics().getKitWorld(); }
    MeWorld& dynamics() { return adapter.getWorld().getDynamics(); }

    // Binds the stored joint to the two body parts (or the world for a null
    // parent) and places it.
    template <class Stored>
    std::unique_ptr<Stored> storedJoint(QXData::MetaBodyData* parentPart, const QX::Matrix4& place)
    {
        auto joint = std::make_unique<Stored>();
        joint->setName("elbow");
        joint->setMetaBody0(parentPart);
        joint->setMetaBody1(child.get());
        joint->getLocalTMRef() = place;
        return joint;
    }

    platform::physics::ScopedRecordingBackend recording;
    simtest::Settings settings;
    MainPhysicsAdapter adapter;
    QX::Matrix4 parentPlace = testsupport::translation(0.0f, 2.0f, 0.0f);
    QX::Matrix4 childPlace = testsupport::translation(0.0f, 1.0f, 0.5f);
    std::unique_ptr<QXData::MetaBodyData> parent = makeBodyPart("upper");
    std::unique_ptr<QXData::MetaBodyData> child = makeBodyPart("lower");
};

// Two balls in free fall on ODE joined by a skeletal joint at (0, 1.5, 0)
// whose frames lie along the world axes: the parent "upper" at (0, 2, 0),
// the child "lower" 0.5 below the joint's node. The deriving fixture owns
// the joint.
struct OdeShoulderRig : simtest::OdeSceneWorld {
    // Names the joint "shoulder", joins the balls with it and places it.
    void bindShoulder(QXData::SkeletalJointData& joint)
    {
        upper->getLocalTMRef() = testsupport::translation(0.0f, 2.0f, 0.0f);
        joint.setName("shoulder");
        joint.setMetaBody0(upper.get());
        joint.setMetaBody1(lower.get());
        joint.getLocalTMRef() = kJointPlace;
        // The child body hangs below the joint's node.
        lower->getLocalTMRef() = testsupport::translation(0.0f, -0.5f, 0.0f);
        joint.getPrimaryFrame()->getLocalTMRef() = kJointPlace;
    }

    // Incarnates the balls and the joint and simulates them in full.
    void simulateShoulder(QXData::SkeletalJointData& joint)
    {
        upper->incarnate(&world.position);
        lower->incarnate(&world.position);
        upper->setPhysicsLevel(FullPhysics, &world.position);
        joint.incarnate(nullptr, &world.position);
        // A run starts from the stored set-up: frames and limits.
        joint.resetSubtree();
        joint.setPhysicsLevel(FullPhysics, &world.position);
    }

    void releaseShoulder(QXData::SkeletalJointData& joint)
    {
        joint.disincarnate(&world.position);
        lower->disincarnate();
        upper->disincarnate();
    }

    const QX::Matrix4 kJointPlace = testsupport::translation(0.0f, 1.5f, 0.0f);
    std::unique_ptr<QXData::MetaBodyData> upper = makeBodyPart("upper");
    std::unique_ptr<QXData::MetaBodyData> lower = makeBodyPart("lower");
};

inline void expectVector(const QX::Vector3& actual, const QX::Vector3& expected, const std::string& what)
{
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(actual[i], expected[i], kTolerance) << what << " [" << i << "]";
}

inline void expectKitVector(platform::physics::Vec3 actual, platform::physics::Vec3 expected, const std::string& what)
{
    expectVector(QX::Vector3(actual.x, actual.y, actual.z), QX::Vector3(expected.x, expected.y, expected.z), what);
}

// A frame whose axes are the rows of a rotation.
inline platform::physics::ConstraintFrame frameOf(const QX::Matrix3& rows, platform::physics::Vec3 origin)
{
    return {origin, {rows(0, 0), rows(0, 1), rows(0, 2)}, {rows(1, 0), rows(1, 1), rows(1, 2)}};
}

inline void expectMatrix(const QX::Matrix4& actual, const QX::Matrix4& expected, const std::string& what)
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            EXPECT_NEAR(actual(r, c), expected(r, c), kTolerance) << what << " (" << r << ", " << c << ")";
}

} // namespace jointsim
