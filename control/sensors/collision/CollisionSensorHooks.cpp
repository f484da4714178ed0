/*
 * Carries the pair question and the clearing over to static functions of the two collision sensor
 * classes, keeping no state of its own.
 */
#include "control/sensors/collision/CollisionSensorHooks.h"

#include "control/sensors/collision/SensorIsColliding.h"
#include "control/sensors/collision/SensorIsCollidingWith.h"

void CollisionSensorHooks::clear()
{
    // Only the pointers are forgotten; the sensors stay with their owners.
    Sensors::SensorIsCollidingWith::clearCache();
    Sensors::SensorIsColliding::clearRegister();
}

ExprParser::ValuePtr CollisionSensorHooks::getCollisionValue(QXData::MetaBodyData& asking,
                                                             QXData::MetaBodyData& other,
                                                             QXData::CharacterData& character)
{
    if (Sensors::SensorIsCollidingWith* sensor =
            Sensors::SensorIsCollidingWith::getForPair(&asking, &other, &character, 0))
        return sensor->getSymbol(Sensors::SensorIsCollidingWith::kNormalizedName);
    // The null value says that there is no answer, which differs from a false one.
    ExprParser::ValuePtr none;
    none.makeNull();
    return none;
}
