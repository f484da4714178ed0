/*
 * Answers every symbol name alike with the prototype's value, or null without a typed prototype.
 */
#include "base/expr/SingleVariableContainer.h"

#include "base/expr/ValuePtrData.h"

namespace ExprParser {

ValuePtr SingleVariableContainer::getSymbol(const std::string&)
{
    if (!m_prototype || !m_prototype->getValueType())
        return ValuePtr();
    return m_prototype->getValue();
}

} // namespace ExprParser
