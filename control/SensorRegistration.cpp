/*
 * Registers the sensor classes and their script names, then installs the objects through which
 * sensors are looked up and loaded.
 */
#include "control/SensorRegistration.h"

#include "control/CollisionSensorHooks.h"
#include "control/MetaBodySensor.h"
#include "control/Sensor.h"
#include "control/WorldSensor.h"
#include "control/WorldSensorLoader.h"

void registerSensorClasses()
{
    Sensor::registerNormalisationNames();
    MetaBodySensor::registerKinds();
    WorldSensor::registerKinds();
    // Installed for the process's life, like the scene's other registries.
    static CollisionSensorHooks collisionHooks;
    static WorldSensorLoader worldSensors;
    // One hooks object serves both the pair cache and the collision lookup.
    BodyPairSensorCache::setInstance(&collisionHooks);
    CollisionSensorLookup::setInstance(&collisionHooks);
    WorldSensorReader::setInstance(&worldSensors);
}
