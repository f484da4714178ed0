#pragma once

namespace ExprParser {

// Kinds of the entries of a compiled token list. Unscoped inside its own
// namespace so that token-list entries keep a plain int while code still
// spells TokenKind::Add.
namespace TokenKind {
enum Value : int {
    // Values: an operand index, or a local's index.
    ValueToken,
    IdentifierToken,
    LocalVariable,
    LocalMember,
    // Structure.
    EndOfSegment,
    BlockStart,
    BlockEnd,
    IfTest,
    WhileTest,
    Jump,
    // Assignments.
    Assign,
    AssignAdd,
    AssignSubtract,
    AssignMultiply,
    AssignDivide,
    CopyValuePtr,
    Conditional,
    Conditional2,
    // Comparisons.
    Equals,
    NotEquals,
    Less,
    LessEqual,
    Greater,
    GreaterEqual,
    Or,
    And,
    Add,
    Subtract,
    Multiply,
    Divide,
    Modulus,
    Power,
    Not,
    UnaryMinus,
    // Functions.
    Abs,
    Acos,
    Asin,
    Atan,
    ConstrainPi,
    Cos,
    Cosh,
    Evaluate,
    Exp,
    Ln,
    Log,
    Max,
    Min,
    Print,
    Random,
    ResolveSymbol,
    Sin,
    Sinh,
    Sqrt,
    Tan,
    Tanh,
    VectorConstructor,
    Function1,
    Function2,
    FunctionN,
    FunctionNPtr,
    Method2,
    Comma,
    LeftParenthesis,
    RightParenthesis,
    Count
};
} // namespace TokenKind

// Precedence classes that the parser and the evaluator test by number.
namespace PrecedenceClass {
inline constexpr int kAssignment = 0;
inline constexpr int kConditional = 1;
inline constexpr int kConditional2 = 2;
inline constexpr int kCompare = 3;
inline constexpr int kOr = 4;
inline constexpr int kAnd = 5;
inline constexpr int kAdd = 6;
inline constexpr int kMultiply = 7;
inline constexpr int kPower = 8;
inline constexpr int kUnary = 9;
inline constexpr int kFunction = 10;
inline constexpr int kComma = 11;
inline constexpr int kLeftParenthesis = 12;
// Only ever an incoming class: the evaluator's call through a group.
inline constexpr int kCallGroup = 13;
inline constexpr int kRightParenthesis = 14;
// Statement ends and blocks; also the class of an empty operator stack.
inline constexpr int kStatement = 15;
// The jumps, which the run loop handles itself; no operator has this class.
inline constexpr int kJump = 16;
inline constexpr int kValue = 17;
} // namespace PrecedenceClass

// The precedence class of a token kind; Jump's class for a number that is no
// kind.
constexpr int getPrecedenceClass(int kind)
{
    using namespace TokenKind;
    if (kind < 0 || kind >= Count)
        return PrecedenceClass::kJump;
    if (kind <= LocalMember)
        return PrecedenceClass::kValue;
    if (kind <= BlockEnd)
        return PrecedenceClass::kStatement;
    if (kind <= Jump)
        return PrecedenceClass::kJump;
    if (kind <= CopyValuePtr)
        return PrecedenceClass::kAssignment;
    switch (kind) {
    case Conditional:
        return PrecedenceClass::kConditional;
    case Conditional2:
        return PrecedenceClass::kConditional2;
    case Or:
        return PrecedenceClass::kOr;
    case And:
        return PrecedenceClass::kAnd;
    case Add:
    case Subtract:
        return PrecedenceClass::kAdd;
    case Multiply:
    case Divide:
    case Modulus:
        return PrecedenceClass::kMultiply;
    case Power:
        return PrecedenceClass::kPower;
    case Not:
    case UnaryMinus:
        return PrecedenceClass::kUnary;
    case Comma:
        return PrecedenceClass::kComma;
    case LeftParenthesis:
        return PrecedenceClass::kLeftParenthesis;
    case RightParenthesis:
        return PrecedenceClass::kRightParenthesis;
    default:
        break;
    }
    if (kind <= GreaterEqual)
        return PrecedenceClass::kCompare;
    return PrecedenceClass::kFunction;
}

} // namespace ExprParser
