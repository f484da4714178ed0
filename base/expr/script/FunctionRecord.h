#pragma once

#include "base/expr/values/ValuePtr.h"

#include <string>
#include <vector>

namespace ExprParser {

class ValuePtrType;

// One parameter of a script function.
struct FunctionParameter {
    std::string name;
    // Position in the definition's parameter list: the argument slot.
    int index = 0;
    // The standard type of the declared kind.
    ValuePtrType* type = nullptr;
    // The null value when the definition gives none.
    ValuePtr defaultValue;
};

// A function's parameters kept sorted by name, no two with the same name.
class ParameterTable {
public:
    // Inserts in name order; a name already present throws
    // DuplicateNameException.
    void add(FunctionParameter parameter);
    // The parameter of that name, or null.
    const FunctionParameter* find(const std::string& name) const;
    // The parameter whose definition index is given, or null.
    const FunctionParameter* findByIndex(int index) const;

    size_t size() const { return m_parameters.size(); }
    bool empty() const { return m_parameters.empty(); }
    void clear() { m_parameters.clear(); }
    std::vector<FunctionParameter>::const_iterator begin() const { return m_parameters.begin(); }
    std::vector<FunctionParameter>::const_iterator end() const { return m_parameters.end(); }

private:
    std::vector<FunctionParameter> m_parameters;
};

// A "Function" definition as the parser found it in a text.
struct FunctionRecord {
    std::string name;
    ParameterTable parameters;
    // The text between the braces.
    std::string body;
    // Offsets in the parsed text of the first character after "{" and of
    // the "}".
    int bodyStart = 0;
    int bodyEnd = 0;
};

} // namespace ExprParser
