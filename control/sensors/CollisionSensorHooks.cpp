/*
 * Answers whether two body parts touch through the sensor cached for the pair, and empties the
 * collision sensors' program-wide stores.
 */
#include "control/sensors/CollisionSensorHooks.h"

#include "control/sensors/SensorIsColliding.h"
#include "control/sensors/SensorIsCollidingWith.h"

void CollisionSensorHooks::clear()
{
    Sensors::SensorIsCollidingWith::clearCache();
    Sensors::SensorIsColliding::clearRegister();
}

ExprParser::ValuePtr CollisionSensorHooks::getCollisionValue(QXData::MetaBodyData& asking,
                                                             QXData::MetaBodyData& other,
                                                             QXData::CharacterData& character)
{
    // Null means that the pair has no cached sensor and that the character has no run-time
    // character to own a new one.
    if (Sensors::SensorIsCollidingWith* sensor =
            Sensors::SensorIsCollidingWith::getForPair(&asking, &other, &character, 0))
        return sensor->getSymbol(Sensors::SensorIsCollidingWith::kNormalizedName);
    ExprParser::ValuePtr none;
    none.makeNull();
    return none;
}
