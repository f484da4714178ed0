/*
 * Loads a file through the base class and hands its element, with the target state and the table
 * string, to BehaviourLoadHelpers.
 */
#include "behaviours/NameTableLoader.h"

#include "behaviours/BehaviourLoadHelpers.h"
#include "behaviours/BehaviourReadScope.h"

namespace QXData {

bool NameTableLoader::load(const std::string& path, const char* childName)
{
    // A named object, so that it lasts until the load returns or throws.
    BehaviourReadScope reading(path);
    return LoadableFromXML::load(path, childName);
}

void NameTableLoader::loadFromElement(AdvXMLParser::Element& element)
{
    BehaviourLoadHelpers::loadWithNameTable(m_target, element, m_nameTableText);
}

} // namespace QXData
