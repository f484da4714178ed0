#include "behaviours/TopLevelState.h"

#include "behaviours/BehaviourLoadHelpers.h"

namespace QXData {

TopLevelState::StateListDispatcher& TopLevelState::getStateListDispatcher()
{
    static StateListDispatcher dispatcher;
    return dispatcher;
}

void TopLevelState::loadFromElement(AdvXMLParser::Element& element)
{
    std::string text;
    BehaviourLoadHelpers::loadWithNameTable(*this, element, text);
    m_nameTableText = std::move(text);
}

} // namespace QXData
