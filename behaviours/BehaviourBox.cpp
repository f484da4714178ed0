#include "behaviours/BehaviourBox.h"

#include "base/core/xml/Attribute.h"
#include "base/core/xml/Element.h"
#include "behaviours/BehaviourFileFormat.h"

namespace BehaviourBox {

namespace {

const char* const sides[] = {"left", "top", "right", "bottom"};

} // namespace

GuiBaseElement::Rect read(const AdvXMLParser::Element& parent)
{
    const AdvXMLParser::Element& box = parent.getElement(BehaviourFileFormat::box);
    GuiBaseElement::Rect rect{};
    for (int i = 0; i < 4; ++i)
        rect[i] = box.getAttribute(sides[i]).getFloatValue();
    return rect;
}

void write(AdvXMLParser::Element& parent, const GuiBaseElement::Rect& box)
{
    AdvXMLParser::Element& element = parent.addElement(BehaviourFileFormat::box);
    for (int i = 0; i < 4; ++i)
        element.addAttribute(sides[i]).setFloatValue(box[i]);
}

} // namespace BehaviourBox
