#pragma once

#include "scene/model/services/CharacterCreator.h"

// Makes RuntimeCharacter objects for the scene's incarnations.
class RuntimeCharacterCreator : public CharacterCreator {
public:
    std::unique_ptr<Character> create() override;
};
