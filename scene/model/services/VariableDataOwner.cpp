/*
 * Keeps a list of user variables that can be saved to XML, replaced from XML and looked up by
 * name. Loading discards the whole list before it reads, while saving and the lookups leave it as
 * it is. Variables are released in one place, elementRemoved, which loading also calls directly.
 */
#include "scene/model/services/VariableDataOwner.h"

#include "base/core/xml/Element.h"
#include "base/core/xml/ElementIterator.h"
#include "base/expr/values/VariableListXML.h"

#include <memory>

namespace QXData {

void VariableDataOwner::elementRemoved(ValuePtrData* variable, std::size_t)
{
    variable->releaseSlot();
}

void VariableDataOwner::saveVariables(AdvXMLParser::Element& element, const char* containerName,
                                      const std::string& itemName) const
{
    addVariablesToXML(m_variables, element, containerName, itemName);
}

void VariableDataOwner::loadVariables(const AdvXMLParser::Element& element, const std::string& childName)
{
    // The old variables leave the list: their slots go back first.
    for (const auto& variable : m_variables)
        elementRemoved(variable.get(), 0);
    // Takes the last one each time, so the index stays valid until the list is empty.
    while (!m_variables.empty())
        m_variables.remove(m_variables.at(m_variables.size() - 1));
    for (AdvXMLParser::ElementIterator it(element); !it.atEnd(); ++it) {
        if (it->getName() != childName)
            continue;
        // Should the read throw, the unique_ptr frees this variable and the list keeps just those
        // added before it.
        auto variable = std::make_unique<ValuePtrData>(std::string(), std::string(), std::string());
        variable->loadFromElement(*it);
        m_variables.add(std::move(variable));
    }
}

ExprParser::ValuePtr VariableDataOwner::getSymbol(const std::string& name) const
{
    const ValuePtrData* variable = m_variables.find(name);
    return variable ? variable->getValue() : ExprParser::ValuePtr();
}

void VariableDataOwner::getVariableNames(std::vector<std::string>& names) const
{
    for (const auto& variable : m_variables)
        names.push_back(variable->getName());
}

} // namespace QXData
