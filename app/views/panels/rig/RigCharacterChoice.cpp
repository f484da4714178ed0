/*
 * Picks the character to edit from the selection or from the active character, depending on the
 * document kind.
 */
#include "app/views/panels/rig/RigCharacterChoice.h"

#include "scene/model/characters/CharacterData.h"

QXData::CharacterData* RigCharacterChoice::choose(DocumentKind kind, const std::vector<ObjectNode*>& selection,
                                                  QXData::CharacterData* activeCharacter,
                                                  const QXData::CharacterData* editedCharacter)
{
    QXData::CharacterData* chosen = nullptr;
    if (kind == DocumentKind::Scene) {
        for (ObjectNode* object : selection) {
            // Null entries fail the cast as well and are skipped.
            auto* character = dynamic_cast<QXData::CharacterData*>(object);
            if (!character || character->isEnvironment())
                continue;
            if (chosen)
                return nullptr;
            chosen = character;
        }
    } else if (kind == DocumentKind::Character) {
        if (!activeCharacter)
            return nullptr;
        if (!activeCharacter->isEnvironment() && activeCharacter->getTypeName() == kPropTypeName)
            return nullptr;
        chosen = activeCharacter;
    }
    // The character already being edited gives null too, so a caller that gets a pointer knows it
    // is a change.
    return chosen == editedCharacter ? nullptr : chosen;
}
