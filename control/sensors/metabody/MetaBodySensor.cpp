/*
 * Gives the metabody sensor kinds their shared access to a body's state and enters those kinds in
 * the factory. The accessors start from m_metaBody and prefer the simulated body where there is
 * one; position and transform otherwise come from the metabody's world matrix, while velocity has
 * no such substitute. Limb averages build on the same accessors when no simulated mass is found.
 * Registration ties each kind name to a creator that serves both construction and cloning, and to
 * the class name recorded under the sensor base class.
 */
#include "control/sensors/metabody/MetaBodySensor.h"

#include "base/core/containers/TypeName.h"
#include "control/sensors/metabody/HorizontalAxisSensor.h"
#include "control/sensors/metabody/SensorAbsoluteGeneralEulers.h"
#include "control/sensors/metabody/SensorAbsoluteMetaBodyTime.h"
#include "control/sensors/metabody/SensorAbsoluteOrientation.h"
#include "control/sensors/metabody/SensorAbsolutePosition.h"
#include "control/sensors/metabody/SensorAbsoluteShoulderEulers.h"
#include "control/sensors/metabody/SensorAbsoluteTM.h"
#include "control/sensors/metabody/SensorAbsoluteVelocity.h"
#include "control/sensors/metabody/SensorActualHingeAngle.h"
#include "control/sensors/metabody/SensorActualHingeAngularVelocity.h"
#include "control/sensors/collision/SensorCollisionOrientation.h"
#include "control/sensors/collision/SensorCollisionPosition.h"
#include "control/sensors/metabody/SensorIntegral.h"
#include "control/sensors/collision/SensorIsColliding.h"
#include "control/sensors/collision/SensorIsCollidingWith.h"
#include "control/sensors/collision/SensorIsCollidingWithCharacter.h"
#include "control/sensors/metabody/SensorMetaBodyRelativeTime.h"
#include "control/sensors/metabody/SensorRelativeOrientation.h"
#include "control/sensors/metabody/SensorTreeCentreOfMass.h"
#include "control/sensors/metabody/SensorTreeCentreOfMassVelocity.h"
#include "control/sensors/metabody/VerticalAxisSensor.h"
#include "physics/joints/RelationshipData.h"
#include "scene/nodes/bodies/InertialBodyData.h"
#include "scene/nodes/bodies/MetaBodyData.h"

#include <string>
#include <vector>

namespace {

// Makes the kind C from the factory's values, or copies a source of that
// kind.
template <typename C>
std::unique_ptr<MetaBodySensor> makeKind(const MetaBodySensor* source, const MetaBodySensorArgs& args)
{
    // A null source means construction from the arguments. It is tested before the cast because a
    // failed cast is null as well, and the two cases must stay apart: one builds a new sensor, the
    // other throws.
    if (!source)
        return std::make_unique<C>(args);
    const C* same = dynamic_cast<const C*>(source);
    if (!same)
        throw QXException("Incorrect source type for cloning " + getStaticTypeName<MetaBodySensor>());
    // Cloning copies the source's state and ignores args. The cast also accepts a class derived
    // from C, and the result is then a plain C holding only the C part.
    return std::make_unique<C>(*same);
}

template <typename C>
void registerKind(const char* kindName)
{
    // Two names are in play: kindName is the key the creator is registered under, className the
    // C++ type's name used for the base class record. The last call below links them.
    const std::string& className = getStaticTypeName<C>();
    recordBaseClass(className, getStaticTypeName<MetaBodySensor>());
    MetaBodySensorFactory& factory = MetaBodySensorFactory::getInstance();
    factory.registerCreator(kindName, &makeKind<C>, true);
    factory.registerClassName(kindName, className, true);
}

} // namespace

void MetaBodySensor::initialise(const MetaBodySensorArgs&) {}

QXData::RelationshipData* MetaBodySensor::joint() const
{
    // Null has three causes here: no metabody, no owner joint, or an owner joint that is not a
    // RelationshipData. Callers such as runtimeJoint test for it.
    return m_metaBody ? dynamic_cast<QXData::RelationshipData*>(m_metaBody->getOwnerJoint()) : nullptr;
}

