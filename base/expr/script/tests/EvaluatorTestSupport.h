/*
 * Builds the inputs for evaluator tests without a parser. The small makers each return an Item,
 * and build() turns a list of them into an Expression's parallel tokens and operands.
 */
#pragma once

#include "base/expr/script/Expression.h"
#include "base/expr/script/TokenKind.h"
#include "base/expr/values/ValuePtr.h"

#include <vector>
#include <string>

namespace evaluatortest {

// One entry of a hand-built token list: a kind with its argument, or a value
// that becomes an operand.
struct Item {
    // The argument counts only for items without an operand; build() replaces it with an operand
    // index for the others.
    int kind;
    int argument = 0;
    bool hasOperand = false;
    ExprParser::ValuePtr operand;
};

inline Item op(int kind, int argument = 0)
{
    return Item{kind, argument, false, {}};
}

inline Item value(const ExprParser::ValuePtr& operand, int kind = ExprParser::TokenKind::ValueToken)
{
    return Item{kind, 0, true, operand};
}

inline Item num(float x)
{
    ExprParser::ValuePtr h;
    // Whole numbers become Ints and the rest Reals: num(2) is an Int, num(0.5f) a Real.
    if (static_cast<float>(static_cast<int>(x)) == x)
        h.setInt(static_cast<int>(x));
    else
        h.setReal(x);
    return value(h);
}

inline Item str(const std::string& s)
{
    ExprParser::ValuePtr h;
    h.setString(s);
    return value(h);
}

inline Item local(int index)
{
    return op(ExprParser::TokenKind::LocalVariable, index);
}

inline void build(ExprParser::Expression& expression, const std::vector<Item>& items, std::string text = {})
{
    // Leaves localPrototypes and the last result untouched.
    expression.tokens.clear();
    expression.operands.clear();
    for (const Item& item : items) {
        if (item.hasOperand) {
            // The index is taken before the push, so it names the slot that the operand is about
            // to fill.
            expression.tokens.push_back({item.kind, static_cast<int>(expression.operands.size())});
            expression.operands.push_back(item.operand);
        } else {
            expression.tokens.push_back({item.kind, item.argument});
        }
    }
    expression.text = std::move(text);
}

} // namespace evaluatortest
