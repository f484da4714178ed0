/*
 * Compares the body part's present rotation against its parent with the one stored at
 * construction. Both come from relativeRotation, so motion shared with the parent cancels out.
 */
#include "control/sensors/metabody/SensorRelativeOrientation.h"

#include "physics/joints/RelationshipData.h"
#include "scene/nodes/bodies/MetaBodyData.h"

namespace Sensors {

// The base must be set up first, because relativeRotation asks it for the body part.
SensorRelativeOrientation::SensorRelativeOrientation(const MetaBodySensorArgs& args)
    : MetaBodySensor(args), m_reference(relativeRotation())
{
}

QX::Matrix3 SensorRelativeOrientation::relativeRotation() const
{
    QXData::MetaBodyData* body = getMetaBody();
    if (!body)
        return QX::Matrix3();
    QX::Matrix3 rotation = body->getWorldTMToBuffer().getRotation();
    QXData::RelationshipData* owner = joint();
    QXData::MetaBodyData* parent = owner && owner->getParentJoint() ? owner->getMetaBody0() : nullptr;
    if (parent)
        rotation.multiplyTransposed(parent->getWorldTMToBuffer().getRotation());
    return rotation;
}

const QX::Matrix3& SensorRelativeOrientation::getOrientation()
{
    m_relative = relativeRotation();
    // Removes the starting pose: 90 degrees then and 120 now about one axis reads 30.
    m_relative.multiplyTransposed(m_reference);
    return m_relative;
}

} // namespace Sensors
