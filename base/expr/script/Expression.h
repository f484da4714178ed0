#pragma once

#include "base/expr/values/ValuePtr.h"

#include <memory>
#include <string>
#include <vector>

class SymbolSource;

namespace QXData {
class ValuePtrData;
}

namespace ExprParser {

class PostfixProgram;

// One entry of a compiled token list: the token kind and an argument whose
// meaning depends on the kind (an operand index, a local index, a jump
// target, a text offset).
struct TokenEntry {
    int kind = 0;
    int argument = 0;

    friend bool operator==(const TokenEntry&, const TokenEntry&) = default;
};
static_assert(sizeof(TokenEntry) == 8, "a token-list entry is two ints");

// The compiled form of one script text: the flat token list and the operand
// list the parser made from it, the prototypes of the locals it declares,
// and the value of its last evaluation. Copying copies every value through
// its type; the prototypes are shared and never owned.
class Expression {
public:
    // Empty text, no owner, assignments allowed, empty lists, null result.
    Expression();
    // Parses the text (not empty) with names resolved; parse errors
    // propagate.
    Expression(const std::string& text, SymbolSource* owner, bool allowAssign, SymbolSource* extraSource);
    Expression(const Expression& other);
    Expression(Expression&& other) noexcept;
    Expression& operator=(const Expression& other);
    Expression& operator=(Expression&& other) noexcept;
    ~Expression();

    // Stores text, owner and the assignment flag, resets the result and
    // parses the text into the lists (no user variables, no functions).
    // ParseException, UnknownSymbolException and DuplicateNameException
    // propagate; the lists then hold what was read before the error.
    bool setExpression(const std::string& text, SymbolSource* owner, bool allowAssign, bool allowEmpty,
                       SymbolSource* extraSource, bool resolveNames);

    std::string text;
    // Names are resolved against the owner first; errors name it.
    SymbolSource* owner = nullptr;
    bool allowAssign = true;
    std::vector<TokenEntry> tokens;
    // A LocalMember token's operand holds the local's index as its payload
    // under the member's type; that payload is not the type's to release or
    // copy, and the record copies and drops such operands word by word.
    std::vector<ValuePtr> operands;
    // One per declared local, index = local index.
    std::vector<QXData::ValuePtrData*> localPrototypes;
    ValuePtr result;

    // Runs the token list; the value is left in result. A single constant or
    // name is read without the evaluator. Errors leave as
    // ExpressionException, except those of reading that single value.
    // Operator precedence is resolved once per token list, into a postfix
    // program, where the list allows it.
    void evaluate();
    // The same through the operator-precedence machine at every run; kept
    // to check the compiled form against.
    void evaluateReference();
    // Whether evaluate() runs a compiled program for the current token list.
    bool runsCompiled();

private:
    // Compiled on first evaluation and again whenever the token list has
    // changed since; never copied.
    std::unique_ptr<PostfixProgram> m_program;
    const PostfixProgram& getProgram();
    void evaluate(bool allowCompiled);
};

// Compiles the text (not empty) against the owner, evaluates it and returns
// its value. Parse and evaluation errors propagate.
ValuePtr evaluateText(const std::string& text, SymbolSource* owner, bool allowAssign);

} // namespace ExprParser
