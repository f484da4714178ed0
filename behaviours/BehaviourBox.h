#pragma once

#include "behaviours/GuiBaseElement.h"

namespace AdvXMLParser {
class Element;
}

// The "ll" child of a behaviour file's state or transition: a box of four
// floats "left", "top", "right" and "bottom".
namespace BehaviourBox {

// The box of the first "ll" child; a missing child or attribute reads as 0.
GuiBaseElement::Rect read(const AdvXMLParser::Element& parent);
// Appends the "ll" child.
void write(AdvXMLParser::Element& parent, const GuiBaseElement::Rect& box);

} // namespace BehaviourBox
