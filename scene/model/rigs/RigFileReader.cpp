/*
 * Hands the element the loader delivers to the rig root, which reads itself from it.
 */
#include "scene/model/rigs/RigFileReader.h"

#include "scene/model/rigs/RigRoot.h"

namespace QXData {

void RigFileReader::loadFromElement(AdvXMLParser::Element& element)
{
    m_root.loadFromXMLElement(element);
}

std::string RigFileReader::getElementName() const
{
    return "Character";
}

} // namespace QXData
