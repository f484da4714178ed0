#pragma once

#include "base/core/containers/ClassFactory.h"
#include "base/math/Matrix3.h"
#include "base/math/Matrix4.h"
#include "base/math/Vector3.h"
#include "control/sensors/metabody/MetaBodySensorArgs.h"
#include "control/Sensor.h"

class Relationship;
class RuntimeBody;

namespace QXData {
class RelationshipData;
}

// A sensor that measures one body part of a character. The kinds are made
// by name through MetaBodySensorFactory; the maker calls initialise right
// after with the same values.
class MetaBodySensor : public Sensor {
public:
    explicit MetaBodySensor(const MetaBodySensorArgs& args) : m_metaBody(args.metaBody) {}

    bool isAttachedTo(QXData::MetaBodyData* metaBody) override { return metaBody == m_metaBody; }
    // Nothing by default.
    virtual void initialise(const MetaBodySensorArgs& args);

    QXData::MetaBodyData* getMetaBody() const { return m_metaBody; }

    // The kinds in their order, each continuing its script lookup in
    // "MetaBodySensor" and that in "Sensor"; part of the program's
    // registration.
    static void registerKinds();
    // The script names of the kinds that bind their own.
    static void registerKindNames();

protected:
    MetaBodySensor(const MetaBodySensor&) = default;

    // The body part's simulated body; null while it has none.
    RuntimeBody* physicsBody() const;
    // Readings of the simulated body. Without one the body part's world
    // transform stands in, and it does not move.
    QX::Matrix4 bodyTransform() const;
    QX::Vector3 bodyPosition() const;
    QX::Vector3 bodyVelocity() const;
    QX::Matrix3 bodyRotation() const;
    // The mass-weighted mean position or linear velocity of the limb's
    // simulated bodies (MetaBodyData::collectLimbBodies). A body part that
    // hangs from no joint, or whose limb has no simulated mass, is its own
    // limb: its own reading is returned.
    enum class LimbQuantity { Position, Velocity };
    QX::Vector3 limbAverage(LimbQuantity quantity) const;
    // The joint the body part hangs from, and that joint's run-time joint;
    // null when missing.
    QXData::RelationshipData* joint() const;
    Relationship* runtimeJoint() const;

private:
    QXData::MetaBodyData* m_metaBody = nullptr;
};

using MetaBodySensorFactory = ClassFactoryWithArg<MetaBodySensor, const MetaBodySensorArgs&>;
