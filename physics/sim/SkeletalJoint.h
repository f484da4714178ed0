#pragma once

#include "base/math/Matrix3.h"
#include "base/math/Matrix4.h"
#include "base/math/Vector3.h"
#include "base/math/Vector4.h"
#include "physics/sim/Relationship.h"

#include <array>
#include <cstddef>
#include <cstdint>

namespace platform::physics {
class RigidBody;
class TwistSwingJoint;
}

// The twist-and-swing joint at simulation time, over a kit twist-and-swing
// constraint whose first body is the stored joint's child body (carrying the
// secondary frame) and whose second is its parent body or the world
// (carrying the primary frame). It takes its frames and limits from the
// stored joint, holds the pose, checks its hard limits and lets scripts set
// the kit's limit and drive values directly.
class SkeletalJoint : public Relationship {
public:
    // Three drive records, which play no part in this kind.
    static constexpr std::size_t kNumDofs = 3;
    // The six limit sizes, in the order they are copied from the stored joint.
    enum LimitSize : int { HardTwist, HardSwing1, HardSwing2, SoftTwist, SoftSwing1, SoftSwing2, kNumLimitSizes };
    // The kit receives half of each stored limit size, never less than the
    // floor; stiffness and damping never less than theirs.
    static constexpr float kHalf = 0.5f;
    static constexpr float kMinHalfSize = 0.005f;
    static constexpr float kMinStiffness = 0.00001f;
    static constexpr float kMinDamping = 0.00001f;
    // The hard-limit angles of degrees without a hard limit: no bound on the
    // twist, and just under half a turn (not pi) for the swings.
    static constexpr float kNoTwistLimit = 3.4028235e38f;
    static constexpr float kNoSwingLimit = 3.1415918f;
    // The hard radius of a joint without a linear hard limit.
    static constexpr float kNoRadiusLimit = 3.4028235e38f;
    // Drive targets are held to this share of the hard limits, so the drive
    // never pushes against them.
    static constexpr float kDriveLimitShare = 0.99f;
    // Angular velocities no longer than this, and rotations no larger, are
    // sent as no velocity at all.
    static constexpr float kMinDriveAngularSpeed = 0.00001f;
    static constexpr float kMinDriveAngle = 0.00001f;

    SkeletalJoint();
    // The records and settings; the kit constraint stays with the source.
    SkeletalJoint(const SkeletalJoint& other);
    ~SkeletalJoint() override;

    // The drive values reach the kit when they are set.
    void applyDrive() override {}
    // Both drive modes off.
    void releaseDrive() override;
    // Re-anchors to the parent body's enabled state first.
    void enable() override;
    void disable() override;
    // Degrees 0-2: the Euler angles (order 0) of the primary frame seen from
    // the secondary frame; other degrees 0.0.
    float getActual(unsigned degree) override;
    // The kit's hard angle where its hard-limit mask has the degree's bit,
    // else kNoTwistLimit or kNoSwingLimit.
    void getHardLimitAngles(QX::Vector3& angles) override;

    // The skeletal drive block. Twist-swing angles come in two forms: raw
    // (the relative rotation's own) and user (through the drive offset and
    // scale). These run for every skeletal effector on every tick and
    // allocate nothing.
    void getActualTwistAndSwingAngle(QX::Vector3& angles, bool raw) override;
    // Raw angles over the hard-limit angles over the drive scale.
    void getActualTwistAndSwingNormalized(QX::Vector3& values) override;
    void getActualQuat(QX::Vector4& quat) override;
    // The primary frame's origin minus the secondary frame's.
    void getActualPosition(QX::Vector3& position) override;
    // The last desired linear velocity, not a measured one.
    void getActualLinearVelocity(QX::Vector3& velocity) override;
    void getTwistAndSwingOffset(QX::Vector3& offset) override;
    void getHardLimitRadius(float& radius) override;
    void setDriveAngularEnum(int mode) override;
    void setDriveLinearEnum(int mode) override;
    void setDriveLinearStiffness(float value) override;
    void setDriveLinearDamping(float value) override;
    void setDriveLinearForceLimit(float value) override;
    void setDriveSwingStiffness(float value) override;
    void setDriveSwingDamping(float value) override;
    void setDriveSwingForceLimit(float value) override;
    void setDriveTwistStiffness(float value) override;
    void setDriveTwistDamping(float value) override;
    void setDriveTwistForceLimit(float value) override;
    // Held inside the hard limits in both forms.
    void setDriveTwistAndSwing(const QX::Vector3& target, bool raw) override;
    // Held inside the hard radius.
    void setDriveLinearPosition(const QX::Vector3& target) override;
    // Cut back so that one time step ends inside the hard radius.
    void setDriveLinearVel(const QX::Vector3& velocity) override;
    // Twist-swing rates; in user form also cut back so that one time step
    // ends inside the hard limits. The kit receives a rotation vector.
    void setDriveTwistAndSwingVel(const QX::Vector3& velocity, bool raw) override;
    void userToJointTwistAndSwing(const QX::Vector3& user, QX::Vector3& joint) override;
    void jointToUserTwistAndSwing(const QX::Vector3& joint, QX::Vector3& user) override;

