/*
 * Keeps a scene's note in the "Note" child of the scene element, whose "hide" attribute holds the
 * opposite of showOnOpen, so both methods negate it.
 */
#include "scene/model/document/SceneNote.h"

#include "base/core/xml/Attribute.h"
#include "base/core/xml/Element.h"
#include "base/core/xml/XMLNode.h"

void SceneNote::saveNote(AdvXMLParser::Element& scene) const
{
    AdvXMLParser::Element& note = scene.getOrAddElement("Note");
    note.addAttribute("hide").setBoolValue(!showOnOpen);
    note.addAttribute("text").setValue(text);
}

void SceneNote::loadNote(const AdvXMLParser::Element& scene)
{
    const AdvXMLParser::Element& note = scene.getElement("Note");
    // An absent child comes back as a null element, tested here before its attributes are read.
    if (AdvXMLParser::XMLNode::isNull(note)) {
        // The note of the scene open before is no note of this one.
        showOnOpen = false;
        text.clear();
        return;
    }
    showOnOpen = !note.getAttribute("hide").getBoolValue();
    text = note.getAttribute("text").getValue();
}
