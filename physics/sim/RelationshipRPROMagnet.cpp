/*
 * Holds a target pose in a kit joint that pulls the child body toward it. The degree records feed
 * the target through applyDrive, while the rotate methods write a turned target straight to the
 * kit and leave the records' angles alone; rotation mode decides whether the next drive may
 * overwrite that turn. Scripts reach both paths through the names published at the end, and their
 * position and orientation values wait in a cache until applyCachedSettings moves them to the
 * records. createConstraint comes first, since placing the target does nothing without a joint.
 */
#include "physics/sim/RelationshipRPROMagnet.h"

#include "base/core/containers/TypeName.h"
#include "base/expr/bindings/ReadMethodType.h"
#include "base/expr/values/ReflectionRegistry.h"
#include "base/expr/bindings/WriteMethodType.h"
#include "base/math/Matrix3.h"
#include "physics/joints/RelationshipData.h"
#include "physics/sim/PhysicsBody.h"
#include "platform/physics/RproJoint.h"

namespace {

constexpr int kMagnetTranslationRow = 3;
constexpr unsigned kMagnetAxes = 3;

using M = RelationshipRPROMagnet;
template <auto Setter>
using RealSetter = ExprParser::WriteMethodType<M, float, Setter>;
template <auto Setter>
using BoolSetter = ExprParser::WriteMethodType<M, bool, Setter>;
template <auto Getter>
using RealGetter = ExprParser::ReadMethodType<M, float, Getter>;

} // namespace

RelationshipRPROMagnet::RelationshipRPROMagnet() : Relationship(kNumDofs) {}

RelationshipRPROMagnet::RelationshipRPROMagnet(const RelationshipRPROMagnet& other)
    : Relationship(other),
      m_frame(other.m_frame),
      m_rotationAxis(other.m_rotationAxis),
      m_cachedPosition(other.m_cachedPosition),
      m_cachedOrientation(other.m_cachedOrientation),
      m_rotationMode(other.m_rotationMode)
{
    // The source keeps the kit joint; with the pointer left in place, both destructors would close
    // the same one.
    m_frame.joint = nullptr;
}

RelationshipRPROMagnet::~RelationshipRPROMagnet()
{
    destroyConstraint();
}

void RelationshipRPROMagnet::applyDrive()
{
    if (!m_frame.joint)
        return;
    const std::vector<DofRecord>& records = getDofRecords();
    // In rotation mode the target made by the rotate methods stays put; without this check each
    // drive would replace it with the records' angles. The strengths below are handed on in both
    // modes.
    if (!m_rotationMode) {
        QX::Matrix4 desired;
        desired.setRotationShoulderEulers(QX::Vector3(static_cast<float>(records[0].desiredPosition),
                                                      static_cast<float>(records[1].desiredPosition),
                                                      static_cast<float>(records[2].desiredPosition)));
        for (unsigned axis = 0; axis < kMagnetAxes; ++axis)
            desired(kMagnetTranslationRow, static_cast<int>(axis)) =
                static_cast<float>(records[kFirstTranslation + axis].desiredPosition);
        setTransform(desired);
    }
    m_frame.applyStrengths(records);
}

void RelationshipRPROMagnet::enable()
{
    m_frame.enable();
}

void RelationshipRPROMagnet::disable()
{
    m_frame.disable();
}

bool RelationshipRPROMagnet::isEnabled()
{
    return m_frame.isEnabled();
}

float RelationshipRPROMagnet::getActual(unsigned degree)
{
    if (degree >= kNumDofs)
        return 0.0f;
    QX::Matrix4 world;
    computeWorldTransform(world);
    // Degrees 3 to 5 map to columns 0 to 2 of the translation row, so degree 4 reads column 1.
    if (degree >= kFirstTranslation)
        return world(kMagnetTranslationRow, static_cast<int>(degree - kFirstTranslation));
    QX::Vector3 angles;
    world.getRotation().toShoulderEulers(angles);
    return angles[static_cast<int>(degree)];
}

float RelationshipRPROMagnet::getUpperLimit(unsigned degree)
{
    return RPROJointFrame::upperLimit(degree);
}

float RelationshipRPROMagnet::getLowerLimit(unsigned degree)
{
    return RPROJointFrame::lowerLimit(degree);
}

void RelationshipRPROMagnet::setTransform(const QX::Matrix4& world)
{
    if (m_frame.joint)
        m_frame.applyFrame(world);
}

void RelationshipRPROMagnet::computeWorldTransform(QX::Matrix4& out)
{
    if (m_frame.joint)
        out = m_frame.worldTransform();
}

void RelationshipRPROMagnet::createConstraint(QXData::RelationshipData* storedJoint, FrameBufferIterator* position)
{
    platform::physics::DynamicsWorld& world = kitWorldFor(*storedJoint);
    PhysicsBody& child = childRuntimeBodyOf(*storedJoint);
    m_frame.open(world, child, runtimeBodyOf(storedJoint->getMetaBody0()));
    // The stored pose goes into the records first because applyDrive takes the target from them.
    setDesiredTransform(storedJoint->getWorldTM(position));
    applyDrive();
    m_frame.joint->setSortKey(takeConstraintKey());
}

void RelationshipRPROMagnet::destroyConstraint()
{
    m_frame.close();
}

void RelationshipRPROMagnet::resetFromStored(QXData::RelationshipData* storedJoint, FrameBufferIterator* position)
{
    clearDofRecords();
    // Rotation mode has to be off before applyDrive, which would otherwise leave the turned target
    // in place. The stored pose is written after the records are cleared, so the clearing cannot
    // wipe it.
    m_rotationMode = false;
    setDesiredTransform(storedJoint->getWorldTM(position));
    applyDrive();
}

