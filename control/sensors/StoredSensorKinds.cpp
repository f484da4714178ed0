/*
 * Fills the factory of stored sensors, so that an element's tag selects the class of data object
 * to make for it.
 */
#include "base/core/containers/ClassFactory.h"
#include "control/sensors/metabody/AxisDefineSensorData.h"
#include "control/sensors/compound/CompoundSensorData.h"
#include "control/sensors/metabody/MetaBodySensorData.h"

// The stored sensor kinds by their element's tag.
template <>
void ClassFactory<QXData::SensorData>::registerKinds()
{
    ClassFactory<QXData::SensorData>& kinds = getInstance();
    // These kinds are registered by tag alone; no base class is recorded for them.
    const bool recordBase = false;
    kinds.registerClass<QXData::MetaBodySensorData>(QXData::MetaBodySensorData::kElementName, recordBase);
    kinds.registerClass<QXData::CompoundSensorData>(QXData::CompoundSensorData::kElementName, recordBase);
    kinds.registerClass<QXData::AxisDefineSensorData>(QXData::AxisDefineSensorData::kElementName, recordBase);
}
