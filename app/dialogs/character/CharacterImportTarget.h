#pragma once

#include <string>

// Where "Add Character" brings characters: the live scene, imported through
// the current mode with the native character format's settings.
class CharacterImportTarget {
public:
    virtual ~CharacterImportTarget() = default;
    virtual int characterCount() = 0;
    // Failures are reported by the import itself.
    virtual void importCharacterFile(const std::string& path) = 0;
    // Under the renderer's lock: the newest character gets the path and,
    // when not empty, the display name (made unique among the scene's).
    virtual void nameNewestCharacter(const std::string& path, const std::string& displayName) = 0;
};