Relationship* MetaBodySensor::runtimeJoint() const
{
    QXData::RelationshipData* owner = joint();
    return owner ? owner->getRuntimeJoint() : nullptr;
}

RuntimeBody* MetaBodySensor::physicsBody() const
{
    // A metabody may lack an inertial body, and an inertial body may lack a run-time one; either
    // gap gives null, which the accessors below take as the sign to use their fallback.
    QXData::InertialBodyData* inertial = m_metaBody ? m_metaBody->getInertialBody() : nullptr;
    return inertial ? inertial->getRuntimeBody() : nullptr;
}

QX::Matrix4 MetaBodySensor::bodyTransform() const
{
    if (RuntimeBody* body = physicsBody())
        return body->getTransform();
    // Without a simulated body the pose comes from the scene data; without a metabody the result
    // is a default-constructed matrix.
    return m_metaBody ? m_metaBody->getWorldTMToBuffer() : QX::Matrix4();
}

QX::Vector3 MetaBodySensor::bodyPosition() const
{
    if (RuntimeBody* body = physicsBody())
        return body->getPosition();
    const QX::Matrix4 transform = bodyTransform();
    // The translation sits in row 3 of the matrix, so x, y and z are elements (3,0), (3,1) and
    // (3,2). Reading column 3 instead would not give the position.
    return QX::Vector3(transform(3, 0), transform(3, 1), transform(3, 2));
}

QX::Vector3 MetaBodySensor::bodyVelocity() const
{
    RuntimeBody* body = physicsBody();
    // The world matrix holds a pose and no motion, so without a simulated body the answer is a
    // default-constructed vector.
    return body ? body->getLinearVelocity() : QX::Vector3();
}

QX::Matrix3 MetaBodySensor::bodyRotation() const
{
    return bodyTransform().getRotation();
}

// Mass-weighted mean of position or velocity over the limb's simulated bodies. Masses 2 and 6 at
// heights 1 and 3 give a total of 8 and a sum of 2 + 18 = 20, so the mean height is 2.5.
QX::Vector3 MetaBodySensor::limbAverage(LimbQuantity quantity) const
{
    const bool position = quantity == LimbQuantity::Position;
    std::vector<QXData::MetaBodyData*> bodies;
    if (m_metaBody)
        m_metaBody->collectLimbBodies(bodies);
    float total = 0.0f;
    QX::Vector3 sum;
    for (QXData::MetaBodyData* body : bodies) {
        QXData::InertialBodyData* inertial = body->getInertialBody();
        RuntimeBody* simulated = inertial ? inertial->getRuntimeBody() : nullptr;
        // Bodies without a run-time counterpart add neither mass nor moment, so they do not pull
        // the mean towards the origin.
        if (!simulated)
            continue;
        const float mass = simulated->getMass();
        const QX::Vector3 q = position ? simulated->getPosition() : simulated->getLinearVelocity();
        total += mass;
        for (int i = 0; i < 3; ++i)
            sum[i] += mass * q[i];
    }
    // Reached with zero when there is no metabody, no simulated body in the limb, or only massless
    // ones. The sensor's own body answers instead, which also keeps the division below from
    // dividing by zero.
    if (total == 0.0f)
        return position ? bodyPosition() : bodyVelocity();
    const float inverse = 1.0f / total;
    return QX::Vector3(sum[0] * inverse, sum[1] * inverse, sum[2] * inverse);
}

