/*
 * Keeps a function's parameters in one vector sorted by name, so that adding a parameter and
 * finding one by name can use the same binary search.
 */
#include "base/expr/script/FunctionRecord.h"

#include "base/core/errors/DuplicateNameException.h"

#include <algorithm>

namespace ExprParser {

void ParameterTable::add(FunctionParameter parameter)
{
    auto at = std::lower_bound(m_parameters.begin(), m_parameters.end(), parameter.name,
                               [](const FunctionParameter& p, const std::string& name) { return p.name < name; });
    // lower_bound stops at the first name not less than the new one, so an equal name can only be
    // here.
    if (at != m_parameters.end() && at->name == parameter.name)
        throw DuplicateNameException("Parameter", parameter.name);
    m_parameters.insert(at, std::move(parameter));
}

const FunctionParameter* ParameterTable::find(const std::string& name) const
{
    auto at = std::lower_bound(m_parameters.begin(), m_parameters.end(), name,
                               [](const FunctionParameter& p, const std::string& n) { return p.name < n; });
    return at != m_parameters.end() && at->name == name ? &*at : nullptr;
}

const FunctionParameter* ParameterTable::findByIndex(int index) const
{
    // The vector is ordered by name, not by index, so every entry may have to be looked at.
    for (const FunctionParameter& p : m_parameters) {
        if (p.index == index)
            return &p;
    }
    return nullptr;
}

} // namespace ExprParser
