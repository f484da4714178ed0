/*
 * Runs the pair test of the base class against each other body part of the character and stops at
 * the first that touches.
 */
#include "control/sensors/collision/SensorIsCollidingWithCharacter.h"

#include "scene/model/characters/CharacterData.h"
#include "scene/nodes/bodies/MetaBodyData.h"

namespace Sensors {

SensorIsCollidingWithCharacter::SensorIsCollidingWithCharacter(const MetaBodySensorArgs& args)
    : SensorIsCollidingWith(args), m_character(args.character)
{
}

float SensorIsCollidingWithCharacter::getValue()
{
    m_result = false;
    QXData::MetaBodyData* own = getMetaBody();
    if (own && m_character) {
        for (const auto& entry : m_character->getMetaBodies()) {
            QXData::MetaBodyData* other = entry.second.get();
            // A body part is not tested against itself.
            if (other == own)
                continue;
            // Set before the test, so after a hit the other body part is the one touched, and
            // after none it is the last in name order.
            setOther(other);
            if (touches(*own, *other)) {
                m_result = true;
                break;
            }
        }
    }
    return m_result ? 1.0f : 0.0f;
}

} // namespace Sensors
