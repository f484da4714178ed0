/*
 * Ties the kind names found in stored records to the classes they create, and records which class
 * each one's script lookup continues in. The kind name is what create() takes, while the lookup
 * chain uses class names, so "Minimum" leads to SensorMinimum. Plane kinds need an extra link,
 * because their script functions are bound once on their shared base.
 */
#include "base/core/containers/ClassFactory.h"
#include "base/core/containers/TypeName.h"
#include "control/sensors/compound/CompoundSensor.h"
#include "control/sensors/compound/CompoundSensorAverage.h"
#include "control/sensors/compound/CompoundSensorConvertRefFrame.h"
#include "control/sensors/compound/CompoundSensorFrontalPlane.h"
#include "control/sensors/compound/CompoundSensorHorizontalPlane.h"
#include "control/sensors/compound/CompoundSensorPlanes.h"
#include "control/sensors/compound/CompoundSensorRelativeAngle.h"
#include "control/sensors/compound/CompoundSensorRelativeAngleEl.h"
#include "control/sensors/compound/CompoundSensorSagittalPlane.h"
#include "control/sensors/compound/SensorAbsoluteDifference.h"
#include "control/sensors/compound/SensorMinimum.h"
#include "control/sensors/compound/SensorSimpleErrorFilter.h"

// The compound kinds in their order, with their script lookup chains: the
// plane kinds continue in "CompoundSensorPlanes", the others directly in
// "CompoundSensor", and that in "Sensor".
template <>
void ClassFactory<CompoundSensor>::registerKinds()
{
    using namespace Sensors;
    recordBaseClass(getStaticTypeName<CompoundSensor>(), getStaticTypeName<Sensor>());
    ClassFactory<CompoundSensor>& kinds = getInstance();
    kinds.registerClass<SensorAbsoluteDifference>("AbsoluteDifference");
    kinds.registerClass<SensorMinimum>("Minimum");
    kinds.registerClass<SensorSimpleErrorFilter>("SimpleErrorFilter");
    kinds.registerClass<CompoundSensorRelativeAngle>("RelativeAngle");
    kinds.registerClass<CompoundSensorRelativeAngleEl>("RelativeAngleEl");
    kinds.registerClass<CompoundSensorConvertRefFrame>("ConvertRefFrame");
    kinds.registerClass<CompoundSensorAverage>("Average");
    const std::string& planes = getStaticTypeName<CompoundSensorPlanes>();
    // These links stand in for the ones registerClass would record; without them a plane sensor's
    // lookup would miss "checkDistance".
    recordBaseClass(getStaticTypeName<CompoundSensorFrontalPlane>(), planes);
    recordBaseClass(getStaticTypeName<CompoundSensorSagittalPlane>(), planes);
    recordBaseClass(getStaticTypeName<CompoundSensorHorizontalPlane>(), planes);
    recordBaseClass(planes, getStaticTypeName<CompoundSensor>());
    // Passed as false so that registration leaves the links made above as they are.
    const bool recordBase = false;
    kinds.registerClass<CompoundSensorFrontalPlane>("FrontalPlane", recordBase);
    kinds.registerClass<CompoundSensorSagittalPlane>("SagittalPlane", recordBase);
    kinds.registerClass<CompoundSensorHorizontalPlane>("HorizontalPlane", recordBase);
    // Bound on CompoundSensorPlanes itself, so one set of functions serves the three plane kinds.
    CompoundSensorPlanes::registerBindings();
}
