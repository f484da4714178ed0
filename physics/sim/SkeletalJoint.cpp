/*
 * Runs a twist-and-swing joint between a frame on the child body (first end) and one on the parent
 * body or the world (second end). createConstraint makes the kit joint and binds the bodies, then
 * resetFromStored places both frames, reads the drive offset and scale and applies the stored
 * limits. Readings are worked out from the two frames; drive targets are mapped from user to joint
 * values and clamped to the hard limits before they reach the kit. Raw calls skip the user
 * mapping. Without a kit joint the drive and limit setters do nothing.
 */
#include "physics/sim/SkeletalJoint.h"

#include "base/core/util/ConsoleLine.h"
#include "base/core/util/StringUtils.h"
#include "base/core/containers/TypeName.h"
#include "base/expr/bindings/ReadMethodType.h"
#include "base/expr/values/ReflectionRegistry.h"
#include "base/expr/bindings/WriteMethodType.h"
#include "base/math/Quat.h"
#include "physics/joints/Constraint.h"
#include "physics/joints/JointLimit.h"
#include "physics/joints/PrimaryTwistAndSwingConstraint.h"
#include "physics/joints/RelationshipData.h"
#include "physics/joints/SkeletalJointData.h"
#include "physics/joints/TwistAndSwingLimit.h"
#include "physics/sim/KitTransform.h"
#include "physics/sim/PhysicsWorld.h"
#include "platform/physics/DynamicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/TwistSwingJoint.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace kit = platform::physics;

using TS = kit::TwistSwingJoint;

namespace {

constexpr int kSkeletalTranslationRow = 3;
// The Euler order of getActual: static X, Y, Z.
constexpr int kActualEulerOrder = 0;
constexpr int kTwist = 0;
constexpr int kSwing1 = 1;
constexpr int kSwing2 = 2;

// The primary frame's enable flags and the degrees of its limits.
using Primary = QXData::PrimaryTwistAndSwingConstraint;
using LimitDegree = QXData::TwistAndSwingLimit::Degree;

// What the kit receives of one stored limit.
struct KitLimit {
    // The stored size scaled by kHalf: the kit measures a limit from the centre to one side.
    float half;
    float stiffness;
    float damping;
};

// Raises each value to its minimum, so a stored zero or negative number still gives the kit a
// usable limit. fmax returns the other operand when one is not a number, so such a value also ends
// up as the minimum.
KitLimit kitLimitOf(const QXData::JointLimit& limit)
{
    return {std::fmax(limit.getValue() * SkeletalJoint::kHalf, SkeletalJoint::kMinHalfSize),
            std::fmax(limit.getStiffness(), SkeletalJoint::kMinStiffness),
            std::fmax(limit.getDamping(), SkeletalJoint::kMinDamping)};
}

// Component 0 is w, followed by x, y and z; fromKitQuat uses the same order on the way back.
kit::Quat toKitQuat(const QX::Vector4& q)
{
    return {q[0], q[1], q[2], q[3]};
}

QX::Vector4 fromKitQuat(kit::Quat q)
{
    return QX::Vector4(q.w, q.x, q.y, q.z);
}

QX::Matrix3 rotationOf(const QX::Matrix4& transform)
{
    return transform.getRotation();
}

// A change over one step as a rate.
QX::Vector3 perStep(const QX::Vector3& change, float dt)
{
    return QX::Vector3(change[0] / dt, change[1] / dt, change[2] / dt);
}

// The user form's quaternion flips w, x and y and keeps z; the flip is its
// own inverse, so it serves both directions.
QX::Vector4 userFlip(const QX::Vector4& q)
{
    // A quaternion and its negative are the same rotation, so (-w, -x, -y, z) turns exactly as (w,
    // x, y, -z) does: the flip amounts to reversing z.
    return QX::Vector4(-q[0], -q[1], -q[2], q[3]);
}

} // namespace

SkeletalJoint::SkeletalJoint() : Relationship(kNumDofs) {}

// Takes over the drive mapping and the limit sizes but neither the kit joint nor the secondary
// frame pointer. The copy needs its own createConstraint and resetFromStored before it acts on
// bodies.
SkeletalJoint::SkeletalJoint(const SkeletalJoint& other)
    : Relationship(other), m_driveOffset(other.m_driveOffset), m_driveScale(other.m_driveScale),
      m_limitSizes(other.m_limitSizes)
{
}

SkeletalJoint::~SkeletalJoint()
{
    destroyConstraint();
}

// Switches off both drive modes and touches nothing else. Driving again needs setDriveLinearEnum
// or setDriveAngularEnum as well as a target.
void SkeletalJoint::releaseDrive()
{
    if (!m_joint)
        return;
    m_joint->setLinearDriveMode(0);
    m_joint->setAngularDriveMode(0);
}

// Rebinds the parent side before switching on, so the joint does not start out tied to a parent
// that was disabled in the meantime. A joint that is already on returns early, so a change of the
// parent's state is picked up at the next disable and enable.
void SkeletalJoint::enable()
{
    if (!m_joint || m_joint->isEnabled())
        return;
    reanchor();
    m_joint->enable();
}

void SkeletalJoint::disable()
{
    if (m_joint && m_joint->isEnabled())
        m_joint->disable();
}

bool SkeletalJoint::isEnabled()
{
    return m_joint && m_joint->isEnabled();
}

