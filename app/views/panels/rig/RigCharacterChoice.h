#pragma once

#include <vector>

class ObjectNode;

namespace QXData {
class CharacterData;
}

// Which character the rig editor edits after a new property selection.
class RigCharacterChoice {
public:
    enum class DocumentKind { Scene, Character, Other };

    // The type name of characters that are props, refused for rigging.
    static constexpr const char* kPropTypeName = "animatableProp";

    // The character to edit from now on, or null when the edited character
    // stays. In a scene the selected character counts (the environment is
    // skipped; two characters change nothing); in a character document the
    // active character of the editing context counts unless it is a prop.
    static QXData::CharacterData* choose(DocumentKind kind, const std::vector<ObjectNode*>& selection,
                                         QXData::CharacterData* activeCharacter,
                                         const QXData::CharacterData* editedCharacter);
};
