#pragma once

#include "base/expr/values/SymbolSource.h"

namespace QXData {
class ValuePtrData;
}

namespace ExprParser {

// A symbol source with one unnamed symbol: the current value of a
// variable's prototype. The parser resolves the member path of a declared
// local against it ("x" followed by the path).
class SingleVariableContainer : public SymbolSource {
public:
    explicit SingleVariableContainer(QXData::ValuePtrData* prototype) : m_prototype(prototype) {}

    // A copy of the prototype's value, whatever the name; the null value
    // when the prototype has no type.
    ValuePtr getSymbol(const std::string& name) override;

private:
    QXData::ValuePtrData* m_prototype;
};

} // namespace ExprParser
