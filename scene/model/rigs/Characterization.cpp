/*
 * Saves a characterization as a "Characterization" element added to the given one, and tells rig
 * types from rig groups by the parent node.
 */
#include "scene/model/rigs/Characterization.h"

#include "base/core/xml/Element.h"

namespace QXData {

AdvXMLParser::Element& Characterization::saveToXMLElement(AdvXMLParser::Element& element)
{
    return TransformNode::saveToXMLElement(element.addElement("Characterization"));
}

Renderable* Characterization::createRenderObject(RendererHandle*)
{
    return nullptr;
}

std::string Characterization::getNameFollows() const
{
    // Under another Characterization the node is a rig group and gets the empty text.
    return dynamic_cast<const Characterization*>(getParent()) ? std::string() : kNameFollowsRigType;
}

std::unique_ptr<ObjectNode> Characterization::clone()
{
    auto copy = std::make_unique<Characterization>(*this);
    copy->setDirtyRecursive();
    return copy;
}

} // namespace QXData
