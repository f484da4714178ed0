/*
 * Saves the root by adding a Skeleton child to the element it is given and filling that through
 * the inherited saveNodeInto; a clone is marked dirty recursively before it is returned.
 */
#include "scene/model/rigs/RigRoot.h"

#include "base/core/xml/Element.h"
#include "base/core/xml/XMLNames.h"

namespace QXData {

int RigRoot::getTypeToken(int)
{
    return XMLNames::getToken("RigNode");
}

AdvXMLParser::Element& RigRoot::saveToXMLElement(AdvXMLParser::Element& element)
{
    AdvXMLParser::Element& skeleton = element.addElement("Skeleton");
    saveNodeInto(skeleton);
    return skeleton;
}

bool RigRoot::writesIntoGivenElement() const
{
    return true;
}

std::unique_ptr<ObjectNode> RigRoot::clone()
{
    auto copy = std::make_unique<RigRoot>(*this);
    copy->setDirtyRecursive();
    return copy;
}

} // namespace QXData
