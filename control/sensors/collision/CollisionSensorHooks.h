#pragma once

#include "control/BodyPairSensorCache.h"
#include "scene/nodes/bodies/CollisionSensorLookup.h"

// What the collision sensors offer the layers below: a body part's
// "touches that body part?" question answered by the pair's sensor, and the
// emptying of the pair cache and the IsColliding register when a run-time
// character goes.
class CollisionSensorHooks : public BodyPairSensorCache, public CollisionSensorLookup {
public:
    void clear() override;
    ExprParser::ValuePtr getCollisionValue(QXData::MetaBodyData& asking, QXData::MetaBodyData& other,
                                           QXData::CharacterData& character) override;
};
