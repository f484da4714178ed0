#pragma once

#include "base/core/errors/QXException.h"
#include "base/expr/script/Expression.h"
#include "base/expr/script/ExpressionParser.h"
#include "base/expr/values/SymbolContainer.h"
#include "base/expr/script/TokenKind.h"
#include "base/expr/values/tests/ValueTestSupport.h"

#include <map>
#include <string>
#include <vector>

namespace parsertest {

// An owner whose symbols are plain variables, seen as writable references.
class ScriptOwner : public SymbolContainer {
public:
    explicit ScriptOwner(std::string name) : SymbolContainer(std::move(name)) {}
    std::string getClassName() override { return "ScriptOwner"; }
    ExprParser::ValuePtr getSymbol(const std::string& name) override
    {
        auto found = variables.find(name);
        if (found == variables.end())
            return ExprParser::ValuePtr();
        return ExprParser::ValuePtr::proxy(found->second);
    }

    std::map<std::string, ExprParser::ValuePtr> variables;
};

// What the parser makes of a text read in declaration mode (names left
// unresolved): its lists, user variables (when asked for) and functions.
// byName holds earlier user variables that a declaration of the same name
// takes over.
struct Declarations {
    Declarations() = default;
    explicit Declarations(const std::string& source, bool withVariables = false,
                          ExprParser::UserVariableMap* byName = nullptr)
    {
        read(source, withVariables, byName);
    }

    // Parses the text into the lists; what was read before an error stays.
    void read(const std::string& source, bool withVariables = false, ExprParser::UserVariableMap* byName = nullptr)
    {
        text = source;
        ExprParser::ExpressionParser parser(&blocks, text.c_str(), nullptr, true, true, nullptr, false, &tokens,
                                            &operands, &names, &prototypes, withVariables ? &variables : nullptr,
                                            byName, &functions);
        parsed = parser.parse();
    }

    std::string text;
    ExprParser::BlockStack blocks;
    std::vector<ExprParser::TokenEntry> tokens;
    std::vector<ExprParser::ValuePtr> operands;
    ExprParser::LocalNameTable names;
    std::vector<QXData::ValuePtrData*> prototypes;
    ExprParser::UserVariableList variables;
    std::vector<ExprParser::FunctionRecord> functions;
    bool parsed = false;
};

// A token list spelled compactly: values as V/I/L/M with their argument,
// structure as ";", "{", "}", "if>", "while>", "jmp>" with their argument,
// operators by their symbol or keyword.
inline std::string spell(const std::vector<ExprParser::TokenEntry>& tokens)
{
    using namespace ExprParser::TokenKind;
    static const std::map<int, std::string> kSymbols = {
        {Assign, "="},       {AssignAdd, "+="},     {AssignSubtract, "-="}, {AssignMultiply, "*="},
        {AssignDivide, "/="}, {CopyValuePtr, "<~"}, {Conditional, "?"},     {Conditional2, ":"},
        {Equals, "=="},      {NotEquals, "!="},     {Less, "<"},            {LessEqual, "<="},
        {Greater, ">"},      {GreaterEqual, ">="},  {Or, "||"},             {And, "&&"},
        {Add, "+"},          {Subtract, "-"},       {Multiply, "*"},        {Divide, "/"},
        {Modulus, "%"},      {Power, "^"},          {Not, "!"},             {UnaryMinus, "neg"},
        {Abs, "abs"},        {Acos, "acos"},        {Asin, "asin"},         {Atan, "atan"},
        {ConstrainPi, "constrainPi"}, {Cos, "cos"}, {Cosh, "cosh"},         {Evaluate, "eval"},
        {Exp, "exp"},        {Ln, "ln"},            {Log, "log"},           {Max, "max"},
        {Min, "min"},        {Print, "print"},      {Random, "rand"},       {ResolveSymbol, "resolve"},
        {Sin, "sin"},        {Sinh, "sinh"},        {Sqrt, "sqrt"},         {Tan, "tan"},
        {Tanh, "tanh"},      {VectorConstructor, "vec"}, {Function1, "f1"}, {Function2, "f2"},
        {FunctionN, "fN"},   {FunctionNPtr, "fNPtr"}, {Method2, "m2"},      {Comma, ","},
        {LeftParenthesis, "("}, {RightParenthesis, ")"},
    };
    static const std::map<int, std::string> kWithArgument = {
        {ValueToken, "V"},  {IdentifierToken, "I"}, {LocalVariable, "L"}, {LocalMember, "M"},
        {EndOfSegment, ";"}, {BlockStart, "{"},     {BlockEnd, "}"},      {IfTest, "if>"},
        {WhileTest, "while>"}, {Jump, "jmp>"},
    };
    std::string out;
    for (const ExprParser::TokenEntry& t : tokens) {
        if (!out.empty())
            out += ' ';
        if (auto w = kWithArgument.find(t.kind); w != kWithArgument.end()) {
            out += w->second + std::to_string(t.argument);
        } else if (auto s = kSymbols.find(t.kind); s != kSymbols.end()) {
            out += s->second;
            if (t.argument != 0)
                out += "!" + std::to_string(t.argument);
        } else {
            out += "?" + std::to_string(t.kind);
        }
    }
    return out;
}

// What one evaluation gives: the value's kind and text, or the message of
// an error of type Caught. Other errors pass on.
template <typename Caught = QXException>
std::string evaluationOutcome(ExprParser::Expression& expression, bool reference)
{
    try {
        if (reference)
            expression.evaluateReference();
        else
            expression.evaluate();
    } catch (const Caught& e) {
        return std::string("error: ") + e.what();
    }
    std::string text;
    expression.result.getType()->getString(text, expression.result);
    return std::to_string(expression.result.getType()->getKind()) + ": " + text;
}

} // namespace parsertest
