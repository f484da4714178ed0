/*
 * Holds the drive targets of a runtime joint, one record per degree, and gives the joint kinds
 * their shared access to bodies and the kit world. The vector and transform setters all pass
 * through the single-degree setters, which check the index. Writing a record does not touch the
 * kit; a derived kind hands the values on when it applies its drive.
 */
#include "physics/sim/Relationship.h"

#include "base/core/errors/QXException.h"
#include "base/math/Matrix3.h"
#include "physics/joints/RelationshipData.h"
#include "physics/sim/MeWorld.h"
#include "physics/sim/PhysicsBody.h"
#include "physics/sim/PhysicsWorld.h"
#include "scene/nodes/bodies/InertialBodyData.h"
#include "scene/nodes/bodies/MetaBodyData.h"

namespace {

// The rotational or the translational degrees of a six-degree joint.
constexpr unsigned kAxes = 3;

} // namespace

// The count fixes which degrees exist: with one record only degree 0 is kept, and writes to degree
// 1 or above are dropped.
Relationship::Relationship(std::size_t numDofs) : m_dofRecords(numDofs) {}

void Relationship::setDofMaxForce(unsigned degree, double force)
{
    if (degree < m_dofRecords.size())
        m_dofRecords[degree].maxForce = force;
}

void Relationship::setDofDesiredVelocity(unsigned degree, double velocity)
{
    if (degree < m_dofRecords.size())
        m_dofRecords[degree].desiredVelocity = velocity;
}

void Relationship::setDofDesiredPosition(unsigned degree, double position)
{
    if (degree < m_dofRecords.size())
        m_dofRecords[degree].desiredPosition = position;
}

void Relationship::setLinearMaxForces(const QX::Vector3& forces)
{
    for (unsigned axis = 0; axis < kAxes; ++axis)
        setDofMaxForce(kFirstTranslation + axis, forces[axis]);
}

void Relationship::setAngularMaxForces(const QX::Vector3& forces)
{
    // A joint with a single record takes just forces[0] here, and nothing from setLinearMaxForces,
    // whose degrees start at 3.
    for (unsigned axis = 0; axis < kAxes; ++axis)
        setDofMaxForce(kFirstRotation + axis, forces[axis]);
}

void Relationship::setTransform(const QX::Matrix4&) {}

void Relationship::computeWorldTransform(QX::Matrix4&) {}

void Relationship::applyLimits(QXData::RelationshipData*) {}

bool Relationship::checkLimits()
{
    return true;
}

void Relationship::getAnchorPosition(QX::Vector3&) {}

void Relationship::setDesiredOrientation(const QX::Vector3& angles)
{
    for (unsigned axis = 0; axis < kAxes; ++axis)
        setDofDesiredPosition(kFirstRotation + axis, angles[axis]);
}

void Relationship::setDesiredTranslation(const QX::Vector3& translation)
{
    for (unsigned axis = 0; axis < kAxes; ++axis)
        setDofDesiredPosition(kFirstTranslation + axis, translation[axis]);
}

// Changes desired positions only; the records' forces and velocities stay as they were.
void Relationship::setDesiredTransform(const QX::Matrix4& transform)
{
    constexpr int kTranslationRow = 3;
    setDesiredTranslation(
        QX::Vector3(transform(kTranslationRow, 0), transform(kTranslationRow, 1), transform(kTranslationRow, 2)));
    QX::Vector3 angles;
    transform.getRotation().toShoulderEulers(angles);
    setDesiredOrientation(angles);
}

// Resets the values but keeps the number of records, so the same degrees stay valid.
void Relationship::clearDofRecords()
{
    for (DofRecord& record : m_dofRecords)
        record = DofRecord();
}

DofRecord Relationship::getDofRecord(unsigned degree) const
{
    return degree < m_dofRecords.size() ? m_dofRecords[degree] : DofRecord();
}

// The world transform is saved before the matrix is made relative, because joints that use this
// one as their reference need world values. With pure translations, a joint at x = 5 and a
// reference at x = 3 record 2 and keep 5. A reference that is itself a Relationship answers with
// its last filled transform, so it must be filled first to match this moment.
void Relationship::fillTM(QX::Matrix4& matrix)
{
    computeWorldTransform(matrix);
    m_currentTransform = matrix;
    if (m_referenceFrame)
        matrix.multiplyInverse(m_referenceFrame->getWorldTMToBuffer());
}

SymbolSource* Relationship::getParent(bool)
{
    return m_storedJoint;
}

PhysicsBody* Relationship::runtimeBodyOf(const QXData::MetaBodyData* body)
{
    if (!body || !body->getInertialBody())
        return nullptr;
    // The cast gives null both for a missing runtime body and for one of another type.
    return dynamic_cast<PhysicsBody*>(body->getInertialBody()->getRuntimeBody());
}

platform::physics::RigidBody* Relationship::kitBodyOf(const QXData::MetaBodyData* body)
{
    PhysicsBody* runtime = runtimeBodyOf(body);
    return runtime ? runtime->getKitBody() : nullptr;
}

PhysicsBody& Relationship::childRuntimeBodyOf(QXData::RelationshipData& storedJoint)
{
    // Meta body 1 is the child side; the hinge takes its parent from meta body 0.
    PhysicsBody* child = runtimeBodyOf(storedJoint.getMetaBody1());
    if (!child)
        throw QXException("The joint '" + storedJoint.getName() + "' has no runtime body on its child side");
    return *child;
}

platform::physics::DynamicsWorld& Relationship::kitWorldFor(QXData::RelationshipData& storedJoint)
{
    // Null covers two cases: no current world, and a current world whose kit world does not exist.
    platform::physics::DynamicsWorld* world =
        PhysicsWorld::current ? PhysicsWorld::current->getDynamics().getKitWorld() : nullptr;
    if (!world)
        throw QXException("No physics world for the joint '" + storedJoint.getName() + "'");
    return *world;
}

// Returns the present number and advances it for the next caller. It does not check for a current
// world, so kitWorldFor should have succeeded first.
int Relationship::takeConstraintKey()
{
    return PhysicsWorld::current->getDynamics().nextConstraintKey++;
}
