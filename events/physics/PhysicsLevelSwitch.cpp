/*
 * Moves a character to another physics level in apply and gives it back its full level in release,
 * keeping its render flags in step.
 */
#include "events/physics/PhysicsLevelSwitch.h"

#include "scene/model/characters/CharacterData.h"

namespace QXData {

void PhysicsLevelSwitch::apply(FrameBufferIterator* position)
{
    if (!m_character)
        return;
    m_character->resetRuntime(position);
    m_character->setPhysicsLevel(m_level, position);
    // At any level but 4 the scale returns to 1, so a 0.5 left by an earlier switch does not
    // linger.
    m_character->setMomentumScaleFactor(m_level == CollisionOnlyWithInertia ? m_momentumScaleFactor : 1.0f);
    m_character->setRenderFlagRecursive(CharacterData::kNoPhysicsRenderFlag, m_level == NoPhysics);
    m_character->setRenderFlagRecursive(CharacterData::kCollisionOnlyRenderFlag,
                                        m_level == CollisionOnly || m_level == CollisionOnlyWithInertia);
}

void PhysicsLevelSwitch::release(FrameBufferIterator* position)
{
    if (m_character) {
        m_character->setStoredPhysicsLevel(FullPhysics);
        for (unsigned flag : {CharacterData::kNoPhysicsRenderFlag, CharacterData::kCollisionOnlyRenderFlag}) {
            m_character->setRenderFlagsRecursive(flag, false, position);
            m_character->setRenderFlagRecursive(flag, false);
        }
    }
    // With the pointer gone, a later apply or second release touches no character.
    m_character = nullptr;
    m_momentumScaleFactor = 1.0f;
}

} // namespace QXData
