#pragma once

#include <string>

namespace AdvXMLParser {
class Element;
}

namespace QXData {

class CharacterData;

// The character elements of a scene file that the character reload and
// upgrade rewrite.
namespace SceneCharacterElement {

// A "Character" under "Characters" under "Scene", named name.
bool isSceneCharacter(const AdvXMLParser::Element& element, const std::string& name);
// A character the scene refers to by import name, without its own skeleton:
// it comes from its file whenever the scene is opened, so it is copied as it is.
bool isReference(const AdvXMLParser::Element& element);
// Writes the character as a new "Character" under the parent, under the
// scene element's name and with its "path" when that is not empty.
void write(CharacterData& character, const AdvXMLParser::Element& sceneElement, AdvXMLParser::Element& parent);

} // namespace SceneCharacterElement

} // namespace QXData
