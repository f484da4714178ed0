/*
 * Replaces one named scene character with an element written from a freshly loaded character file,
 * while the inherited conversion copies everything else, including a reference element of that
 * name.
 */
#include "scene/model/document/CharacterReloader.h"

#include "base/core/xml/Element.h"
#include "scene/model/characters/CharacterData.h"
#include "scene/model/document/SceneCharacterElement.h"

#include <memory>

namespace ElementOf = QXData::SceneCharacterElement;

CharacterReloader::~CharacterReloader() = default;

AdvXMLParser::Element& CharacterReloader::createTargetElement(const AdvXMLParser::Element& source,
                                                              AdvXMLParser::Element& targetParent)
{
    if (!ElementOf::isSceneCharacter(source, characterName) || ElementOf::isReference(source))
        return XMLConverter::createTargetElement(source, targetParent);
    auto character = std::make_unique<QXData::CharacterData>();
    // Loading comes before the write, so an error from the file leaves no half-written character
    // under targetParent.
    character->load(characterFile);
    ElementOf::write(*character, source, targetParent);
    // Written completely: nothing of the scene's element is copied.
    return AdvXMLParser::XMLNode::nullElement();
}
