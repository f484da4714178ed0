#include "scene/nodes/tree/LookAtNode.h"

#include "base/core/xml/Element.h"

namespace QXData {

AdvXMLParser::Element& LookAtNode::saveToXMLElement(AdvXMLParser::Element& element)
{
    return TransformNode::saveToXMLElement(element.addElement("Lookat"));
}

std::unique_ptr<ObjectNode> LookAtNode::clone()
{
    auto copy = std::make_unique<LookAtNode>(*this);
    copy->setDirtyRecursive();
    return copy;
}

} // namespace QXData
