/*
 * Gives scripts the placement, motion, mass and shape of a body part and registers the names they
 * reach them by. The position and orientation getters try the viewed frame first and then the
 * simulation, while their setters write to the run-time body alone and do nothing without one.
 * Getters that return a reference mostly keep the answer in a member, which the next call of the
 * same getter overwrites; orientation and motion keep their last value when no source is at hand.
 * Shape queries use the current frame position, not the viewed one.
 */
#include "scene/nodes/bodies/MetaBodyData.h"

#include "base/core/containers/TypeName.h"
#include "base/core/framebuffer/FrameBufferIterator.h"
#include "base/core/threads/EngineLock.h"
#include "base/expr/bindings/FunctionType.h"
#include "base/expr/bindings/Method0Type.h"
#include "base/expr/bindings/Method2Type.h"
#include "base/expr/bindings/ReadMethodType.h"
#include "base/expr/bindings/ReadWriteMethodType.h"
#include "base/expr/values/ReflectionRegistry.h"
#include "base/expr/values/SymbolResolver.h"
#include "base/expr/bindings/WriteMethodType.h"
#include "base/math/Matrix3.h"
#include "base/math/Vector4.h"
#include "scene/model/characters/CharacterData.h"
#include "scene/nodes/bodies/CollisionSensorLookup.h"
#include "scene/nodes/tree/FrameBufferPositions.h"
#include "scene/nodes/tree/WorldAccessor.h"

#include <limits>
#include <optional>

// What scripts read and call on a body part, mostly on its run-time body,
// and the names they use.

