#pragma once

#include "base/core/persist/LoadableFromXML.h"
#include "base/expr/script/Expression.h"
#include "base/expr/script/FunctionRecord.h"
#include "base/expr/values/SymbolSource.h"

#include <vector>

namespace ExprParser {

// A script function: a body expression with named, typed parameters. The
// body is compiled with the function as its extra symbol source, so a
// parameter name reads the argument of the current call.
class ExpressionContainer : public SymbolSource, public LoadableFromXML {
public:
    ExpressionContainer() = default;

    // A writable reference to the argument of the named parameter; the null
    // value for any other name.
    ValuePtr getSymbol(const std::string& name) override;
    void getSymbolNames(std::vector<std::string>& names) override;
    // Copies parameters, arguments and body of another function; anything
    // else copies nothing.
    void copyFrom(SymbolSource* other) override;

    // Takes body text and parameters of a parsed definition; one empty
    // argument of each parameter's type, by index. Does not compile.
    void define(const FunctionRecord& record);
    // Compiles the body against the owner (with a resolver on this function
    // when none is active); parse errors propagate.
    bool compile(SymbolSource* owner);

    // "bq" holds the body text; one "za" per parameter, in name order, with
    // its name "fk", kind number "kg" and index "au".
    AdvXMLParser::Element& saveToElement(AdvXMLParser::Element& element) override;
    // Reads what saveToElement writes, and the older form that names the
    // kind by its name ("kw") instead of its number. A kind without a
    // standard type, a repeated or out-of-range index and a repeated name
    // are refused; each argument slot gets the default of the parameter
    // with that index. Does not compile.
    void loadFromElement(AdvXMLParser::Element& element) override;
    std::string getElementName() const override;

    const ParameterTable& getParameters() const { return parameters; }
    std::vector<ValuePtr>& getArgumentValues() { return argumentValues; }
    Expression& getExpression() { return expression; }
    const std::string& getBodyText() const { return expression.text; }

private:
    ParameterTable parameters;
    // One per parameter, by index: the arguments of the current call.
    std::vector<ValuePtr> argumentValues;
    Expression expression;
};

} // namespace ExprParser
