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
inline constexpr int Assignment = 0;
inline constexpr int Conditional = 1;
inline constexpr int Conditional2 = 2;
inline constexpr int Compare = 3;
inline constexpr int Or = 4;
inline constexpr int And = 5;
inline constexpr int Add = 6;
inline constexpr int Multiply = 7;
inline constexpr int Power = 8;
inline constexpr int Unary = 9;
inline constexpr int Function = 10;
inline constexpr int Comma = 11;
inline constexpr int LeftParenthesis = 12;
// Only ever an incoming class: the evaluator's call through a group.
inline constexpr int CallGroup = 13;
inline constexpr int RightParenthesis = 14;
// Statement ends and blocks; also the class of an empty operator stack.
inline constexpr int Statement = 15;
// The jumps, which the run loop handles itself; no operator has this class.
inline constexpr int Jump = 16;
inline constexpr int Value = 17;
} // namespace PrecedenceClass

// The precedence class of a token kind; Jump's class for a number that is no
// kind.
constexpr int getPrecedenceClass(int kind)
{
    using namespace TokenKind;
    if (kind < 0 || kind >= Count)
        return PrecedenceClass::Jump;
    if (kind <= LocalMember)
        return PrecedenceClass::Value;
    if (kind <= BlockEnd)
        return PrecedenceClass::Statement;
    if (kind <= Jump)
        return PrecedenceClass::Jump;
    if (kind <= CopyValuePtr)
        return PrecedenceClass::Assignment;
    switch (kind) {
    case Conditional:
        return PrecedenceClass::Conditional;
    case Conditional2:
        return PrecedenceClass::Conditional2;
    case Or:
        return PrecedenceClass::Or;
    case And:
        return PrecedenceClass::And;
    case Add:
    case Subtract:
        return PrecedenceClass::Add;
    case Multiply:
    case Divide:
    case Modulus:
        return PrecedenceClass::Multiply;
    case Power:
        return PrecedenceClass::Power;
    case Not:
    case UnaryMinus:
        return PrecedenceClass::Unary;
    case Comma:
        return PrecedenceClass::Comma;
    case LeftParenthesis:
        return PrecedenceClass::LeftParenthesis;
    case RightParenthesis:
        return PrecedenceClass::RightParenthesis;
    default:
        break;
    }
    if (kind <= GreaterEqual)
        return PrecedenceClass::Compare;
    return PrecedenceClass::Function;
}

} // namespace ExprParser