void MetaBodySensor::registerKinds()
{
    using namespace Sensors;
    // Links MetaBodySensor to Sensor; each registerKind call then adds only the link from its kind
    // to MetaBodySensor, so this line completes the chain.
    recordBaseClass(getStaticTypeName<MetaBodySensor>(), getStaticTypeName<Sensor>());
    registerKind<SensorAbsolutePosition>("AbsolutePosition");
    registerKind<SensorAbsoluteHeight>("AbsoluteHeight");
    registerKind<SensorAbsolutePosAlongX>("AbsolutePosAlongX");
    registerKind<SensorAbsolutePosAlongZ>("AbsolutePosAlongZ");
    registerKind<SensorAbsoluteVelocity>("AbsoluteVelocity");
    registerKind<SensorAbsoluteVerticalVelocity>("AbsoluteVerticalVelocity");
    registerKind<SensorAbsoluteVerticalVelocityMag>("AbsoluteVerticalVelocityMag");
    registerKind<SensorAbsoluteHorizontalVelocity>("AbsoluteHorizontalVelocity");
    registerKind<SensorAbsoluteHorizontalVelocityMag>("AbsoluteHorizontalVelocityMag");
    registerKind<SensorAbsoluteVelocityAz>("AbsoluteVelocityAz");
    registerKind<SensorAbsoluteVelocityX>("AbsoluteVelocityX");
    registerKind<SensorAbsoluteVelocityZ>("AbsoluteVelocityZ");
    registerKind<SensorAbsoluteTM>("AbsoluteTM");
    registerKind<SensorAbsoluteOrientation>("AbsoluteOrientation");
    registerKind<SensorRelativeOrientation>("RelativeOrientation");
    registerKind<SensorAbsoluteShoulderEulers>("AbsoluteShoulderEulers");
    registerKind<SensorAbsoluteShoulderAlpha>("AbsoluteShoulderAlpha");
    registerKind<SensorAbsoluteShoulderBeta>("AbsoluteShoulderBeta");
    registerKind<SensorAbsoluteShoulderGamma>("AbsoluteShoulderGamma");
    registerKind<SensorAbsoluteGeneralEulers>("AbsoluteGeneralEulers");
    registerKind<SensorActualHingeAngle>("ActualHingeAngle");
    registerKind<SensorIsColliding>("IsColliding");
    registerKind<SensorIsCollidingWith>("IsCollidingWith");
    registerKind<SensorIsCollidingWithCharacter>("IsCollidingWithCharacter");
    registerKind<SensorCollisionOrientation>("CollisionOrientation");
    registerKind<SensorCollisionPosition>("CollisionPosition");
    registerKind<SensorTreeCentreOfMass>("TreeCentreOfMass");
    registerKind<SensorTreeCentreOfMassX>("TreeCentreOfMassX");
    registerKind<SensorTreeCentreOfMassY>("TreeCentreOfMassY");
    registerKind<SensorTreeCentreOfMassZ>("TreeCentreOfMassZ");
    registerKind<SensorTreeCentreOfMassVelocity>("TreeCentreOfMassVelocity");
    registerKind<SensorTreeCentreOfMassVelocityX>("TreeCentreOfMassVelocityX");
    registerKind<SensorTreeCentreOfMassVelocityY>("TreeCentreOfMassVelocityY");
    registerKind<SensorTreeCentreOfMassVelocityZ>("TreeCentreOfMassVelocityZ");
    registerKind<SensorActualHingeAngularVelocity>("ActualHingeAngularVelocity");
    // The key need not match the class name, as here and on the next line. Changing a key changes
    // what the factory finds, whatever the class is called.
    registerKind<SensorAbsoluteMetaBodyTime>("AbsoluteTime");
    registerKind<SensorMetaBodyRelativeTime>("MBRelativeTime");
    registerKind<SensorIntegral>("Integral");
    registerKind<VerticalAxisSensor>("VerticalAxis");
    // Recorded directly under MetaBodySensor although it derives from AxisSensor. AxisSensor has
    // no entry of its own, since its pure virtual computeAxis means it cannot be constructed.
    registerKind<HorizontalAxisSensor>("HorizontalAxis");
}

void MetaBodySensor::registerKindNames()
{
    // These are called on the classes themselves, so no sensor has to exist yet.
    Sensors::SensorMetaBodyRelativeTime::registerBindings();
    Sensors::SensorAbsoluteOrientation::registerBindings();
    Sensors::SensorIsCollidingWith::registerBindings();
    Sensors::SensorIntegral::registerBindings();
}