void SkeletalJoint::reanchor()
{
    // A joint hanging from the world stays bound to it.
    if (!m_parentBody)
        return;
    // m_parentBodyEnabled remembers the state the joint was last bound with; if it is unchanged,
    // the binding is still right and nothing is touched.
    const std::int32_t parentEnabled = m_parentBody->isEnabled() ? 1 : 0;
    if (parentEnabled == m_parentBodyEnabled)
        return;
    // Both frames are read before setBodies and written back after it, so the joint keeps its
    // place whatever rebinding does to them.
    const kit::ConstraintFrame child = m_joint->frame(kFirstBody);
    const kit::ConstraintFrame parent = m_joint->frame(kSecondBody);
    m_parentBodyEnabled = parentEnabled;
    // A disabled parent is replaced by null, which ties the second end to the world until the
    // parent is enabled and the joint is reanchored.
    m_joint->setBodies(m_joint->body(kFirstBody), parentEnabled ? m_parentBody : nullptr);
    m_joint->setFrame(kFirstBody, child);
    m_joint->setFrame(kSecondBody, parent);
}

// Builds a rotation with the frame's axes as rows. The kit keeps two axes, so the third is their
// cross product: (1, 0, 0) and (0, 1, 0) give (0, 0, 1). Normalising it makes up for axes slightly
// off a right angle. The joint must exist, which the callers check.
QX::Matrix3 SkeletalJoint::frameRows(int end) const
{
    const kit::ConstraintFrame frame = m_joint->frame(end);
    QX::Vector3 third = fromKitVector(kit::cross(frame.primary, frame.orthogonal));
    third.normalize();
    return QX::Matrix3(fromKitVector(frame.primary), fromKitVector(frame.orthogonal), third);
}

// Multiplies the child's rows by the transposed parent rows, which gives the child's axes measured
// along the parent's. The transpose serves as the inverse because the rows are unit vectors at
// right angles. Two aligned frames give the identity, so twist and swing are zero there.
QX::Matrix3 SkeletalJoint::relativeRotation() const
{
    QX::Matrix3 relative = frameRows(kFirstBody);
    relative.multiplyTransposed(frameRows(kSecondBody));
    return relative;
}

QX::Vector3 SkeletalJoint::rawTwistAndSwingAngles() const
{
    return relativeRotation().toTSA();
}

// Takes the opposite relation to relativeRotation, the parent frame seen from the child, and
// splits it into Euler angles. The results are therefore not the twist and swing angles that
// getActualTwistAndSwingAngle reports. Degrees above 2 read as 0.
float SkeletalJoint::getActual(unsigned degree)
{
    if (!m_joint || degree > kSwing2)
        return 0.0f;
    QX::Matrix3 primaryInSecondary = frameRows(kSecondBody);
    primaryInSecondary.multiplyTransposed(frameRows(kFirstBody));
    return primaryInSecondary.toEulers(kActualEulerOrder)[static_cast<int>(degree)];
}

// An axis with no active hard limit reports a kNo...Limit constant in place of an angle, so
// callers can clamp against or divide by the result without testing the mask. Any bit of kSwings
// counts for both swings. Without a joint the output is left as it was.
void SkeletalJoint::getHardLimitAngles(QX::Vector3& angles)
{
    if (!m_joint)
        return;
    const std::uint32_t hard = m_joint->hardLimitMask();
    angles[kTwist] = (hard & TS::kTwist) ? m_joint->limitAngle(TS::LimitAngle::HardTwist) : kNoTwistLimit;
    const bool swings = (hard & TS::kSwings) != 0;
    angles[kSwing1] = swings ? m_joint->limitAngle(TS::LimitAngle::HardSwing1) : kNoSwingLimit;
    angles[kSwing2] = swings ? m_joint->limitAngle(TS::LimitAngle::HardSwing2) : kNoSwingLimit;
}

void SkeletalJoint::getHardLimitRadius(float& radius)
{
    if (m_joint)
        radius = (m_joint->hardLimitMask() & TS::kLinear) ? m_joint->hardRadius() : kNoRadiusLimit;
}

// Twist is clamped by itself, but the two swings are limited together by an ellipse whose
// half-axes are the scaled swing limits. std::clamp needs a twist limit that is not negative, and
// the divisions need swing limits other than zero.
void SkeletalJoint::clampToHardLimits(QX::Vector3& twistSwing)
{
    QX::Vector3 limits;
    getHardLimitAngles(limits);
    limits = limits * kDriveLimitShare;
    twistSwing[kTwist] = std::clamp(twistSwing[kTwist], -limits[kTwist], limits[kTwist]);
    const float swing2 = twistSwing[kSwing2] / limits[kSwing2];
    const float swing1 = twistSwing[kSwing1] / limits[kSwing1];
    const float e = swing2 * swing2 + swing1 * swing1;
    if (e > 1.0f) {
        // Scaling both swings by one factor puts them on the ellipse and keeps the swing's
        // direction. With limits 0.5 and 1.0 and swings 0.5 and 1.0, e is 2 and the factor about
        // 0.707, giving about 0.354 and 0.707, for which e is 1.
        const float back = std::sqrt(1.0f / e);
        twistSwing[kSwing1] *= back;
        twistSwing[kSwing2] *= back;
    }
}

void SkeletalJoint::clampToHardRadius(QX::Vector3& offset)
{
    // Set beforehand because getHardLimitRadius writes nothing when there is no joint.
    float radius = kNoRadiusLimit;
    getHardLimitRadius(radius);
    const float bound = kDriveLimitShare * radius;
    const float length = offset.calcNorm();
    // Shortens the offset without turning it: with a bound of 2, (0, 3, 4) has length 5 and
    // becomes (0, 1.2, 1.6). With a bound of zero or more, the length divided by cannot be zero
    // here.
    if (length > bound)
        offset = offset * (bound / length);
}

// Reads the step from the current physics world, so one must exist before a velocity is driven
// through the clamped paths.
float SkeletalJoint::timeStep()
{
    return PhysicsWorld::current->getTimeStep();
}

