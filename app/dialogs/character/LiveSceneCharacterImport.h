#pragma once

#include "app/dialogs/character/CharacterImportTarget.h"

class OrvSMode;

// The live scene and World, imported into through the given mode.
class LiveSceneCharacterImport : public CharacterImportTarget {
public:
    explicit LiveSceneCharacterImport(OrvSMode& mode) : m_mode(mode) {}
    int characterCount() override;
    void importCharacterFile(const std::string& path) override;
    void nameNewestCharacter(const std::string& path, const std::string& displayName) override;

private:
    OrvSMode& m_mode;
};
