#pragma once

#include "control/sensors/collision/SensorIsCollidingWith.h"

namespace Sensors {

// Whether the body part touches any other body part of a character, tried
// in the character's name order; the last one tried stays the other body
// part.
class SensorIsCollidingWithCharacter : public SensorIsCollidingWith {
public:
    explicit SensorIsCollidingWithCharacter(const MetaBodySensorArgs& args);
    SensorIsCollidingWithCharacter(const SensorIsCollidingWithCharacter&) = default;

    float getValue() override;

private:
    QXData::CharacterData* m_character = nullptr;
};

} // namespace Sensors
