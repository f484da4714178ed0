/*
 * Answers a lookup under any name from the one wrapped prototype, also accepting a null prototype
 * pointer.
 */
#include "base/expr/script/SingleVariableContainer.h"

#include "base/expr/values/ValuePtrData.h"

namespace ExprParser {

ValuePtr SingleVariableContainer::getSymbol(const std::string&)
{
    if (!m_prototype || !m_prototype->getValueType())
        return ValuePtr();
    return m_prototype->getValue();
}

} // namespace ExprParser