// Scales first and then adds the offset, component by component. Clamping has to come after this,
// because the hard limits are joint values.
void SkeletalJoint::userToJointTwistAndSwing(const QX::Vector3& user, QX::Vector3& joint)
{
    for (int i = kTwist; i <= kSwing2; ++i)
        joint[i] = m_driveScale[i] * user[i] + m_driveOffset[i];
}

// Multiplies by the scale again, which undoes userToJointTwistAndSwing for scales of 1 and -1.
// With scale -1 and offset 10, a user value of 5 gives the joint value 5, and (5 - 10) * -1 is 5
// again.
void SkeletalJoint::jointToUserTwistAndSwing(const QX::Vector3& joint, QX::Vector3& user)
{
    for (int i = kTwist; i <= kSwing2; ++i)
        user[i] = (joint[i] - m_driveOffset[i]) * m_driveScale[i];
}

// The raw form is the plain relative rotation. The user form flips the quaternion before splitting
// it into angles and then removes offset and scale, the reverse of the steps in
// setDriveTwistAndSwing, so a target and its reading use the same terms.
void SkeletalJoint::getActualTwistAndSwingAngle(QX::Vector3& angles, bool raw)
{
    if (!m_joint)
        return;
    if (raw) {
        angles = rawTwistAndSwingAngles();
        return;
    }
    const QX::Vector3 joint = QX::Quat::toTSA(userFlip(QX::Quat::fromMatrix(relativeRotation())));
    jointToUserTwistAndSwing(joint, angles);
}

// Expresses each raw angle as a part of its hard limit: 0.3 against a limit of 0.6 gives 0.5 with
// scale 1 and -0.5 with scale -1. The drive offset plays no part, and an axis without a limit is
// divided by its kNo...Limit constant.
void SkeletalJoint::getActualTwistAndSwingNormalized(QX::Vector3& values)
{
    if (!m_joint)
        return;
    QX::Vector3 limits;
    getHardLimitAngles(limits);
    const QX::Vector3 raw = rawTwistAndSwingAngles();
    for (int i = kTwist; i <= kSwing2; ++i)
        values[i] = raw[i] / limits[i] / m_driveScale[i];
}

// Gives the relative rotation in joint terms, without the user flip, offset or scale.
void SkeletalJoint::getActualQuat(QX::Vector4& quat)
{
    if (m_joint)
        quat = QX::Quat::fromMatrix(relativeRotation());
}

// The difference runs from the child frame's origin to the parent frame's origin, so its sign is
// the reverse of the child's offset from the parent.
void SkeletalJoint::getActualPosition(QX::Vector3& position)
{
    if (m_joint)
        position = fromKitVector(m_joint->frame(kSecondBody).origin) - fromKitVector(m_joint->frame(kFirstBody).origin);
}

// Reads back the velocity the drive was asked for, as setDriveLinearVel sets it; it is not
// measured from the bodies.
void SkeletalJoint::getActualLinearVelocity(QX::Vector3& velocity)
{
    if (m_joint)
        velocity = fromKitVector(m_joint->desiredVelocity());
}

// Divides the offset by the scale to express it in user units: an offset of 10 with scale -1 reads
// as -10. The scale must not be zero.
void SkeletalJoint::getTwistAndSwingOffset(QX::Vector3& offset)
{
    for (int i = kTwist; i <= kSwing2; ++i)
        offset[i] = m_driveOffset[i] / m_driveScale[i];
}

// Mode 0 is the one releaseDrive uses to let go; other numbers pass to the kit unchecked.
void SkeletalJoint::setDriveAngularEnum(int mode)
{
    if (m_joint)
        m_joint->setAngularDriveMode(mode);
}

void SkeletalJoint::setDriveLinearEnum(int mode)
{
    if (m_joint)
        m_joint->setLinearDriveMode(mode);
}

void SkeletalJoint::setDriveLinearStiffness(float value)
{
    if (m_joint)
        m_joint->setDriveStiffness(TS::DriveAxis::Linear, value);
}

void SkeletalJoint::setDriveLinearDamping(float value)
{
    if (m_joint)
        m_joint->setDriveDamping(TS::DriveAxis::Linear, value);
}

void SkeletalJoint::setDriveLinearForceLimit(float value)
{
    if (m_joint)
        m_joint->setDriveForceLimit(TS::DriveAxis::Linear, value);
}

// The kit has one Swing axis for stiffness, damping and force limit, so both swings share these
// values.
void SkeletalJoint::setDriveSwingStiffness(float value)
{
    if (m_joint)
        m_joint->setDriveStiffness(TS::DriveAxis::Swing, value);
}

void SkeletalJoint::setDriveSwingDamping(float value)
{
    if (m_joint)
        m_joint->setDriveDamping(TS::DriveAxis::Swing, value);
}

void SkeletalJoint::setDriveSwingForceLimit(float value)
{
    if (m_joint)
        m_joint->setDriveForceLimit(TS::DriveAxis::Swing, value);
}

void SkeletalJoint::setDriveTwistStiffness(float value)
{
    if (m_joint)
        m_joint->setDriveStiffness(TS::DriveAxis::Twist, value);
}

void SkeletalJoint::setDriveTwistDamping(float value)
{
    if (m_joint)
        m_joint->setDriveDamping(TS::DriveAxis::Twist, value);
}

void SkeletalJoint::setDriveTwistForceLimit(float value)
{
    if (m_joint)
        m_joint->setDriveForceLimit(TS::DriveAxis::Twist, value);
}