// Adds the turn to the rotation the kit holds now but takes the position from the records. Without
// a parent body repeated calls add up: two turns of 0.2 about the same axis give 0.4. The axis is
// passed by value, so normalising it here leaves the caller's vector alone.
void RelationshipRPROMagnet::turnTarget(QX::Vector3 axis, float angle)
{
    axis.normalize();
    QX::Matrix3 turn;
    turn.setRotation(axis, angle);
    QX::Matrix4 current;
    computeWorldTransform(current);
    QX::Matrix3 rotation;
    current.getRotation().multiply(rotation, turn);
    QX::Matrix4 target;
    target.setRotation(rotation);
    for (unsigned i = 0; i < kMagnetAxes; ++i)
        target(kMagnetTranslationRow, static_cast<int>(i)) =
            static_cast<float>(getDofRecord(kFirstTranslation + i).desiredPosition);
    setTransform(target);
}

void RelationshipRPROMagnet::rotateAroundAxis(float angle)
{
    // The member itself is normalised, which matters when components are set one at a time: (0, 0,
    // 2) becomes (0, 0, 1) after a turn, and setting X to 2 then gives (2, 0, 1). It starts as (0,
    // 0, 0), which has no direction, so it needs a value before the first turn.
    m_rotationAxis.normalize();
    turnTarget(m_rotationAxis, angle);
}

void RelationshipRPROMagnet::rotateAroundLocalAxis(float angle)
{
    QX::Matrix4 current;
    computeWorldTransform(current);
    QX::Matrix3 inverse = current.getRotation();
    inverse.invert();
    m_rotationAxis.normalize();
    QX::Vector3 local;
    // The inverse takes the axis from the target's own axes to the world axes that turnTarget
    // works in. If the target's own X points along world Y, the axis (1, 0, 0) becomes (0, 1, 0).
    inverse.multiplyVector(local, m_rotationAxis);
    turnTarget(local, angle);
}

void RelationshipRPROMagnet::setPositionStrength(float strength)
{
    setLinearMaxForces(QX::Vector3(strength, strength, strength));
}

void RelationshipRPROMagnet::setOrientationStrength(float strength)
{
    setAngularMaxForces(QX::Vector3(strength, strength, strength));
}

// Orientation and position both go to the records before the single drive, so the target moves
// once. In rotation mode the records still change, but the target stays where it was turned to.
void RelationshipRPROMagnet::applyCachedSettings(bool)
{
    setDesiredOrientation(m_cachedOrientation);
    setDesiredTranslation(m_cachedPosition);
    applyDrive();
}

void RelationshipRPROMagnet::setEnabled(bool on)
{
    if (on)
        enable();
    else
        disable();
}

float RelationshipRPROMagnet::getCurrentAlpha()
{
    return getActual(kFirstRotation);
}

float RelationshipRPROMagnet::getCurrentBeta()
{
    return getActual(kFirstRotation + 1);
}

float RelationshipRPROMagnet::getCurrentGamma()
{
    return getActual(kFirstRotation + 2);
}

void RelationshipRPROMagnet::registerBindings()
{
    ReflectionRegistry::SymbolTable& table = ReflectionRegistry::getInstance().getClassSymbols(
        getStaticTypeName<RelationshipRPROMagnet>(), getStaticTypeName<Relationship>());
    addBinding(table, "SetRotationX", RealSetter<&M::setRotationAxisX>::instance());
    addBinding(table, "SetRotationY", RealSetter<&M::setRotationAxisY>::instance());
    addBinding(table, "SetRotationZ", RealSetter<&M::setRotationAxisZ>::instance());
    addBinding(table, "RotateAroundAxis", RealSetter<&M::rotateAroundAxis>::instance());
    addBinding(table, "RotateAroundLocalAxis", RealSetter<&M::rotateAroundLocalAxis>::instance());
    addBinding(table, "SetRotationMode", BoolSetter<&M::setRotationMode>::instance());
    addBinding(table, "SetPositionStrength", RealSetter<&M::setPositionStrength>::instance());
    addBinding(table, "SetOrientationStrength", RealSetter<&M::setOrientationStrength>::instance());
    // The six position and orientation setters from here on only fill the cache; the target does
    // not move until ApplyCachedSettings is called.
    addBinding(table, "SetPositionX", RealSetter<&M::setCachedDesiredPositionX>::instance());
    addBinding(table, "SetPositionY", RealSetter<&M::setCachedDesiredPositionY>::instance());
    addBinding(table, "SetPositionZ", RealSetter<&M::setCachedDesiredPositionZ>::instance());
    addBinding(table, "SetOrientationAlpha", RealSetter<&M::setCachedDesiredOrientationAlpha>::instance());
    addBinding(table, "SetOrientationBeta", RealSetter<&M::setCachedDesiredOrientationBeta>::instance());
    addBinding(table, "SetOrientationGamma", RealSetter<&M::setCachedDesiredOrientationGamma>::instance());
    // The method's unread bool gives it the one-argument shape that BoolSetter binds.
    addBinding(table, "ApplyCachedSettings", BoolSetter<&M::applyCachedSettings>::instance());
    addBinding(table, "SetEnabled", BoolSetter<&M::setEnabled>::instance());
    addBinding(table, "GetCurrentAlpha", RealGetter<&M::getCurrentAlpha>::instance());
    addBinding(table, "GetCurrentBeta", RealGetter<&M::getCurrentBeta>::instance());
    addBinding(table, "GetCurrentGamma", RealGetter<&M::getCurrentGamma>::instance());
}
