/*
 * Builds the replacement for one scene character in two passes over a single new character object:
 * the scene's own element supplies the user-editable parts, then the character file supplies the
 * non-editable ones, and the combined result is written under the target parent. Elements other
 * than the named character, and references, go through the inherited copy.
 */
#include "scene/model/document/CharacterUpgrader.h"

#include "base/core/persist/GenericLoader.h"
#include "base/core/xml/Element.h"
#include "scene/model/characters/CharacterData.h"
#include "scene/model/document/SceneCharacterElement.h"

#include <memory>

namespace ElementOf = QXData::SceneCharacterElement;

using UserEditableLoader = GenericLoader<QXData::CharacterData, &QXData::CharacterData::loadUserEditableParts>;
using NonEditableLoader = GenericLoader<QXData::CharacterData, &QXData::CharacterData::loadNonEditableParts>;

CharacterUpgrader::~CharacterUpgrader() = default;

AdvXMLParser::Element& CharacterUpgrader::createTargetElement(const AdvXMLParser::Element& source,
                                                              AdvXMLParser::Element& targetParent)
{
    if (!ElementOf::isSceneCharacter(source, characterName) || ElementOf::isReference(source))
        return XMLConverter::createTargetElement(source, targetParent);
    auto character = std::make_unique<QXData::CharacterData>();
    UserEditableLoader fromScene(*character);
    // The source document belongs to this conversion; the character's
    // readers only read the element.
    fromScene.loadFromElement(const_cast<AdvXMLParser::Element&>(source));
    // Bound to the same object as fromScene, so the file's parts join those already taken from the
    // scene.
    NonEditableLoader fromFile(*character);
    fromFile.load(characterFile);
    ElementOf::write(*character, source, targetParent);
    // Written completely: nothing of the scene's element is copied.
    return AdvXMLParser::XMLNode::nullElement();
}