// Maps the target to joint values, clamps it and only then builds the quaternion, because the
// limits apply to angles. The flip comes last and only for user targets. Raw targets skip the
// mapping and the flip but are clamped all the same.
void SkeletalJoint::setDriveTwistAndSwing(const QX::Vector3& target, bool raw)
{
    if (!m_joint)
        return;
    QX::Vector3 joint = target;
    if (!raw)
        userToJointTwistAndSwing(target, joint);
    clampToHardLimits(joint);
    const QX::Vector4 q = QX::Quat::fromTSA(joint);
    m_joint->setDesiredOrientation(toKitQuat(raw ? q : userFlip(q)));
}

void SkeletalJoint::setDriveLinearPosition(const QX::Vector3& target)
{
    if (!m_joint)
        return;
    QX::Vector3 offset = target;
    clampToHardRadius(offset);
    m_joint->setDesiredPosition(toKitVector(offset));
}

// Limits the velocity by where it would lead in one step. With a step of 0.1, a position of (1, 0,
// 0), a velocity of (20, 0, 0) and a bound of 2, the next position (3, 0, 0) is pulled back to (2,
// 0, 0) and the velocity becomes (10, 0, 0). The step must not be zero, since the change is
// divided by it.
void SkeletalJoint::setDriveLinearVel(const QX::Vector3& velocity)
{
    if (!m_joint)
        return;
    const float dt = timeStep();
    QX::Vector3 now;
    getActualPosition(now);
    QX::Vector3 next = now + velocity * dt;
    clampToHardRadius(next);
    m_joint->setDesiredVelocity(toKitVector(perStep(next - now, dt)));
}

// Turns twist and swing rates into the single angular velocity vector the kit takes. User rates
// are scaled and limited by the position they would reach after one step; raw rates go straight to
// the conversion. Very small rates stop the drive.
void SkeletalJoint::setDriveTwistAndSwingVel(const QX::Vector3& velocity, bool raw)
{
    if (!m_joint)
        return;
    const kit::Vec3 still{0.0f, 0.0f, 0.0f};
    if (velocity.calcNorm() <= kMinDriveAngularSpeed) {
        m_joint->setDesiredAngularVelocity(still);
        return;
    }
    QX::Vector3 rate = velocity;
    if (!raw) {
        // Only the scale applies: the offset is constant, so it drops out of a rate.
        for (int i = kTwist; i <= kSwing2; ++i)
            rate[i] *= m_driveScale[i];
        const float dt = timeStep();
        QX::Vector4 actual;
        getActualQuat(actual);
        const QX::Vector3 now = QX::Quat::toTSA(actual);
        QX::Vector3 next = now + rate * dt;
        clampToHardLimits(next);
        // The rate is rebuilt from the clamped position, so a joint at its bound gets no further
        // push outward, and one beyond it is steered back.
        rate = perStep(next - now, dt);
    }
    // The rates are treated as angles of one rotation, whose axis and total angle become the
    // direction and size of the velocity. A w of about 0.9689 is cos(0.25) and gives an angle of
    // 0.5.
    const QX::Vector4 q = QX::Quat::fromTSA(rate);
    // A w rounded just past 1 is no rotation, not a NaN.
    const float angle = 2.0f * std::acos(std::min(q[0], 1.0f));
    // Near zero angle the vector part of the quaternion is almost zero too and has no dependable
    // direction, so this returns before the axis is normalised.
    if (std::fabs(angle) <= kMinDriveAngle) {
        m_joint->setDesiredAngularVelocity(still);
        return;
    }
    // (x, y, z) / sin(angle / 2) points the same way as (x, y, z), so
    // normalising alone gives the axis.
    QX::Vector3 axis(q[1], q[2], q[3]);
    axis.normalize();
    m_joint->setDesiredAngularVelocity(toKitVector(axis * angle));
}

// Moves only the child's end; the parent's frame stays. The secondary transform is applied before
// the given world transform, and computeWorldTransform takes it off again, so a transform set here
// reads back the same up to rounding.
void SkeletalJoint::setTransform(const QX::Matrix4& world)
{
    if (!m_joint)
        return;
    QX::Matrix4 childFrame = world;
    if (m_secondaryFrameTransform) {
        childFrame = *m_secondaryFrameTransform;
        childFrame.multiplyOrthonormalized(world);
    }
    m_joint->setFrame(kFirstBody, toKitFrame(childFrame));
}

// Rebuilds the child frame as a full matrix, completing the third axis by a cross product, and
// then removes the secondary transform. Without a joint the output is not written.
void SkeletalJoint::computeWorldTransform(QX::Matrix4& out)
{
    if (!m_joint)
        return;
    const kit::ConstraintFrame frame = m_joint->frame(kFirstBody);
    kit::Matrix4 rows;
    rows.setRow(0, frame.primary);
    rows.setRow(1, frame.orthogonal);
    rows.setRow(2, kit::normalised(kit::cross(frame.primary, frame.orthogonal)));
    rows.setRow(kSkeletalTranslationRow, frame.origin);
    out = fromKitTransform(rows);
    // Drift in the axes is cleaned up before the frame is combined with the secondary transform's
    // inverse.
    out.orthonormalizeIfNeeded(kOrthonormalTolerance);
    if (m_secondaryFrameTransform) {
        // Inverted afresh: a kept inverse and the copy it was made from
        // would cost every recorded frame two more cache lines of the joint
        // than the few operations do.
        QX::Matrix4 inverse = *m_secondaryFrameTransform;
        // rigidInverse suits a matrix made of a rotation and a translation, so the secondary
        // transform must not carry a scale.
        inverse.rigidInverse();
        out = inverse * out;
    }
}

// Meta body 1 becomes the kit's first body, the child, and meta body 0 the second, the parent. The
// parent is bound whatever its present state and recorded as enabled, so the next enable of a
// joint that is off finds a disabled parent and swaps it for the world.
void SkeletalJoint::bindBodies(QXData::RelationshipData& storedJoint)
{
    m_parentBodyEnabled = 1;
    m_parentBody = kitBodyOf(storedJoint.getMetaBody0());
    m_joint->setBodies(kitBodyOf(storedJoint.getMetaBody1()), m_parentBody);
}

