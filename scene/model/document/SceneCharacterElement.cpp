/*
 * Tells which character elements of a scene file belong to the scene or only refer to a character
 * file, and writes a character back under the identity the scene gave it. The two tests only read
 * the element tree, while write adds one child to the parent and takes name and path from the old
 * scene element.
 */
#include "scene/model/document/SceneCharacterElement.h"

#include "base/core/xml/Element.h"
#include "scene/model/characters/CharacterData.h"

namespace QXData {

namespace SceneCharacterElement {

using AdvXMLParser::Element;
using AdvXMLParser::XMLNode;

namespace {

// A null node answers false, so a walk up the parents may run past the root.
bool isElementNamed(const XMLNode* node, const char* name)
{
    return node && node->isKindOf(XMLNode::ELEMENT_NODE) && node->getName() == name;
}

} // namespace

bool isSceneCharacter(const Element& element, const std::string& name)
{
    const XMLNode* characters = element.getParent();
    return isElementNamed(&element, "Character") && isElementNamed(characters, "Characters") &&
           isElementNamed(characters->getParent(), "Scene") && element.getAttribute("name").getValue() == name;
}

bool isReference(const Element& element)
{
    return XMLNode::isNull(element.getElement("Skeleton")) && !XMLNode::isNull(element.getAttribute("importName"));
}

void write(CharacterData& character, const Element& sceneElement, Element& parent)
{
    Element& written = parent.addElement("Character");
    character.saveToXML(written);
    // The scene keeps calling the character by its own name.
    written.addAttribute("name").setValue(sceneElement.getAttribute("name").getValue());
    const std::string path = sceneElement.getAttribute("path").getValue();
    if (!path.empty())
        written.addAttribute("path").setValue(path);
}

} // namespace SceneCharacterElement

} // namespace QXData
