/*
 * Declares the tokens that an expression is reduced with. The bases for one, two and three
 * operands implement takeOperands(), so an operator derived from them supplies only evaluate().
 * Tokens that group, separate or call with a varying number of values override takeOperands()
 * instead. The methods are const and the classes add no fields, so what changes during a run lies
 * in the stacks and values passed in. A new operator needs its own kind and a base with the right
 * number of operands.
 */
#pragma once

#include "base/expr/script/ExprToken.h"
#include "base/expr/script/TokenKind.h"

// The token classes: small stateless objects, one shared instance per kind.
namespace ExprParser::Operators {

// A literal or a constant: the run loop pushes its operand itself.
class ValueToken : public ExprToken {
public:
    ValueToken();

protected:
    // Lets a derived token pass its own kind and still count as a value.
    explicit ValueToken(int kind);
};

// A name resolved while parsing.
class IdentifierToken : public ValueToken {
public:
    IdentifierToken();
    // Tells a name from a literal without comparing kinds.
    bool isIdentifier() const override;
};

// ";": never stays on the operator stack.
class EndOfSegment : public ExprToken {
public:
    EndOfSegment();
};

// ",": only separates arguments on the value stack.
class Comma : public ExprToken {
public:
    Comma();
    void takeOperands(OperatorStack& operators, ValueStack& values) const override;
};

// ":": reduced only together with its "?".
class Conditional2 : public ExprToken {
public:
    Conditional2();
};

// "(": reducing it means a ")" is missing.
class LeftParenthesis : public ExprToken {
public:
    LeftParenthesis();
    void takeOperands(OperatorStack& operators, ValueStack& values) const override;
};

// ")": reduces the group back to its "(".
class RightParenthesis : public ExprToken {
public:
    RightParenthesis();
    void takeOperands(OperatorStack& operators, ValueStack& values) const override;
};

// Call of a script function with the values above it as arguments.
class FunctionN : public ExprToken {
public:
    FunctionN();
    void takeOperands(OperatorStack& operators, ValueStack& values) const override;
};

// Call through a value: the callee sits below a call marker, its arguments
// above.
class FunctionNPtr : public ExprToken {
public:
    FunctionNPtr();
    void takeOperands(OperatorStack& operators, ValueStack& values) const override;
};

// A bound two-argument method called as a statement: its result is dropped.
class Method2 : public ExprToken {
public:
    Method2();
    void takeOperands(OperatorStack& operators, ValueStack& values) const override;
};

// Base of the operators that replace the top value with their result. At least one value must be
// on the stack, otherwise takeOperands() throws.
class UnaryOperator : public ExprToken {
public:
    using ExprToken::evaluate;
    void takeOperands(OperatorStack& operators, ValueStack& values) const override;

protected:
    explicit UnaryOperator(int kind);
};

// Adds no behaviour of its own: a function of one argument is reduced exactly like a unary
// operator.
class UnaryFunction : public UnaryOperator {
protected:
    explicit UnaryFunction(int kind);
};

// Base of the operators that turn the top two values into one. The right operand may be changed or
// moved from, as it is discarded afterwards.
class BinaryOperator : public ExprToken {
public:
    using ExprToken::evaluate;
    void takeOperands(OperatorStack& operators, ValueStack& values) const override;

protected:
    explicit BinaryOperator(int kind);
};

// "=", and the base of the compound assignments.
class Assign : public BinaryOperator {
public:
    Assign();
    void evaluate(ValuePtr& a, ValuePtr& b) const override;

protected:
    explicit Assign(int kind);
};

// Groups Add and Subtract under one base and only passes the kind on.
class AddSub : public BinaryOperator {
protected:
    explicit AddSub(int kind);
};

// Groups Multiply, Divide and Modulus in the same way.
class MulDiv : public BinaryOperator {
protected:
    explicit MulDiv(int kind);
};

// Base of the comparisons and of And and Or, which all leave a boolean in the left operand.
class BooleanOperator : public BinaryOperator {
protected:
    explicit BooleanOperator(int kind);
};

// A function of two arguments, reduced like a binary operator; the first argument is the left
// operand.
class BinaryFunction : public BinaryOperator {
protected:
    explicit BinaryFunction(int kind);
};

// Base of the operators that turn the top three values into one.
class TernaryOperator : public ExprToken {
public:
    using ExprToken::evaluate;
    void takeOperands(OperatorStack& operators, ValueStack& values) const override;

protected:
    explicit TernaryOperator(int kind);
};

class TernaryFunction : public TernaryOperator {
protected:
    explicit TernaryFunction(int kind);
};

class Not final : public UnaryOperator {
public:
    Not();
    void evaluate(ValuePtr& a) const override;
};

// Reads its operand as a real, so the result is a negated real and not a type's own negation.
class UnaryMinus final : public UnaryOperator {
public:
    UnaryMinus();
    void evaluate(ValuePtr& a) const override;
};

class Abs final : public UnaryFunction {
public:
    Abs();
    void evaluate(ValuePtr& a) const override;
};

// The angle is in radians, from 0 to pi.
class Acos final : public UnaryFunction {
public:
    Acos();
    void evaluate(ValuePtr& a) const override;
};

// The angle is in radians, from -pi/2 to pi/2.
class Asin final : public UnaryFunction {
public:
    Asin();
    void evaluate(ValuePtr& a) const override;
};

class Atan final : public UnaryFunction {
public:
    Atan();
    void evaluate(ValuePtr& a) const override;
};

// Brings an angle in radians into the range around 0 without changing its direction.
class ConstrainPi final : public UnaryFunction {
public:
    ConstrainPi();
    void evaluate(ValuePtr& a) const override;
};

class Cos final : public UnaryFunction {
public:
    Cos();
    void evaluate(ValuePtr& a) const override;
};

class Cosh final : public UnaryFunction {
public:
    Cosh();
    void evaluate(ValuePtr& a) const override;
};

class Evaluate final : public UnaryFunction {
public:
    Evaluate();
    void evaluate(ValuePtr& a) const override;
};

class Exp final : public UnaryFunction {
public:
    Exp();
    void evaluate(ValuePtr& a) const override;
};

// Logarithm to the base e, while Log uses the base 10: for 100, Ln gives about 4.605 and Log gives
// 2.
class Ln final : public UnaryFunction {
public:
    Ln();
    void evaluate(ValuePtr& a) const override;
};

class Log final : public UnaryFunction {
public:
    Log();
    void evaluate(ValuePtr& a) const override;
};

class Print final : public UnaryFunction {
public:
    Print();
    void evaluate(ValuePtr& a) const override;
};

class ResolveSymbol final : public UnaryFunction {
public:
    ResolveSymbol();
    void evaluate(ValuePtr& a) const override;
};

class Sin final : public UnaryFunction {
public:
    Sin();
    void evaluate(ValuePtr& a) const override;
};

class Sinh final : public UnaryFunction {
public:
    Sinh();
    void evaluate(ValuePtr& a) const override;
};

// The root of a negative operand is NaN; no exception is thrown.
class Sqrt final : public UnaryFunction {
public:
    Sqrt();
    void evaluate(ValuePtr& a) const override;
};

class Tan final : public UnaryFunction {
public:
    Tan();
    void evaluate(ValuePtr& a) const override;
};

class Tanh final : public UnaryFunction {
public:
    Tanh();
    void evaluate(ValuePtr& a) const override;
};

class Power final : public BinaryOperator {
public:
    Power();
    void evaluate(ValuePtr& a, ValuePtr& b) const override;
};

// Not derived from Assign, because it replaces the handle that the left side holds instead of
// assigning a value to it.
class CopyValuePtr final : public BinaryOperator {
public:
    CopyValuePtr();
    void evaluate(ValuePtr& a, ValuePtr& b) const override;
};

// Like the other compound assignments, it overrides evaluate() completely; from Assign it inherits
// the stack handling through BinaryOperator.
class AssignAdd final : public Assign {
public:
    AssignAdd();
    void evaluate(ValuePtr& a, ValuePtr& b) const override;
};

class AssignSubtract final : public Assign {
public:
    AssignSubtract();
    void evaluate(ValuePtr& a, ValuePtr& b) const override;
};

class AssignMultiply final : public Assign {
public:
    AssignMultiply();
    void evaluate(ValuePtr& a, ValuePtr& b) const override;
};

// Unlike the other compound assignments it computes a real itself and does not ask the target's
// type to divide.
class AssignDivide final : public Assign {
public:
    AssignDivide();
    void evaluate(ValuePtr& a, ValuePtr& b) const override;
};

class Add final : public AddSub {
public:
    Add();
    void evaluate(ValuePtr& a, ValuePtr& b) const override;
};

class Subtract final : public AddSub {
public:
    Subtract();
    void evaluate(ValuePtr& a, ValuePtr& b) const override;
};

// Besides two reals, a vector scaled by a real has its own short path.
class Multiply final : public MulDiv {
public:
    Multiply();
    void evaluate(ValuePtr& a, ValuePtr& b) const override;
};

class Divide final : public MulDiv {
public:
    Divide();
    void evaluate(ValuePtr& a, ValuePtr& b) const override;
};

class Modulus final : public MulDiv {
public:
    Modulus();
    void evaluate(ValuePtr& a, ValuePtr& b) const override;
};

class Equals final : public BooleanOperator {
public:
    Equals();
    void evaluate(ValuePtr& a, ValuePtr& b) const override;
};

// The exact opposite of Equals, as both ask the same method of the left operand's type.
class NotEquals final : public BooleanOperator {
public:
    NotEquals();
    void evaluate(ValuePtr& a, ValuePtr& b) const override;
};

class Less final : public BooleanOperator {
public:
    Less();
    void evaluate(ValuePtr& a, ValuePtr& b) const override;
};

class LessEqual final : public BooleanOperator {
public:
    LessEqual();
    void evaluate(ValuePtr& a, ValuePtr& b) const override;
};

class Greater final : public BooleanOperator {
public:
    Greater();
    void evaluate(ValuePtr& a, ValuePtr& b) const override;
};

class GreaterEqual final : public BooleanOperator {
public:
    GreaterEqual();
    void evaluate(ValuePtr& a, ValuePtr& b) const override;
};

// Does not protect its right side: in an expression such as "a && f(x)" the call has been made by
// the time this is reduced.
class And final : public BooleanOperator {
public:
    And();
    void evaluate(ValuePtr& a, ValuePtr& b) const override;
};

class Or final : public BooleanOperator {
public:
    Or();
    void evaluate(ValuePtr& a, ValuePtr& b) const override;
};

class Min final : public BinaryFunction {
public:
    Min();
    void evaluate(ValuePtr& a, ValuePtr& b) const override;
};

class Max final : public BinaryFunction {
public:
    Max();
    void evaluate(ValuePtr& a, ValuePtr& b) const override;
};

// The operands are the bounds; the result is a real and differs from one evaluation to the next.
class Random final : public BinaryFunction {
public:
    Random();
    void evaluate(ValuePtr& a, ValuePtr& b) const override;
};

// Calls with one argument: the callee is the left operand and the argument the right one.
class Function1 final : public BinaryFunction {
public:
    Function1();
    void evaluate(ValuePtr& a, ValuePtr& b) const override;
};

// The operands are the condition, the value for true and the value for false, in that order.
class Conditional final : public TernaryOperator {
public:
    Conditional();
    void evaluate(ValuePtr& a, ValuePtr& b, ValuePtr& c) const override;
};

// The three operands are read as reals and become x, y and z in the order they were written.
class VectorConstructor final : public TernaryFunction {
public:
    VectorConstructor();
    void evaluate(ValuePtr& a, ValuePtr& b, ValuePtr& c) const override;
};

// Calls with two arguments: the callee lies lowest, and the result takes its place.
class Function2 final : public TernaryFunction {
public:
    Function2();
    void evaluate(ValuePtr& a, ValuePtr& b, ValuePtr& c) const override;
};

} // namespace ExprParser::Operators
