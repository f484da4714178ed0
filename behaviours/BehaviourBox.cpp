/*
 * Reads and writes a rectangle as four side attributes on a child element of the given parent.
 */
#include "behaviours/BehaviourBox.h"

#include "base/core/xml/Attribute.h"
#include "base/core/xml/Element.h"
#include "behaviours/BehaviourFileFormat.h"

namespace BehaviourBox {

namespace {

// The order is the index order of the rectangle, which both functions rely on: index 0 is left and
// 3 is bottom.
const char* const kSides[] = {"left", "top", "right", "bottom"};

} // namespace

GuiBaseElement::Rect read(const AdvXMLParser::Element& parent)
{
    const AdvXMLParser::Element& box = parent.getElement(BehaviourFileFormat::kBox);
    GuiBaseElement::Rect rect{};
    for (int i = 0; i < 4; ++i)
        rect[i] = box.getAttribute(kSides[i]).getFloatValue();
    return rect;
}

void write(AdvXMLParser::Element& parent, const GuiBaseElement::Rect& box)
{
    // Adds an element on each call, without looking for one already there.
    AdvXMLParser::Element& element = parent.addElement(BehaviourFileFormat::kBox);
    for (int i = 0; i < 4; ++i)
        element.addAttribute(kSides[i]).setFloatValue(box[i]);
}

} // namespace BehaviourBox