// Makes and binds the joint but sets no frames, drive mapping or kit limits; resetFromStored does
// that. m_joint is overwritten, so an earlier joint has to go through destroyConstraint first.
void SkeletalJoint::createConstraint(QXData::RelationshipData* storedJoint, FrameBufferIterator*)
{
    kit::DynamicsWorld& world = kitWorldFor(*storedJoint);
    m_joint = world.createTwistSwing();
    bindBodies(*storedJoint);
    m_joint->setFixedMask(static_cast<std::uint32_t>(storedJoint->getFixedCoords()));
    m_joint->setSortKey(takeConstraintKey());
    // Only skeletal stored joints carry the limit caches; for other kinds m_limitSizes keeps its
    // values.
    if (auto* skeletal = dynamic_cast<QXData::SkeletalJointData*>(storedJoint)) {
        const std::array<float, 3>& hard = skeletal->getHardLimitCache();
        const std::array<float, 3>& soft = skeletal->getSoftLimitCache();
        for (int degree = kTwist; degree <= kSwing2; ++degree) {
            // Relies on the hard and the soft entries each being three neighbours in the order
            // twist, swing 1, swing 2.
            m_limitSizes[HardTwist + degree] = hard[degree];
            m_limitSizes[SoftTwist + degree] = soft[degree];
        }
    }
}

void SkeletalJoint::destroyConstraint()
{
    // Cleared ahead of the joint check, so the pointer into the stored joint is dropped even when
    // there is no kit joint to destroy.
    m_secondaryFrameTransform = nullptr;
    if (!m_joint)
        return;
    disable();
    m_joint->world().destroyConstraint(m_joint);
    // With the pointer cleared, a second call, such as the destructor's, returns early and does
    // not destroy the joint twice.
    m_joint = nullptr;
}

// Copies the stored limits of the primary frame to the kit. A limit is applied when its degree is
// enabled and the limit itself is set. Soft limits bring a size, stiffness and damping, hard
// limits only a size. A null stored joint or a missing primary frame leaves the kit as it is.
void SkeletalJoint::applyLimits(QXData::RelationshipData* storedJoint)
{
    QXData::Constraint* primary = storedJoint ? storedJoint->getPrimaryFrame() : nullptr;
    if (!m_joint || !primary)
        return;
    using Angle = TS::LimitAngle;
    using Axis = TS::LimitAxis;
    const auto limitOf = [primary](int degree, int kind) { return primary->getJointLimit(degree, kind); };
    // New bits are joined to those already there, since writing the mask outright would switch off
    // limits applied a moment before. Limits that are not set leave their bits unchanged.
    const auto widenSoft = [this](std::uint32_t bits) { m_joint->setSoftLimitMask(m_joint->softLimitMask() | bits); };
    const auto widenHard = [this](std::uint32_t bits) { m_joint->setHardLimitMask(m_joint->hardLimitMask() | bits); };

    if (primary->isDegreeEnabled(Primary::LinearFlag)) {
        const QXData::JointLimit soft = limitOf(LimitDegree::Radius, Primary::SoftKind);
        if (soft.isSet()) {
            const KitLimit k = kitLimitOf(soft);
            widenSoft(TS::kLinear);
            m_joint->setSoftRadius(k.half);
            m_joint->setSoftStiffness(Axis::Radial, k.stiffness);
            m_joint->setSoftDamping(Axis::Radial, k.damping);
        }
        const QXData::JointLimit hard = limitOf(LimitDegree::Radius, Primary::HardKind);
        if (hard.isSet()) {
            widenHard(TS::kLinear);
            m_joint->setHardRadius(kitLimitOf(hard).half);
        }
    }
    if (primary->isDegreeEnabled(Primary::TwistFlag)) {
        const QXData::JointLimit soft = limitOf(LimitDegree::Twist, Primary::SoftKind);
        if (soft.isSet()) {
            const KitLimit k = kitLimitOf(soft);
            widenSoft(TS::kTwist);
            m_joint->setLimitAngle(Angle::SoftTwist, k.half);
            m_joint->setSoftStiffness(Axis::Twist, k.stiffness);
            m_joint->setSoftDamping(Axis::Twist, k.damping);
        }
        const QXData::JointLimit hard = limitOf(LimitDegree::Twist, Primary::HardKind);
        if (hard.isSet()) {
            widenHard(TS::kTwist);
            m_joint->setLimitAngle(Angle::HardTwist, kitLimitOf(hard).half);
        }
    }
    if (primary->isDegreeEnabled(Primary::SwingFlag)) {
        // Swing 2 after swing 1: its soft stiffness and damping win.
        const struct {
            int degree;
            Angle soft, hard;
        } swings[] = {{LimitDegree::Swing1, Angle::SoftSwing1, Angle::HardSwing1},
                      {LimitDegree::Swing2, Angle::SoftSwing2, Angle::HardSwing2}};
        // Both swings share the kSwings bits, so one stored swing limit switches limiting on for
        // the pair, and the other swing then keeps the angle the kit already holds.
        for (const auto& swing : swings) {
            const QXData::JointLimit soft = limitOf(swing.degree, Primary::SoftKind);
            if (soft.isSet()) {
                const KitLimit k = kitLimitOf(soft);
                widenSoft(TS::kSwings);
                m_joint->setLimitAngle(swing.soft, k.half);
                m_joint->setSoftStiffness(Axis::Swing, k.stiffness);
                m_joint->setSoftDamping(Axis::Swing, k.damping);
            }
            const QXData::JointLimit hard = limitOf(swing.degree, Primary::HardKind);
            if (hard.isSet()) {
                widenHard(TS::kSwings);
                m_joint->setLimitAngle(swing.hard, kitLimitOf(hard).half);
            }
        }
    }
}

