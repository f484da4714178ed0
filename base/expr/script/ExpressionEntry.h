#pragma once

#include "base/expr/script/Expression.h"
#include "base/expr/values/ValuePtr.h"

#include <string>

class SymbolSource;

namespace AdvXMLParser {
class Element;
}

// Drives one value of the scene with an expression: the target path is
// resolved once, the expression compiled without assignments, and on every
// tick the expression's value is written into the target.
class ExpressionEntry {
public:
    ExpressionEntry();
    ExpressionEntry(const ExpressionEntry&) = delete;
    ExpressionEntry& operator=(const ExpressionEntry&) = delete;

    const std::string& getTarget() const { return m_target; }
    void setTarget(const std::string& target) { m_target = target; }
    const std::string& getExpression() const { return m_expression; }
    void setExpression(const std::string& expression) { m_expression = expression; }
    bool isCompiled() const { return m_compiledOk; }
    const ExprParser::ValuePtr& getResult() const { return m_compiled.result; }

    // The expression as a read-write string property, for the property
    // grid.
    ExprParser::ValuePtr getExpressionProperty();

    // Reads "target" and "expression"; the target is resolved anew at the
    // next compilation.
    void load(const AdvXMLParser::Element& element);
    void save(AdvXMLParser::Element& element) const;

    // Resolves the target (once) and compiles the expression against the
    // context. An error is printed on a line of its own and leaves the entry
    // inactive; the result tells whether it compiled.
    bool compile(SymbolSource* context);
    // Writes the expression's value into the target; nothing before a
    // successful compilation. Errors are printed, never thrown.
    void evaluate();

private:
    std::string m_target;
    std::string m_expression;
    ExprParser::Expression m_compiled;
    ExprParser::ValuePtr m_targetHandle;
    bool m_compiledOk = false;
};
