#pragma once

#include <memory>

class Character;

// Makes the run-time characters of incarnated characters. The character
// control library installs its creator when it registers its classes; until
// then there is none, and the scene cannot make one.
class CharacterCreator {
public:
    virtual ~CharacterCreator() = default;

    // A new, empty run-time character.
    virtual std::unique_ptr<Character> create() = 0;

    // The installed creator, or null while none is installed.
    static CharacterCreator* getInstance();
    static void setInstance(CharacterCreator* creator);
};