// Brings the joint back to its stored state: bodies, fixed degrees, drives off, frames, drive
// mapping, records and limits. Bodies are bound before the frames are set, so the stored frames
// have the last word. The stored joint must not be null once a kit joint exists.
void SkeletalJoint::resetFromStored(QXData::RelationshipData* storedJoint, FrameBufferIterator* position)
{
    if (!m_joint)
        return;
    bindBodies(*storedJoint);
    m_joint->setFixedMask(static_cast<std::uint32_t>(storedJoint->getFixedCoords()));
    m_joint->setLinearDriveMode(0);
    m_joint->setAngularDriveMode(0);
    QXData::Constraint* secondary = storedJoint->getSecondaryFrame();
    QXData::Constraint* primary = storedJoint->getPrimaryFrame();
    // Keeps the address, not a copy, so the stored transform must live as long as this joint uses
    // it. Without a secondary frame the pointer is null, and setTransform and
    // computeWorldTransform work on the child frame directly.
    m_secondaryFrameTransform = secondary ? &secondary->getTMForBuffer(position) : nullptr;
    // The kit takes unit axes at right angles; stored frames may carry a
    // scale or a slant.
    if (secondary)
        m_joint->setFrame(kFirstBody, toKitFrame(secondary->getWorldTM(position)));
    if (primary)
        m_joint->setFrame(kSecondBody, toKitFrame(primary->getWorldTM(position)));
    if (QXData::Constraint* drive = storedJoint->getDriveFrame()) {
        // The drive frame's own rotation, split into twist and swing angles, is the zero point of
        // user targets. Without a drive frame the earlier offset and scale stay in use.
        m_driveOffset = rotationOf(drive->getTMForBuffer(position)).toTSA();
        m_driveScale = drive->getFramesScale();
    }
    clearDofRecords();
    applyLimits(storedJoint);
}

// Moves the parent's frame onto the child's, which makes the present pose the joint's zero, and
// then fixes every degree there. Fixing them with the frames still apart would pull the bodies
// toward the old zero. resetFromStored restores the stored frames and fixed mask.
void SkeletalJoint::holdPose()
{
    if (!m_joint)
        return;
    const kit::ConstraintFrame child = m_joint->frame(kFirstBody);
    m_joint->setFrame(kFirstBody, child);
    m_joint->setFrame(kSecondBody, child);
    m_joint->setFixedMask(TS::kAll);
}

// Tests the raw angles against the full hard limits, not the kDriveLimitShare part used for drive
// targets, and prints what lies outside. Twist is checked alone and the swings together on an
// ellipse. A missing joint counts as within limits.
bool SkeletalJoint::checkLimits()
{
    if (!m_joint)
        return true;
    QX::Vector3 limits;
    getHardLimitAngles(limits);
    const QX::Vector3 current = rawTwistAndSwingAngles();
    bool within = true;
    std::string twistError;
    if (current[kTwist] < -limits[kTwist] || current[kTwist] > limits[kTwist]) {
        // The excess keeps its sign: with a limit of 1.0, an angle of -1.2 gives -0.2 and 1.3
        // gives 0.3.
        const float excess =
            current[kTwist] < -limits[kTwist] ? current[kTwist] + limits[kTwist] : current[kTwist] - limits[kTwist];
        twistError = "twist error: " + floatToString(excess) + "\t";
        within = false;
    }
    const float swing2 = current[kSwing2] / limits[kSwing2];
    const float swing1 = current[kSwing1] / limits[kSwing1];
    const float e = swing2 * swing2 + swing1 * swing1;
    // A result that is not a number counts as within range.
    if (e > 1.0f) {
        // When both errors occur, the twist message is printed first with printConsoleLine;
        // clearing it then stops the last block from printing it again.
        if (!twistError.empty())
            printConsoleLine(twistError);
        twistError.clear();
        // The number is the factor that would bring the swings back onto the ellipse, so it
        // shrinks as the error grows: an e of 4 prints 0.5.
        printConsoleText("swing error: " + floatToString(std::sqrt(1.0f / e)) + "\t");
        within = false;
    }
    if (!twistError.empty())
        printConsoleText(twistError);
    return within;
}

void SkeletalJoint::getAnchorPosition(QX::Vector3& out)
{
    if (m_joint)
        out = fromKitVector(m_joint->frame(kFirstBody).origin);
}

// Sends the angles to the kit as they are, without the user mapping or the clamping of
// setDriveTwistAndSwing.
void SkeletalJoint::setDesiredTwistAndSwingAngles(const QX::Vector3& angles)
{
    if (m_joint)
        m_joint->setDesiredOrientation(toKitQuat(QX::Quat::fromTSA(angles)));
}

// Changes one component by splitting the kit's present target, replacing the value and building
// the quaternion again, so the other two carry over. It uses the toTS and fromTS form, as
// setDesiredTwistAndSwing does, not the angle form of setDesiredTwistAndSwingAngles. The component
// must be 0 to 2.
void SkeletalJoint::setDesiredComponent(int component, float value)
{
    if (!m_joint)
        return;
    QX::Vector3 twistSwing = QX::Quat::toTS(fromKitQuat(m_joint->desiredOrientation()));
    twistSwing[component] = value;
    m_joint->setDesiredOrientation(toKitQuat(QX::Quat::fromTS(twistSwing)));
}

void SkeletalJoint::setDesiredTwist(float value)
{
    setDesiredComponent(kTwist, value);
}

void SkeletalJoint::setDesiredSwing1(float value)
{
    setDesiredComponent(kSwing1, value);
}

