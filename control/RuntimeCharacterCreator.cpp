/*
 * Hands the caller ownership of a new, empty RuntimeCharacter as a Character.
 */
#include "control/RuntimeCharacterCreator.h"

#include "control/RuntimeCharacter.h"

std::unique_ptr<Character> RuntimeCharacterCreator::create()
{
    return std::make_unique<RuntimeCharacter>();
}