    // Places the child-side frame from the joint's world transform.
    void setTransform(const QX::Matrix4& world) override;
    // The inverse of setTransform.
    void computeWorldTransform(QX::Matrix4& out) override;
    void createConstraint(QXData::RelationshipData* storedJoint, FrameBufferIterator* position) override;
    bool isEnabled() override;
    void destroyConstraint() override;
    // Switches on, never off, the limits the stored primary frame sets.
    void applyLimits(QXData::RelationshipData* storedJoint) override;
    void resetFromStored(QXData::RelationshipData* storedJoint, FrameBufferIterator* position) override;
    // Every degree fixed in the present pose until the next reset.
    void holdPose() override;
    // Prints "twist error: " and "swing error: " lines for the hard limits
    // passed.
    bool checkLimits() override;
    // The child-side frame's world origin.
    void getAnchorPosition(QX::Vector3& out) override;

    // Script setters of the kit's values. They change neither the limit
    // masks nor the copied limit sizes.
    void setDesiredTwistAndSwingAngles(const QX::Vector3& angles);
    // Component 0, 1 or 2 of the kit's desired orientation in twist-swing
    // (tangent of quarter angle) form.
    void setDesiredTwist(float value);
    void setDesiredSwing1(float value);
    void setDesiredSwing2(float value);
    void setDesiredTwistAndSwing(const QX::Vector3& twistSwing);
    void setHardLimitRadius(float radius);
    void setHardLimitTwistAngle(float angle);
    void setHardLimitSwingAngle1(float angle);
    void setHardLimitSwingAngle2(float angle);
    void setSoftLimitRadius(float radius);
    void setSoftLimitTwistAngle(float angle);
    void setSoftLimitSwingAngle1(float angle);
    void setSoftLimitSwingAngle2(float angle);
    void setSoftLimitRadialStiffness(float value);
    void setSoftLimitTwistStiffness(float value);
    void setSoftLimitSwingStiffness(float value);
    void setSoftLimitRadialDamping(float value);
    void setSoftLimitTwistDamping(float value);
    void setSoftLimitSwingDamping(float value);
    // Unchanged: axis times radians per second.
    void setDriveAngularVel(const QX::Vector3& velocity);
    // Accepted and ignored: the desired orientation is set in twist-swing
    // form.
    void setDriveQuaternion(const QX::Vector4&) {}

    // The sizes copied at creation.
    float getLimitSize(LimitSize which) const { return m_limitSizes[which]; }
    float getSoftLimitTwistAngle() { return m_limitSizes[SoftTwist]; }
    float getSoftLimitSwingAngle1() { return m_limitSizes[SoftSwing1]; }
    float getSoftLimitSwingAngle2() { return m_limitSizes[SoftSwing2]; }
    float getHardLimitTwistAngle() { return m_limitSizes[HardTwist]; }
    float getHardLimitSwingAngle1() { return m_limitSizes[HardSwing1]; }
    float getHardLimitSwingAngle2() { return m_limitSizes[HardSwing2]; }

    // Twist-swing angles of a frame's world rotation, and its world origin
    // (the primary frame on the parent side, the secondary on the child
    // side). The result is kept until the next call.
    const QX::Vector3& getPrimaryConstraintOrientationTSA();
    const QX::Vector3& getSecondaryConstraintOrientationTSA();
    const QX::Vector3& getPrimaryConstraintPosition();
    const QX::Vector3& getSecondaryConstraintPosition();

    // The secondary frame seen from the primary frame, and its twist-swing
    // angles (raw form).
    QX::Matrix3 relativeRotation() const;
    QX::Vector3 rawTwistAndSwingAngles() const;

    platform::physics::TwistSwingJoint* getKitJoint() const { return m_joint; }
    const QX::Vector3& getDriveOffset() const { return m_driveOffset; }
    const QX::Vector3& getDriveScale() const { return m_driveScale; }
    const QX::Matrix4* getSecondaryFrameTransform() const { return m_secondaryFrameTransform; }

    // Records "Relationship" as the base of this class's script lookup and
    // publishes its script names; part of the simulation layer's
    // registration.
    static void registerBindings();

private:
    // The rows of an end's frame in world coordinates: primary axis,
    // orthogonal axis, their normalised cross product.
    QX::Matrix3 frameRows(int end) const;
    // Binds the parent side again when its enabled state changed since the
    // frames were last anchored, keeping both frames where they are.
    void reanchor();
    void bindBodies(QXData::RelationshipData& storedJoint);
    // Twist into the bounds, the swing point onto the ellipse when outside
    // it, both at kDriveLimitShare of the hard limits.
    void clampToHardLimits(QX::Vector3& twistSwing);
    // Onto the sphere of kDriveLimitShare of the hard radius when outside it.
    void clampToHardRadius(QX::Vector3& offset);
    // The simulation's step, over which velocities are limited.
    static float timeStep();
    // Replaces one component of the desired orientation's twist-swing form.
    void setDesiredComponent(int component, float value);

    // What recording and the frame-buffer tick read of the joint at every
    // frame, next to the transform they write, so a frame costs them fewer
    // of its cache lines.
    platform::physics::TwistSwingJoint* m_joint = nullptr;
    const QX::Matrix4* m_secondaryFrameTransform = nullptr;
    platform::physics::RigidBody* m_parentBody = nullptr;
    std::int32_t m_parentBodyEnabled = 0;
    QX::Vector3 m_driveOffset{0.0f, 0.0f, 0.0f};
    QX::Vector3 m_driveScale{0.0f, 0.0f, 0.0f};
    QX::Vector3 m_result{0.0f, 0.0f, 0.0f};
    std::array<float, kNumLimitSizes> m_limitSizes{};
};
