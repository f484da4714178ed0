/*
 * Saves and copies an up-vector node, leaving the transform's own data to TransformNode.
 */
#include "scene/nodes/tree/UpVectorNode.h"

#include "base/core/xml/Element.h"

namespace QXData {

AdvXMLParser::Element& UpVectorNode::saveToXMLElement(AdvXMLParser::Element& element)
{
    return TransformNode::saveToXMLElement(element.addElement("UpVector"));
}

std::unique_ptr<ObjectNode> UpVectorNode::clone()
{
    // The copy is marked dirty so that nothing computed for the source is taken as current.
    auto copy = std::make_unique<UpVectorNode>(*this);
    copy->setDirtyRecursive();
    return copy;
}

} // namespace QXData
