#pragma once

#include "base/expr/script/Expression.h"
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

} // namespace parsertest