void SkeletalJoint::setDesiredSwing2(float value)
{
    setDesiredComponent(kSwing2, value);
}

void SkeletalJoint::setDesiredTwistAndSwing(const QX::Vector3& twistSwing)
{
    if (m_joint)
        m_joint->setDesiredOrientation(toKitQuat(QX::Quat::fromTS(twistSwing)));
}

// Like the limit setters that follow, this changes the size but not the limit mask, and
// getHardLimitRadius goes on reporting kNoRadiusLimit while the linear bit is off. The value is a
// size to one side and, unlike stored limits, is neither halved nor raised to a minimum.
void SkeletalJoint::setHardLimitRadius(float radius)
{
    if (m_joint)
        m_joint->setHardRadius(radius);
}

void SkeletalJoint::setHardLimitTwistAngle(float angle)
{
    if (m_joint)
        m_joint->setLimitAngle(TS::LimitAngle::HardTwist, angle);
}

void SkeletalJoint::setHardLimitSwingAngle1(float angle)
{
    if (m_joint)
        m_joint->setLimitAngle(TS::LimitAngle::HardSwing1, angle);
}

void SkeletalJoint::setHardLimitSwingAngle2(float angle)
{
    if (m_joint)
        m_joint->setLimitAngle(TS::LimitAngle::HardSwing2, angle);
}

void SkeletalJoint::setSoftLimitRadius(float radius)
{
    if (m_joint)
        m_joint->setSoftRadius(radius);
}

void SkeletalJoint::setSoftLimitTwistAngle(float angle)
{
    if (m_joint)
        m_joint->setLimitAngle(TS::LimitAngle::SoftTwist, angle);
}

void SkeletalJoint::setSoftLimitSwingAngle1(float angle)
{
    if (m_joint)
        m_joint->setLimitAngle(TS::LimitAngle::SoftSwing1, angle);
}

void SkeletalJoint::setSoftLimitSwingAngle2(float angle)
{
    if (m_joint)
        m_joint->setLimitAngle(TS::LimitAngle::SoftSwing2, angle);
}

void SkeletalJoint::setSoftLimitRadialStiffness(float value)
{
    if (m_joint)
        m_joint->setSoftStiffness(TS::LimitAxis::Radial, value);
}

void SkeletalJoint::setSoftLimitTwistStiffness(float value)
{
    if (m_joint)
        m_joint->setSoftStiffness(TS::LimitAxis::Twist, value);
}

// One value serves both swings, so the last call wins over what applyLimits took from either
// stored swing.
void SkeletalJoint::setSoftLimitSwingStiffness(float value)
{
    if (m_joint)
        m_joint->setSoftStiffness(TS::LimitAxis::Swing, value);
}

void SkeletalJoint::setSoftLimitRadialDamping(float value)
{
    if (m_joint)
        m_joint->setSoftDamping(TS::LimitAxis::Radial, value);
}

void SkeletalJoint::setSoftLimitTwistDamping(float value)
{
    if (m_joint)
        m_joint->setSoftDamping(TS::LimitAxis::Twist, value);
}

void SkeletalJoint::setSoftLimitSwingDamping(float value)
{
    if (m_joint)
        m_joint->setSoftDamping(TS::LimitAxis::Swing, value);
}

// Takes an angular velocity vector as it is, with no twist and swing conversion, scaling or limit
// check; setDriveTwistAndSwingVel does those.
void SkeletalJoint::setDriveAngularVel(const QX::Vector3& velocity)
{
    if (m_joint)
        m_joint->setDesiredAngularVelocity(toKitVector(velocity));
}

// The four constraint getters return a reference to the same m_result, so the next such call
// changes what an earlier reference shows; copy the value before asking for another. Without a
// joint the last result comes back.
const QX::Vector3& SkeletalJoint::getPrimaryConstraintOrientationTSA()
{
    if (m_joint)
        m_result = frameRows(kSecondBody).toTSA();
    return m_result;
}

const QX::Vector3& SkeletalJoint::getSecondaryConstraintOrientationTSA()
{
    if (m_joint)
        m_result = frameRows(kFirstBody).toTSA();
    return m_result;
}

const QX::Vector3& SkeletalJoint::getPrimaryConstraintPosition()
{
    if (m_joint)
        m_result = fromKitVector(m_joint->frame(kSecondBody).origin);
    return m_result;
}

const QX::Vector3& SkeletalJoint::getSecondaryConstraintPosition()
{
    if (m_joint)
        m_result = fromKitVector(m_joint->frame(kFirstBody).origin);
    return m_result;
}

