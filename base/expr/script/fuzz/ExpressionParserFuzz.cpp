// Any bytes through the expression parser, once resolving names against an
// owner and once collecting declarations (also around a cursor): no crash,
// no hang, no leak. A text compiled to a postfix program (precedence
// resolved once, control flow as jumps) must evaluate to what the
// operator-precedence machine gives, value or error.
#include "base/core/errors/QXException.h"
#include "base/core/util/UserInterfaceFlag.h"
#include "base/expr/script/BuiltinBindings.h"
#include "base/expr/script/DeclarationsParser.h"
#include "base/expr/script/Expression.h"
#include "base/expr/script/ExpressionContainerType.h"
#include "base/expr/script/ExpressionParser.h"
#include "base/expr/script/tests/ParserTestSupport.h"
#include "base/expr/values/StandardTypes.h"
#include "base/expr/values/SymbolContainer.h"
#include "base/expr/values/SymbolResolver.h"
#include "base/expr/values/ValuePtrData.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <exception>
#include <map>
#include <string>

namespace {

class FuzzOwner : public SymbolContainer {
public:
    FuzzOwner() : SymbolContainer("owner")
    {
        for (const char* name : {"a", "b", "c", "i", "x"})
            variables[name] = ExprParser::ValuePtr(1.0f);
        variables["s"] = ExprParser::ValuePtr("text");
    }
    ExprParser::ValuePtr getSymbol(const std::string& name) override
    {
        auto found = variables.find(name);
        return found == variables.end() ? ExprParser::ValuePtr() : ExprParser::ValuePtr::proxy(found->second);
    }
    std::map<std::string, ExprParser::ValuePtr> variables;
};

// Every error counts as an outcome: the two runs must agree on it too.
std::string outcome(ExprParser::Expression& expression, bool reference)
{
    return parsertest::evaluationOutcome<std::exception>(expression, reference);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static const bool kRegistered = [] {
        ExprParser::registerStandardTypes();
        ExprParser::registerExpressionTypes();
        ExprParser::registerBuiltinBindings();
        UserInterfaceFlag::set(true);
        return true;
    }();
    (void)kRegistered;
    static FuzzOwner owner;

    const std::string text(reinterpret_cast<const char*>(data), size);
    SymbolResolver resolver(&owner);
    try {
        ExprParser::Expression expression;
        expression.setExpression(text, &owner, true, true, nullptr, true);
        ExprParser::Expression copy = expression;
        if (expression.runsCompiled()) {
            // Both runs start from the same variables: a compiled text may
            // assign to them. Restored in place, as the names refer to them
            // by address.
            const std::map<std::string, ExprParser::ValuePtr> before = owner.variables;
            const std::string compiled = outcome(expression, false);
            for (const auto& [name, value] : before)
                owner.variables[name] = value;
            if (compiled != outcome(copy, true))
                std::abort();
        }
    } catch (const QXException&) {
    }

    ExprParser::UserVariableMap byName;
    parsertest::Declarations declared;
    try {
        declared.read(text, true, &byName);
    } catch (const QXException&) {
    }
    ExprParser::detachLocalMemberOperands(declared.tokens, declared.operands);

    try {
        ExprParser::DeclarationsParser declarations(text, nullptr, static_cast<int>(size / 2));
        std::vector<std::string> names;
        declarations.getSymbolNames(names);
        for (const std::string& name : names)
            declarations.getSymbol(name);
    } catch (const QXException&) {
    }
    return 0;
}
