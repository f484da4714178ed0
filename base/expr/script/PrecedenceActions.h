#pragma once

#include <algorithm>
#include <cstdint>

namespace ExprParser {

// Row: class of the operator on top (15: none); column: class of the
// incoming operator. 0 push, 1 reduce, 2 finish the statement, 3 drop the
// incoming token, 5 MissingRightParenthesis, 6 call through a group,
// 7 MissingLeftParenthesis, 8 InvalidFunctionArgument.
inline constexpr std::int8_t kPrecedenceActions[16][16] = {
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2}, // 0 assign
    {0, 0, 3, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2}, // 1 ?
    {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 2}, // 2 :
    {1, 1, 1, 8, 1, 1, 0, 0, 0, 0, 0, 1, 0, 0, 1, 2}, // 3 compare
    {1, 1, 1, 0, 1, 0, 8, 8, 8, 0, 0, 1, 0, 0, 1, 2}, // 4 or
    {1, 1, 1, 0, 1, 1, 8, 8, 8, 0, 0, 1, 0, 0, 1, 2}, // 5 and
    {1, 1, 1, 1, 8, 8, 1, 0, 0, 0, 0, 1, 0, 0, 1, 2}, // 6 add
    {1, 1, 1, 1, 8, 8, 1, 1, 0, 0, 0, 1, 0, 0, 1, 2}, // 7 mul
    {1, 1, 1, 1, 8, 8, 1, 1, 0, 0, 0, 1, 0, 0, 1, 2}, // 8 power
    {1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 1, 0, 0, 1, 2}, // 9 unary
    {1, 1, 1, 1, 1, 1, 1, 1, 1, 8, 8, 1, 0, 1, 1, 2}, // 10 function
    {1, 1, 1, 8, 8, 8, 1, 1, 1, 1, 1, 3, 1, 1, 1, 8}, // 11 comma
    {0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 3, 0, 0, 0, 5}, // 12 (
    {0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 3, 0, 0, 0, 5}, // 13
    {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 7, 1, 6, 1, 1, 2}, // 14 )
    {0, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 8, 0, 0, 7, 2}, // 15 empty
};

// The action for the class of the operator on top of the stack and the
// class of the incoming one, both clamped to the table.
constexpr int getPrecedenceAction(int topClass, int incomingClass)
{
    return kPrecedenceActions[std::clamp(topClass, 0, 15)][std::clamp(incomingClass, 0, 15)];
}

} // namespace ExprParser
