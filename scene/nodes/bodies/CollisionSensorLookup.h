#pragma once

#include "base/expr/values/ValuePtr.h"

namespace QXData {
class CharacterData;
class MetaBodyData;
} // namespace QXData

// Where a body part's script question "do I touch that body part?" is
// answered: the sensor layer keeps one collision sensor per pair of body
// parts and installs this lookup; the scene never reaches the sensors
// otherwise.
class CollisionSensorLookup {
public:
    virtual ~CollisionSensorLookup() = default;

    // The "Normalized" value of the pair's sensor, made on the first
    // request for the asking body part's character; the null value when no
    // sensor results (the character is not being simulated).
    virtual ExprParser::ValuePtr getCollisionValue(QXData::MetaBodyData& asking, QXData::MetaBodyData& other,
                                                   QXData::CharacterData& character) = 0;

    // The installed lookup, or null while no sensor layer is installed.
    static CollisionSensorLookup* getInstance();
    static void setInstance(CollisionSensorLookup* lookup);
};
