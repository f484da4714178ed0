/*
 * Registers the sensor names and kinds, then installs the objects through which lower layers call
 * up into the sensors without including them. Each hook is set as the instance of an abstract
 * interface, so callers depend on the interface alone.
 */
#include "control/sensors/SensorRegistration.h"

#include "control/sensors/collision/CollisionSensorHooks.h"
#include "control/sensors/compound/CompoundSensor.h"
#include "control/sensors/metabody/MetaBodySensor.h"
#include "control/Sensor.h"
#include "control/sensors/world/WorldSensor.h"
#include "control/sensors/world/WorldSensorLoader.h"
#include "scene/model/characters/SensorData.h"

void registerSensorClasses()
{
    Sensor::registerNormalisationNames();
    MetaBodySensor::registerKinds();
    WorldSensor::registerKinds();
    ClassFactory<QXData::SensorData>::registerKinds();
    ClassFactory<CompoundSensor>::registerKinds();
    // Installed for the process's life, like the scene's other registries.
    static CollisionSensorHooks collisionHooks;
    static WorldSensorLoader worldSensors;
    // One object serves both interfaces. The setters get its address, which is why it is static
    // and not a local.
    BodyPairSensorCache::setInstance(&collisionHooks);
    CollisionSensorLookup::setInstance(&collisionHooks);
    WorldSensorReader::setInstance(&worldSensors);
}
