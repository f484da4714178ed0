#pragma once

#include "base/core/containers/PointainerWithUndo.h"
#include "base/core/containers/UndoablePointainerVectorWithFind.h"
#include "base/expr/values/ValuePtr.h"
#include "base/expr/values/ValuePtrData.h"

#include <string>
#include <vector>

namespace AdvXMLParser {
class Element;
}

namespace QXData {

// The owner of an ordered list of user variables: behaviour states and
// network connectors build on it. A variable leaving the list, also through
// an undoable remove, gives its recorded-value slot back.
class VariableDataOwner : public PointainerWithUndo<UndoablePointainerVectorWithFind<ValuePtrData>>::Owner {
public:
    using Variables = PointainerWithUndo<UndoablePointainerVectorWithFind<ValuePtrData>>;

    VariableDataOwner() = default;
    VariableDataOwner(const VariableDataOwner&) = delete;
    VariableDataOwner& operator=(const VariableDataOwner&) = delete;

    void elementRemoved(ValuePtrData* variable, std::size_t index) override;

    // Writes the variables as items of that name, inside a container element
    // of that name when one is given; nothing for an empty list.
    void saveVariables(AdvXMLParser::Element& element, const char* containerName, const std::string& itemName) const;

    // Empties the list, then reads one variable from every child element of
    // that name, in document order.
    void loadVariables(const AdvXMLParser::Element& element, const std::string& childName);

    // The value of the first variable of that name; the null value when
    // there is none.
    ExprParser::ValuePtr getSymbol(const std::string& name) const;
    // Appends every variable's name, in list order.
    void getVariableNames(std::vector<std::string>& names) const;

    Variables& getVariables() { return m_variables; }
    const Variables& getVariables() const { return m_variables; }

private:
    Variables m_variables;
};

} // namespace QXData