void SkeletalJoint::registerBindings()
{
    using namespace ExprParser;
    using S = SkeletalJoint;
    using V = QX::Vector3;
    ReflectionRegistry& registry = ReflectionRegistry::getInstance();
    // Records Relationship as the base here, because the kind registration leaves that to classes
    // that publish script names.
    registry.addBaseClass(getStaticTypeName<SkeletalJoint>(), getStaticTypeName<Relationship>());
    ReflectionRegistry::SymbolTable& table = registry.getClassSymbols(getStaticTypeName<SkeletalJoint>());
    // Scripts find methods by these strings, so a method may be renamed freely, but a changed
    // string breaks the scripts that use it.
    addBinding(table, "setDesiredTwistAndSwingAngles",
               WriteMethodType<S, const V&, &S::setDesiredTwistAndSwingAngles>::instance());
    addBinding(table, "setDesiredTwist", WriteMethodType<S, float, &S::setDesiredTwist>::instance());
    addBinding(table, "setDesiredSwing1", WriteMethodType<S, float, &S::setDesiredSwing1>::instance());
    addBinding(table, "setDesiredSwing2", WriteMethodType<S, float, &S::setDesiredSwing2>::instance());
    addBinding(table, "setDesiredTwistAndSwing", WriteMethodType<S, const V&, &S::setDesiredTwistAndSwing>::instance());
    // The drive block's operations are virtual, so scripts reach the same
    // code as a skeletal effector does.
    addBinding(table, "setDriveLinearEnum", WriteMethodType<S, int, &S::setDriveLinearEnum>::instance());
    addBinding(table, "setDriveAngularEnum", WriteMethodType<S, int, &S::setDriveAngularEnum>::instance());
    addBinding(table, "setHardLimitRadius", WriteMethodType<S, float, &S::setHardLimitRadius>::instance());
    addBinding(table, "setHardLimitTwistAngle", WriteMethodType<S, float, &S::setHardLimitTwistAngle>::instance());
    addBinding(table, "setHardLimitSwingAngle1", WriteMethodType<S, float, &S::setHardLimitSwingAngle1>::instance());
    addBinding(table, "setHardLimitSwingAngle2", WriteMethodType<S, float, &S::setHardLimitSwingAngle2>::instance());
    addBinding(table, "setSoftLimitRadius", WriteMethodType<S, float, &S::setSoftLimitRadius>::instance());
    addBinding(table, "setSoftLimitTwistAngle", WriteMethodType<S, float, &S::setSoftLimitTwistAngle>::instance());
    addBinding(table, "setSoftLimitSwingAngle1", WriteMethodType<S, float, &S::setSoftLimitSwingAngle1>::instance());
    addBinding(table, "setSoftLimitSwingAngle2", WriteMethodType<S, float, &S::setSoftLimitSwingAngle2>::instance());
    addBinding(table, "setSoftLimitRadialStiffness",
               WriteMethodType<S, float, &S::setSoftLimitRadialStiffness>::instance());
    addBinding(table, "setSoftLimitTwistStiffness",
               WriteMethodType<S, float, &S::setSoftLimitTwistStiffness>::instance());
    addBinding(table, "setSoftLimitSwingStiffness",
               WriteMethodType<S, float, &S::setSoftLimitSwingStiffness>::instance());
    addBinding(table, "setSoftLimitRadialDamping",
               WriteMethodType<S, float, &S::setSoftLimitRadialDamping>::instance());
    addBinding(table, "setSoftLimitTwistDamping", WriteMethodType<S, float, &S::setSoftLimitTwistDamping>::instance());
    addBinding(table, "setSoftLimitSwingDamping", WriteMethodType<S, float, &S::setSoftLimitSwingDamping>::instance());
    addBinding(table, "setDriveLinearStiffness", WriteMethodType<S, float, &S::setDriveLinearStiffness>::instance());
    addBinding(table, "setDriveTwistStiffness", WriteMethodType<S, float, &S::setDriveTwistStiffness>::instance());
    addBinding(table, "setDriveSwingStiffness", WriteMethodType<S, float, &S::setDriveSwingStiffness>::instance());
    addBinding(table, "setDriveLinearDamping", WriteMethodType<S, float, &S::setDriveLinearDamping>::instance());
    addBinding(table, "setDriveTwistDamping", WriteMethodType<S, float, &S::setDriveTwistDamping>::instance());
    addBinding(table, "setDriveSwingDamping", WriteMethodType<S, float, &S::setDriveSwingDamping>::instance());
    addBinding(table, "setDriveLinearForceLimit", WriteMethodType<S, float, &S::setDriveLinearForceLimit>::instance());
    addBinding(table, "setDriveTwistForceLimit", WriteMethodType<S, float, &S::setDriveTwistForceLimit>::instance());
    addBinding(table, "setDriveSwingForceLimit", WriteMethodType<S, float, &S::setDriveSwingForceLimit>::instance());
    addBinding(table, "setDriveLinearVel", WriteMethodType<S, const V&, &S::setDriveLinearVel>::instance());
    addBinding(table, "setDriveAngularVel", WriteMethodType<S, const V&, &S::setDriveAngularVel>::instance());
    addBinding(table, "setDriveQuaternion", WriteMethodType<S, const QX::Vector4&, &S::setDriveQuaternion>::instance());
    addBinding(table, "getSoftLimitTwistAngle", ReadMethodType<S, float, &S::getSoftLimitTwistAngle>::instance());
    addBinding(table, "getSoftLimitSwingAngle1", ReadMethodType<S, float, &S::getSoftLimitSwingAngle1>::instance());
    addBinding(table, "getSoftLimitSwingAngle2", ReadMethodType<S, float, &S::getSoftLimitSwingAngle2>::instance());
    addBinding(table, "getHardLimitTwistAngle", ReadMethodType<S, float, &S::getHardLimitTwistAngle>::instance());
    addBinding(table, "getHardLimitSwingAngle1", ReadMethodType<S, float, &S::getHardLimitSwingAngle1>::instance());
    addBinding(table, "getHardLimitSwingAngle2", ReadMethodType<S, float, &S::getHardLimitSwingAngle2>::instance());
    addBinding(table, "getPrimaryConstraintOrientationTSA",
               ReadMethodType<S, const V&, &S::getPrimaryConstraintOrientationTSA>::instance());
    addBinding(table, "getSecondaryConstraintOrientationTSA",
               ReadMethodType<S, const V&, &S::getSecondaryConstraintOrientationTSA>::instance());
    // The two position names keep the spelling scripts have always used.
    addBinding(table, "getPrimaryConstraintPostion",
               ReadMethodType<S, const V&, &S::getPrimaryConstraintPosition>::instance());
    addBinding(table, "getSecondaryConstraintPostion",
               ReadMethodType<S, const V&, &S::getSecondaryConstraintPosition>::instance());
}