namespace QXData {

namespace {

// The answer of a distance query without a shape.
constexpr float kNoShapeDistance = std::numeric_limits<float>::max();

// Row 3 holds the translation, so points are multiplied as row vectors.
QX::Vector3 translationOf(const QX::Matrix4& m)
{
    return QX::Vector3(m(3, 0), m(3, 1), m(3, 2));
}

} // namespace

// --- Position and orientation ------------------------------------------------

bool MetaBodyData::shownFrameTransform(QX::Matrix4& out)
{
    // A simulation or posing step runs under the engine lock and reads the
    // simulation, whatever frame is on screen.
    if (getEngineLock().isHeldByCurrentThread())
        return false;
    // False leaves out untouched and tells the caller to use the simulation's own state. That
    // happens when either position is missing, when they belong to different buffers, when the
    // view is on the live frame, or when both stand on the same frame. With the simulation at
    // frame 120 and the view at 80, the transform of frame 80 is given.
    FrameBufferIterator* shown = FrameBufferPositions::getViewed();
    FrameBufferIterator* current = FrameBufferPositions::getCurrent();
    if (!shown || !current || shown->getFrameBuffer() != current->getFrameBuffer() || shown->isOnLiveFrame() ||
        shown->getFrameNumber() == current->getFrameNumber())
        return false;
    // Worked out for the frame, not through the world transform's cache,
    // which holds the simulation's frame.
    getTM(out, WorldFrame, shown);
    return true;
}

// Common source of the four orientation getters. An empty result means neither a viewed frame nor
// a run-time body was there, and each getter then returns what it stored last. Unlike
// getAbsolutePosition, it does not look at m_physicsLevel and does not fall back to the node's
// transform.
std::optional<QX::Matrix3> MetaBodyData::placementRotation()
{
    QX::Matrix4 shown;
    if (shownFrameTransform(shown))
        return shown.getRotation();
    if (RuntimeBody* body = runtimeBody())
        return body->getRotation();
    return std::nullopt;
}

// The viewed frame wins, then the run-time body from the level CollisionOnly upward, then the
// node's transform at the current frame, so there is a fresh answer in each case. The reference is
// to m_position: copy it to compare the positions of two moments.
const QX::Vector3& MetaBodyData::getAbsolutePosition()
{
    QX::Matrix4 shown;
    RuntimeBody* body = runtimeBody();
    if (shownFrameTransform(shown))
        m_position = translationOf(shown);
    else if (m_physicsLevel >= CollisionOnly && body)
        m_position = body->getPosition();
    else
        m_position = translationOf(transformAt(FrameBufferPositions::getCurrent()));
    return m_position;
}

// Follows the same choice of source as the full position, and overwrites m_position on the way.
float MetaBodyData::getAbsolutePositionY()
{
    return getAbsolutePosition()[1];
}

// Moves the simulated body only. While another frame is being viewed, getAbsolutePosition goes on
// answering from that frame, so the new position does not show in it yet.
void MetaBodyData::setPosition(const QX::Vector3& position)
{
    if (RuntimeBody* body = runtimeBody())
        body->setPosition(position);
}

// Each orientation getter turns the same rotation into its own form of angles and stores it in its
// own member, so reading one form leaves a reference to another intact.
const QX::Vector3& MetaBodyData::getOrientation()
{
    if (const std::optional<QX::Matrix3> rotation = placementRotation())
        m_orientation = rotation->toEulers(0);
    return m_orientation;
}

void MetaBodyData::setOrientation(const QX::Vector3& angles)
{
    if (RuntimeBody* body = runtimeBody()) {
        QX::Matrix3 rotation;
        // The 0 has to match the one getOrientation passes to toEulers, or angles that were read
        // could not be written back as the same rotation.
        rotation.fromEulers(0, angles);
        body->setRotation(rotation);
    }
}

const QX::Vector3& MetaBodyData::getOrientationTS()
{
    if (const std::optional<QX::Matrix3> rotation = placementRotation())
        m_orientationTS = rotation->toTS();
    return m_orientationTS;
}

// Expects the angles that getOrientationTS gives. The forms are not interchangeable: the same
// three numbers passed to another orientation setter can mean another rotation.
void MetaBodyData::setOrientationTS(const QX::Vector3& angles)
{
    if (RuntimeBody* body = runtimeBody()) {
        QX::Matrix3 rotation;
        rotation.fromTS(angles);
        body->setRotation(rotation);
    }
}

const QX::Vector3& MetaBodyData::getOrientationTSA()
{
    if (const std::optional<QX::Matrix3> rotation = placementRotation())
        m_orientationTSA = rotation->toTSA();
    return m_orientationTSA;
}

void MetaBodyData::setOrientationTSA(const QX::Vector3& angles)
{
    if (RuntimeBody* body = runtimeBody()) {
        QX::Matrix3 rotation;
        rotation.fromTSA(angles);
        body->setRotation(rotation);
    }
}

const QX::Vector3& MetaBodyData::getOrientationSE()
{
    if (const std::optional<QX::Matrix3> rotation = placementRotation())
        rotation->toShoulderEulers(m_orientationSE);
    return m_orientationSE;
}

void MetaBodyData::setOrientationSE(const QX::Vector3& angles)
{
    if (RuntimeBody* body = runtimeBody()) {
        QX::Matrix3 rotation;
        rotation.fromShoulderEulers(angles);
        body->setRotation(rotation);
    }
}

// Passes over the viewed frame and asks the run-time body alone. The answer goes to the caller's
// vector, so the method can be const and disturbs no stored value. Without a body, out is reset
// and keeps nothing of what it held before.
QX::Vector3& MetaBodyData::getPhysicsPosition(QX::Vector3& out) const
{
    out = QX::Vector3();
    if (const RuntimeBody* body = runtimeBody())
        out = body->getPosition();
    return out;
}

QX::Vector3& MetaBodyData::getPhysicsOrientationSE(QX::Vector3& out) const
{
    const RuntimeBody* body = runtimeBody();
    // Without a body the default matrix is converted instead, so out is written in either case.
    const QX::Matrix3 rotation = body ? body->getRotation() : QX::Matrix3();
    rotation.toShoulderEulers(out);
    return out;
}

// --- Mass, velocities and forces ---------------------------------------------

float MetaBodyData::getMass() const
{
    // Read from the inertial body, so a mass can be given even without a run-time body. setMass
    // goes to the run-time body.
    return m_inertialBody ? m_inertialBody->getStoredMass() : 0.0f;
}

void MetaBodyData::setMass(float mass)
{
    if (RuntimeBody* body = runtimeBody())
        body->setMass(mass);
}

// This getter and those after it, down to getTorque, share one pattern: with a run-time body the
// member is refreshed, without one the last stored value is returned. A value that does not change
// is therefore no proof that the body is at rest.
const QX::Vector3& MetaBodyData::getLinearVelocity()
{
    if (RuntimeBody* body = runtimeBody())
        m_linearVelocity = body->getLinearVelocity();
    return m_linearVelocity;
}

const QX::Vector3& MetaBodyData::getAngularVelocity()
{
    if (RuntimeBody* body = runtimeBody())
        m_angularVelocity = body->getAngularVelocity();
    return m_angularVelocity;
}

const QX::Vector3& MetaBodyData::getLinearAcceleration()
{
    if (RuntimeBody* body = runtimeBody())
        m_linearAcceleration = body->getLinearAcceleration();
    return m_linearAcceleration;
}

const QX::Vector3& MetaBodyData::getAngularAcceleration()
{
    if (RuntimeBody* body = runtimeBody())
        m_angularAcceleration = body->getAngularAcceleration();
    return m_angularAcceleration;
}

const QX::Vector3& MetaBodyData::getVelocityAtPoint(const QX::Vector3& point)
{
    // The point counts only while there is a run-time body; otherwise the answer to the previous
    // point comes back.
    if (RuntimeBody* body = runtimeBody())
        m_velocityAtPoint = body->getVelocityAtPoint(point);
    return m_velocityAtPoint;
}

const QX::Vector3& MetaBodyData::getForce()
{
    if (RuntimeBody* body = runtimeBody())
        m_force = body->getForce();
    return m_force;
}

const QX::Vector3& MetaBodyData::getTorque()
{
    if (RuntimeBody* body = runtimeBody())
        m_torque = body->getTorque();
    return m_torque;
}

// The force and impulse calls from here to applyImpulseViaVelocity go to the inertial body and not
// through runtimeBody(), so they need only m_inertialBody and are dropped silently without it.
void MetaBodyData::addForce(const QX::Vector3& force)
{
    if (m_inertialBody)
        m_inertialBody->addForce(force);
}

void MetaBodyData::addTorque(const QX::Vector3& torque)
{
    if (m_inertialBody)
        m_inertialBody->addTorque(torque);
}

void MetaBodyData::addImpulse(const QX::Vector3& impulse)
{
    if (m_inertialBody)
        m_inertialBody->addImpulse(impulse);
}

// Force first, point second. Both have the same type, so the compiler cannot catch a swap.
void MetaBodyData::addForceAtPostion(const QX::Vector3& force, const QX::Vector3& position)
{
    if (m_inertialBody)
        m_inertialBody->addForceAtPosition(force, position);
}

void MetaBodyData::addImpulseAtPostion(const QX::Vector3& impulse, const QX::Vector3& position)
{
    if (m_inertialBody)
        m_inertialBody->addImpulseAtPosition(impulse, position);
}

void MetaBodyData::resetForcesAndImpulses()
{
    if (m_inertialBody)
        m_inertialBody->resetForcesAndImpulses();
}

void MetaBodyData::applyImpulseViaVelocity(const QX::Vector3& velocityChange)
{
    if (m_inertialBody)
        m_inertialBody->applyImpulseViaVelocity(velocityChange);
}

float MetaBodyData::getLinearVelocityDamping() const
{
    const RuntimeBody* body = runtimeBody();
    // An answer of 0 can mean no damping or no run-time body.
    return body ? body->getLinearVelocityDamping() : 0.0f;
}

void MetaBodyData::setLinearVelocityDamping(float damping)
{
    if (RuntimeBody* body = runtimeBody())
        body->setLinearVelocityDamping(damping);
}

float MetaBodyData::getAngularVelocityDamping() const
{
    const RuntimeBody* body = runtimeBody();
    return body ? body->getAngularVelocityDamping() : 0.0f;
}

void MetaBodyData::setAngularVelocityDamping(float damping)
{
    if (RuntimeBody* body = runtimeBody())
        body->setAngularVelocityDamping(damping);
}

// --- Shape queries -----------------------------------------------------------

float MetaBodyData::getVolume() const
{
    return m_inertialBody ? m_inertialBody->getGeometry().getVolume() : 0.0f;
}

float MetaBodyData::getDistanceToPoint(const QX::Vector3& point)
{
    // The largest float makes a search for the smallest distance pass over body parts without a
    // shape.
    if (!m_inertialBody)
        return kNoShapeDistance;
    // The shape is measured in its own coordinates. The w of 1 marks a point, so the inverse
    // transform takes off the translation too: for an unrotated body part at (10, 0, 0), the point
    // (12, 0, 0) becomes (2, 0, 0).
    const QX::Vector4 local = QX::Vector4(point[0], point[1], point[2], 1.0f)
                                  .transformInverse(transformAt(FrameBufferPositions::getCurrent()));
    QX::Vector4 nearest;
    return m_inertialBody->getDistanceToPoint(nearest, local);
}

const QX::Vector3& MetaBodyData::getNearestGeomPoint(const QX::Vector3& point)
{
    // One vector serves all body parts, so the returned reference holds only until the next call
    // on any of them.
    static QX::Vector3 result;
    const QX::Matrix4& world = transformAt(FrameBufferPositions::getCurrent());
    // Without an inertial body this stays zero, w included. The translation then has no effect
    // below, and the answer is the world's origin, not the body part's position.
    QX::Vector4 nearest(0.0f, 0.0f, 0.0f, 0.0f);
    if (m_inertialBody) {
        const QX::Vector4 local = QX::Vector4(point[0], point[1], point[2], 1.0f).transformInverse(world);
        m_inertialBody->getDistanceToPoint(nearest, local);
    }
    const QX::Vector4 carried = nearest.transform(world);
    result = QX::Vector3(carried[0], carried[1], carried[2]);
    return result;
}

float MetaBodyData::getAreaToNormal(const QX::Vector3& direction)
{
    if (!m_inertialBody)
        return 0.0f;
    // The w of 0 marks a direction, which is turned but not shifted. For an unrotated body part at
    // (10, 0, 0), the direction (0, 1, 0) stays as it is, while a w of 1 would make it (-10, 1,
    // 0).
    const QX::Vector4 local = QX::Vector4(direction[0], direction[1], direction[2], 0.0f)
                                  .transformInverse(transformAt(FrameBufferPositions::getCurrent()));
    return m_inertialBody->getAreaToNormal(local);
}

ExprParser::ValuePtr MetaBodyData::getCollisionWithSensor(const std::string& name)
{
    ExprParser::ValuePtr none;
    none.makeNull();
    // The cast gives null both for a name that resolves to nothing and for an object that is no
    // body part. Either way the script receives a null value, as it does without a character or a
    // lookup.
    auto* other = dynamic_cast<MetaBodyData*>(SymbolResolver::getCurrent().resolveSource(name, nullptr, nullptr, false));
    CharacterData* character = getCharacter();
    CollisionSensorLookup* lookup = CollisionSensorLookup::getInstance();
    if (!other || !character || !lookup)
        return none;
    return lookup->getCollisionValue(*this, *other, *character);
}

// --- Script names ------------------------------------------------------------

template <const QX::Vector3& (MetaBodyData::*Get)()>
QX::Vector3 MetaBodyData::getInUserUnit()
{
    // The getter is a template argument, so each one yields a separate function whose address can
    // be bound. The result is returned by value because the converted angles are stored nowhere:
    // with degrees as the unit, 1.5708 becomes about 90 while the member keeps its radians.
    const UnitSettings units = WorldAccessor::displayUnits();
    const QX::Vector3& radians = (this->*Get)();
    return QX::Vector3(units.toDisplayAngle(radians[0]), units.toDisplayAngle(radians[1]),
                       units.toDisplayAngle(radians[2]));
}

void MetaBodyData::registerBindings()
{
    using namespace ExprParser;
    using M = MetaBodyData;
    using V = QX::Vector3;
    // The strings bound into this table are what scripts write. Changing one breaks the scripts
    // that use it, while the C++ method behind it can be renamed freely.
    ReflectionRegistry::SymbolTable& table = ReflectionRegistry::getInstance().getClassSymbols(
        getStaticTypeName<MetaBodyData>(), getStaticTypeName<TransformNode>());
    addBinding(table, "applyImpulseViaVelocity", WriteMethodType<M, V, &M::applyImpulseViaVelocity>::instance());
    addBinding(table, "Position",
               ReadWriteMethodType<M, const V&, &M::getAbsolutePosition, const V&, &M::setPosition>::instance());
    addBinding(table, "Height", ReadMethodType<M, float, &M::getAbsolutePositionY>::instance());
    addBinding(table, "OrientationTS",
               ReadWriteMethodType<M, const V&, &M::getOrientationTS, const V&, &M::setOrientationTS>::instance());
    addBinding(table, "OrientationTSA",
               ReadWriteMethodType<M, const V&, &M::getOrientationTSA, const V&, &M::setOrientationTSA>::instance());
    addBinding(table, "OrientationSE",
               ReadWriteMethodType<M, const V&, &M::getOrientationSE, const V&, &M::setOrientationSE>::instance());
    addBinding(table, "Orientation",
               ReadWriteMethodType<M, const V&, &M::getOrientation, const V&, &M::setOrientation>::instance());
    // The property grid shows the orientations in the user's angle unit.
    ReflectionRegistry::SymbolTable& grid =
        ReflectionRegistry::getSecondaryInstance().getClassSymbols(getStaticTypeName<MetaBodyData>());
    // The same four names as in the script table, but in the second registry and for reading only.
    // Scripts thus keep getting the unconverted angles, and no converted value gets to the
    // setters, which expect them unconverted.
    addBinding(grid, "OrientationTS", ReadMethodType<M, V, &M::getInUserUnit<&M::getOrientationTS>>::instance());
    addBinding(grid, "OrientationTSA", ReadMethodType<M, V, &M::getInUserUnit<&M::getOrientationTSA>>::instance());
    addBinding(grid, "OrientationSE", ReadMethodType<M, V, &M::getInUserUnit<&M::getOrientationSE>>::instance());
    addBinding(grid, "Orientation", ReadMethodType<M, V, &M::getInUserUnit<&M::getOrientation>>::instance());
    addBinding(table, "isInFullPhysics", ReadMethodType<M, bool, &M::isInFullPhysics>::instance());
    addBinding(table, "mass", ReadWriteMethodType<M, float, &M::getMass, float, &M::setMass>::instance());
    addBinding(table, "getLinearVelocity", ReadMethodType<M, const V&, &M::getLinearVelocity>::instance());
    addBinding(table, "getAngularVelocity", ReadMethodType<M, const V&, &M::getAngularVelocity>::instance());
    addBinding(table, "getLinearAccel", ReadMethodType<M, const V&, &M::getLinearAcceleration>::instance());
    addBinding(table, "getAngularAccel", ReadMethodType<M, const V&, &M::getAngularAcceleration>::instance());
    // FunctionType names the result first and then the argument, as in float and V for
    // distanceToPoint below. Calls with two arguments and no result use Method2Type, and those
    // with neither use Method0Type.
    addBinding(table, "getVelocityAtPoint", FunctionType<M, V, V, &M::getVelocityAtPoint>::instance());
    addBinding(table, "getForce", ReadMethodType<M, const V&, &M::getForce>::instance());
    addBinding(table, "getTorque", ReadMethodType<M, const V&, &M::getTorque>::instance());
    addBinding(table, "addForce", WriteMethodType<M, V, &M::addForce>::instance());
    addBinding(table, "addTorque", WriteMethodType<M, V, &M::addTorque>::instance());
    addBinding(table, "addImpulse", WriteMethodType<M, V, &M::addImpulse>::instance());
    addBinding(table, "addForceAtPostion", Method2Type<M, V, V, &M::addForceAtPostion>::instance());
    addBinding(table, "addImpulseAtPostion", Method2Type<M, V, V, &M::addImpulseAtPostion>::instance());
    addBinding(table, "resetForcesAndImpulses", Method0Type<M, &M::resetForcesAndImpulses>::instance());
    addBinding(table, "linearVelocityDamping",
               ReadWriteMethodType<M, float, &M::getLinearVelocityDamping, float,
                                   &M::setLinearVelocityDamping>::instance());
    addBinding(table, "angularVelocityDamping",
               ReadWriteMethodType<M, float, &M::getAngularVelocityDamping, float,
                                   &M::setAngularVelocityDamping>::instance());
    addBinding(table, "getVolume", ReadMethodType<M, float, &M::getVolume>::instance());
    addBinding(table, "distanceToPoint", FunctionType<M, float, V, &M::getDistanceToPoint>::instance());
    addBinding(table, "nearestToPoint", FunctionType<M, V, V, &M::getNearestGeomPoint>::instance());
    addBinding(table, "areaToNormal", FunctionType<M, float, V, &M::getAreaToNormal>::instance());
    addBinding(table, "getCollisionWithSensor",
               FunctionType<M, ValuePtr, std::string, &M::getCollisionWithSensor>::instance());
}

} // namespace QXData
