#pragma once

#include "base/expr/script/ExpressionParser.h"
#include "base/expr/script/FunctionRecord.h"
#include "base/expr/values/SymbolSource.h"

#include <string>
#include <vector>

namespace QXData {
class ValuePtrData;
}

namespace ExprParser {

// The locals a script text declares, offered as symbols while the text is
// being typed: each declared name answers a fresh value of its kind, so
// completion can step into its members. With the cursor inside the body of
// a function the text defines, the function's parameters and the body's own
// declarations are offered too.
class DeclarationsParser : public SymbolSource {
public:
    // Collects the declarations of the text, registering them in the user
    // variables when a list is given. A text that does not parse keeps what
    // was declared before the error; a repeated parameter name of the
    // function around the cursor throws DuplicateNameException.
    DeclarationsParser(const std::string& text, UserVariableList* userVariables, int cursorOffset);

    // A new value of the declared kind (its default); the null value for a
    // name the text does not declare.
    ValuePtr getSymbol(const std::string& name) override;
    // The declared names in name order.
    void getSymbolNames(std::vector<std::string>& names) override;

    bool succeeded() const { return m_succeeded; }
    const std::vector<FunctionRecord>& getFunctions() const { return functions; }

private:
    bool collect(const std::string& text, UserVariableList* userVariables);
    void declareParameters(const FunctionRecord& function);

    LocalNameTable localNames;
    std::vector<QXData::ValuePtrData*> localPrototypes;
    std::vector<FunctionRecord> functions;
    bool m_succeeded = false;
};

} // namespace ExprParser
