#pragma once

#include "scene/nodes/bodies/PhysicsLevel.h"

class FrameBufferIterator;

namespace QXData {

class CharacterData;

// The run-time half of an incarnation event: which character to switch, to
// which level, and the momentum scale it gets at level 4. A plain record,
// made at the start of a run and released at its end.
struct PhysicsLevelSwitch {
    CharacterData* m_character = nullptr;
    int m_level = FullPhysics;
    float m_momentumScaleFactor = 1.0f;

    // Puts the character back to its state at the position, sets the level
    // and the momentum scale, and shows whether it is simulated and whether
    // it only collides. Nothing without a character.
    void apply(FrameBufferIterator* position);
    // Gives the character back its full level as the stored one and clears
    // both level flags, recorded at the position and current; the switch
    // then holds no character.
    void release(FrameBufferIterator* position);
};

} // namespace QXData
