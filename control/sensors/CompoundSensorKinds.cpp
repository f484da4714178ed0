/*
 * Fills the factory of compound sensors, so that each kind can be made from its name, and records
 * which class a script lookup falls back to. Kinds derived directly from CompoundSensor let
 * registerClass record their base. The plane kinds have a class in between, so their chain is
 * recorded by hand and registerClass is told to leave it alone.
 */
#include "base/core/containers/ClassFactory.h"
#include "base/core/containers/TypeName.h"
#include "control/sensors/CompoundSensor.h"
#include "control/sensors/CompoundSensorAverage.h"
#include "control/sensors/CompoundSensorConvertRefFrame.h"
#include "control/sensors/CompoundSensorFrontalPlane.h"
#include "control/sensors/CompoundSensorHorizontalPlane.h"
#include "control/sensors/CompoundSensorPlanes.h"
#include "control/sensors/CompoundSensorRelativeAngle.h"
#include "control/sensors/CompoundSensorRelativeAngleEl.h"
#include "control/sensors/CompoundSensorSagittalPlane.h"
#include "control/sensors/SensorAbsoluteDifference.h"
#include "control/sensors/SensorMinimum.h"
#include "control/sensors/SensorSimpleErrorFilter.h"

// The compound kinds in their order, with their script lookup chains: the
// plane kinds continue in "CompoundSensorPlanes", the others directly in
// "CompoundSensor", and that in "Sensor".
template <>
void ClassFactory<CompoundSensor>::registerKinds()
{
    using namespace Sensors;
    // The last link, shared by every chain below: a name not found on the compound class is looked
    // up on Sensor.
    recordBaseClass(getStaticTypeName<CompoundSensor>(), getStaticTypeName<Sensor>());
    ClassFactory<CompoundSensor>& kinds = getInstance();
    kinds.registerClass<SensorAbsoluteDifference>("AbsoluteDifference");
    kinds.registerClass<SensorMinimum>("Minimum");
    kinds.registerClass<SensorSimpleErrorFilter>("SimpleErrorFilter");
    kinds.registerClass<CompoundSensorRelativeAngle>("RelativeAngle");
    kinds.registerClass<CompoundSensorRelativeAngleEl>("RelativeAngleEl");
    kinds.registerClass<CompoundSensorConvertRefFrame>("ConvertRefFrame");
    kinds.registerClass<CompoundSensorAverage>("Average");
    // The two-step chain, for example CompoundSensorFrontalPlane to CompoundSensorPlanes to
    // CompoundSensor.
    const std::string& planes = getStaticTypeName<CompoundSensorPlanes>();
    recordBaseClass(getStaticTypeName<CompoundSensorFrontalPlane>(), planes);
    recordBaseClass(getStaticTypeName<CompoundSensorSagittalPlane>(), planes);
    recordBaseClass(getStaticTypeName<CompoundSensorHorizontalPlane>(), planes);
    recordBaseClass(planes, getStaticTypeName<CompoundSensor>());
    // Letting registerClass record the base would link the planes straight to CompoundSensor and
    // pass over the bindings of CompoundSensorPlanes.
    const bool recordBase = false;
    kinds.registerClass<CompoundSensorFrontalPlane>("FrontalPlane", recordBase);
    kinds.registerClass<CompoundSensorSagittalPlane>("SagittalPlane", recordBase);
    kinds.registerClass<CompoundSensorHorizontalPlane>("HorizontalPlane", recordBase);
    CompoundSensorPlanes::registerBindings();
}
