/*
 * Carries out the operators of an expression on two stacks, one of operators and one of values.
 * takeOperands() takes the token off the operator stack, finds its operands at the top of the
 * value stack and leaves the result, if there is one, in the place of the lowest operand. The
 * unary, binary and ternary bases do this stack work once and hand the operands to evaluate() by
 * reference; parentheses and calls with a varying number of arguments do their own. What an
 * operation means is mostly left to the type of the left operand, with short cuts for plain reals.
 */
#include "base/expr/script/Operators.h"

#include "base/core/util/ConsoleLine.h"
#include "base/expr/script/Evaluator.h"
#include "base/expr/script/Expression.h"
#include "base/expr/script/ExpressionContainer.h"
#include "base/expr/script/FunctionRecord.h"
#include "base/expr/script/ParseException.h"
#include "base/expr/script/Randomizer.h"
#include "base/expr/script/RunExpressionException.h"
#include "base/expr/values/RealType.h"
#include "base/expr/values/StandardTypes.h"
#include "base/expr/values/SymbolResolver.h"
#include "base/expr/values/VPtrProxyType.h"
#include "base/expr/values/ValuePtrType.h"
#include "base/expr/values/Vector3Type.h"

#include <cmath>
#include <numbers>
#include <string>

namespace ExprParser::Operators {

namespace {

float real(const ValuePtr& h)
{
    return h.getType()->getReal(h);
}

bool boolean(const ValuePtr& h)
{
    return h.getType()->getBool(h);
}

// Results are computed in double precision and stored as floats.
void setReal(ValuePtr& a, double value)
{
    a.getType()->setReal(a, static_cast<float>(value));
}

void setBool(ValuePtr& a, bool value)
{
    a.getType()->setBool(a, value);
}

// a := the plain value of b (b may be a itself).
void takeValue(ValuePtr& a, const ValuePtr& b)
{
    ValuePtr value;
    b.getValue(value);
    a = std::move(value);
}

// A zero divisor, of either sign, gives 0 instead of an infinity or NaN. AssignDivide and the
// general path of Divide both rely on this.
double quotient(const ValuePtr& a, const ValuePtr& b)
{
    const float divisor = real(b);
    if (divisor == 0.0f)
        return 0.0;
    return static_cast<double>(real(a)) / divisor;
}

// Real with Real is the common case of every arithmetic operator: it is done
// on the payloads directly, with the same float arithmetic the types do.
bool bothReal(const ValuePtr& a, const ValuePtr& b)
{
    // Compares the type objects themselves. A handle of any other type, even one that can be read
    // as a real, fails the test and takes the general path, because its payload need not be a
    // float.
    ValuePtrType* const realType = RealType::instance();
    return a.getType() == realType && b.getType() == realType;
}

// Called before the operator is popped, so that a throw from here leaves both stacks as they were.
void requireValues(const ValueStack& values, std::size_t count)
{
    if (values.size() < count)
        throw RunExpressionException{ErrorCode::kNotEnoughValues};
}

} // namespace

ValueToken::ValueToken() : ExprToken(TokenKind::ValueToken) {}
ValueToken::ValueToken(int kind) : ExprToken(kind) {}

IdentifierToken::IdentifierToken() : ValueToken(TokenKind::IdentifierToken) {}

bool IdentifierToken::isIdentifier() const
{
    return true;
}

EndOfSegment::EndOfSegment() : ExprToken(TokenKind::EndOfSegment) {}

Comma::Comma() : ExprToken(TokenKind::Comma) {}

// The values on both sides stay where they are, next to each other, for the call that collects
// them.
void Comma::takeOperands(OperatorStack& operators, ValueStack&) const
{
    operators.pop_back();
}

Conditional2::Conditional2() : ExprToken(TokenKind::Conditional2) {}

LeftParenthesis::LeftParenthesis() : ExprToken(TokenKind::LeftParenthesis) {}

// RightParenthesis pops a matched "(" itself without calling this, so getting here means that no
// ")" has claimed it.
void LeftParenthesis::takeOperands(OperatorStack&, ValueStack&) const
{
    throw RunExpressionException{ErrorCode::kMissingRightParenthesis};
}

RightParenthesis::RightParenthesis() : ExprToken(TokenKind::RightParenthesis) {}

void RightParenthesis::takeOperands(OperatorStack& operators, ValueStack& values) const
{
    // The stack must hold this ")" and at least one more token, which may be the "(".
    if (operators.size() < 2)
        throw RunExpressionException{ErrorCode::kMissingLeftParenthesis};
    // The ")" has to go first: left on top, the loop below would call this same method again.
    operators.pop_back();
    // Each reduction must pop its own operator, or the loop would not end. With 2, 3, 4 on the
    // value stack and "(", "+", "*" on the operator stack, "*" leaves 2, 12 and "+" leaves 14;
    // then the loop stops at "(".
    while (!operators.empty() && operators.back()->getPrecedence() != PrecedenceClass::kLeftParenthesis)
        operators.back()->takeOperands(operators, values);
    if (operators.empty())
        throw RunExpressionException{ErrorCode::kMissingLeftParenthesis};
    // Only the "(" is dropped. The value of the group stays on the value stack as an operand for
    // what follows.
    operators.pop_back();
}

FunctionN::FunctionN() : ExprToken(TokenKind::FunctionN) {}

namespace {

// Gives each call of a script function its own arguments: the slots that the
// body reads are set for this call and put back afterwards, so a function
// that calls itself, directly or through others, finds its own arguments
// again when the inner call returns.
class ArgumentFrame {
public:
    // Moves the current arguments out. If f(3) calls f(2), the inner frame holds the 3 while the
    // body runs with 2. The frame keeps a reference to the vector, so the vector must outlive it.
    explicit ArgumentFrame(std::vector<ValuePtr>& slots) : m_slots(slots), m_saved(slots.size())
    {
        for (std::size_t i = 0; i < slots.size(); ++i)
            m_saved[i] = std::move(slots[i]);
    }
    // Runs also when the body throws, so a failed call does not leave its arguments behind in the
    // slots of an outer one. Both sizes are checked, so a vector that changed its length meanwhile
    // is not overrun.
    ~ArgumentFrame()
    {
        // Element by element: the body refers to the slots by address.
        for (std::size_t i = 0; i < m_slots.size() && i < m_saved.size(); ++i)
            m_slots[i] = std::move(m_saved[i]);
    }
    // A copy would put the slots back a second time, from values that had already been moved away.
    ArgumentFrame(const ArgumentFrame&) = delete;
    ArgumentFrame& operator=(const ArgumentFrame&) = delete;

private:
    std::vector<ValuePtr>& m_slots;
    std::vector<ValuePtr> m_saved;
};

} // namespace

// Replaces the function and its arguments with the result. With 7, f, 1, 2 on the value stack,
// position is 1 and given is 2; afterwards the stack holds 7 and the result.
void FunctionN::takeOperands(OperatorStack& operators, ValueStack& values) const
{
    if (values.empty())
        throw RunExpressionException{ErrorCode::kNotEnoughValues};
    operators.pop_back();
    std::size_t position = values.size();
    // Searches from the top, so that in nested calls the function nearest to the arguments is
    // taken. Everything above it counts as an argument.
    for (std::size_t i = values.size(); i-- > 0;) {
        if (values[i].getType() != nullptr && values[i].getType()->getKind() == ValueKinds::Function) {
            position = i;
            break;
        }
    }
    if (position == values.size())
        throw RunExpressionException{ErrorCode::kInvalidFunctionDeclaration};
    ValuePtr& function = values[position];
    // The cast gives null when the symbol source is not a container, and also when there is no
    // source at all.
    auto* container = dynamic_cast<ExpressionContainer*>(function.getType()->getSymbolSource(function));
    if (container == nullptr)
        throw RunExpressionException{ErrorCode::kInvalidFunctionDeclaration};
    const std::size_t given = values.size() - position - 1;
    std::vector<ValuePtr>& slots = container->getArgumentValues();
    const ParameterTable& parameters = container->getParameters();
    // Too many arguments are an error; too few are not, as the defaults fill the rest.
    if (given > parameters.size())
        throw RunExpressionException{ErrorCode::kInvalidFunctionArgument};

    // Arguments are read before any slot changes: an argument may itself
    // read a slot of this function.
    std::vector<ValuePtr> arguments(given);
    for (std::size_t i = 0; i < given; ++i)
        values[position + 1 + i].getValue(arguments[i]);

    // The function lives at least until its slots are put back.
    const ValuePtr keepAlive(function);
    // Declared after keepAlive and so destroyed before it: the slots are put back while the
    // function that owns them still exists.
    ArgumentFrame frame(slots);
    for (std::size_t i = 0; i < given && i < slots.size(); ++i)
        slots[i] = std::move(arguments[i]);
    // The table runs in name order, so the slot comes from the parameter's index and not from the
    // loop position. With three parameters and one argument given, slots 1 and 2 receive their
    // defaults.
    for (const FunctionParameter& parameter : parameters) {
        const std::size_t index = static_cast<std::size_t>(parameter.index);
        if (parameter.index >= 0 && index >= given && index < slots.size())
            slots[index] = parameter.defaultValue;
    }
    Expression& body = container->getExpression();
    body.evaluate();
    ValuePtr result;
    // Takes the plain value while this call's arguments are still in place. A result that refers
    // to a slot would show the outer call's argument once the frame is gone.
    body.result.getValue(result);
    // Drops the function together with its arguments. The reference named function is not valid
    // after this; keepAlive still holds the handle.
    values.resize(position);
    values.push_back(std::move(result));
}

FunctionNPtr::FunctionNPtr() : ExprToken(TokenKind::FunctionNPtr) {}

// Expects the callee, the marker and then the arguments. With 5, callee, marker, 1, 2 on the
// stack, marker is 2 and argumentCount is 2; the result replaces the callee at index 1 and the
// stack shrinks to 5 and the result.
void FunctionNPtr::takeOperands(OperatorStack& operators, ValueStack& values) const
{
    requireValues(values, 2);
    operators.pop_back();
    std::size_t marker = values.size();
    for (std::size_t i = values.size(); i-- > 0;) {
        // A token-type handle marks the start of the call's arguments.
        if (values[i].getType() != nullptr && values[i].getType()->getKind() == ValueKinds::Token) {
            marker = i;
            break;
        }
    }
    // A marker at index 0 has no callee below it.
    if (marker == values.size() || marker < 1)
        throw RunExpressionException{ErrorCode::kIncorrectMethodCall};
    ValuePtr& slot = values[marker - 1];
    ValuePtr callee;
    // A variable may hold the callee, so a reference is followed to the value behind it before its
    // type is asked about arguments.
    if (slot.getType()->isReference())
        slot.getValue(callee);
    else
        callee = slot;
    const std::size_t argumentCount = values.size() - marker - 1;
    // The number of arguments must be the one the callee states, and there are calls for no more
    // than two.
    if (argumentCount > 2 || static_cast<int>(argumentCount) != callee.getType()->getArgumentCount(callee))
        throw RunExpressionException{ErrorCode::kIncorrectMethodCall};
    if (argumentCount == 1) {
        ValuePtr result;
        // The result goes into its own handle first, so that the stack entry is not overwritten
        // while the call is running.
        callee.getType()->call1(result, callee, values[marker + 1]);
        slot = std::move(result);
    } else if (argumentCount == 2) {
        ValuePtr result;
        callee.getType()->call2(result, callee, values[marker + 1], values[marker + 2]);
        slot = std::move(result);
    }
    values.resize(marker);
}

Method2::Method2() : ExprToken(TokenKind::Method2) {}

// Takes the bound method and two arguments off and pushes nothing, so the value stack ends three
// shorter. Function2 makes the same call but keeps the result.
void Method2::takeOperands(OperatorStack& operators, ValueStack& values) const
{
    requireValues(values, 3);
    operators.pop_back();
    const std::size_t first = values.size() - 3;
    ValuePtr ignored;
    values[first].getType()->call2(ignored, values[first], values[first + 1], values[first + 2]);
    values.resize(first);
}

UnaryOperator::UnaryOperator(int kind) : ExprToken(kind) {}

// The operand is changed in its stack entry, so the number of values stays the same.
void UnaryOperator::takeOperands(OperatorStack& operators, ValueStack& values) const
{
    requireValues(values, 1);
    operators.pop_back();
    evaluate(values.back());
}

UnaryFunction::UnaryFunction(int kind) : UnaryOperator(kind) {}

BinaryOperator::BinaryOperator(int kind) : ExprToken(kind) {}

// The left operand was pushed first and lies lower: 7 - 2 arrives as a = 7 and b = 2. evaluate()
// must leave its result in a, because b is popped.
void BinaryOperator::takeOperands(OperatorStack& operators, ValueStack& values) const
{
    requireValues(values, 2);
    operators.pop_back();
    const std::size_t first = values.size() - 2;
    evaluate(values[first], values[first + 1]);
    values.pop_back();
}

Assign::Assign() : BinaryOperator(TokenKind::Assign) {}
Assign::Assign(int kind) : BinaryOperator(kind) {}

// The store goes through a writable reference, after which a becomes the plain value of b. In x =
// y = 3 the inner assignment therefore hands 3 to the outer one, not a reference to y.
void Assign::evaluate(ValuePtr& a, ValuePtr& b) const
{
    a.makeWritableReference();
    a.getType()->assign(a, b);
    takeValue(a, b);
}

AddSub::AddSub(int kind) : BinaryOperator(kind) {}
MulDiv::MulDiv(int kind) : BinaryOperator(kind) {}
BooleanOperator::BooleanOperator(int kind) : BinaryOperator(kind) {}
BinaryFunction::BinaryFunction(int kind) : BinaryOperator(kind) {}

TernaryOperator::TernaryOperator(int kind) : ExprToken(kind) {}

// The first operand lies lowest and receives the result; the two above it are removed.
void TernaryOperator::takeOperands(OperatorStack& operators, ValueStack& values) const
{
    requireValues(values, 3);
    operators.pop_back();
    const std::size_t first = values.size() - 3;
    evaluate(values[first], values[first + 1], values[first + 2]);
    values.resize(first + 1);
}

TernaryFunction::TernaryFunction(int kind) : TernaryOperator(kind) {}

// --- unary operators

Not::Not() : UnaryOperator(TokenKind::Not) {}

void Not::evaluate(ValuePtr& a) const
{
    setBool(a, !boolean(a));
}

UnaryMinus::UnaryMinus() : UnaryOperator(TokenKind::UnaryMinus) {}

void UnaryMinus::evaluate(ValuePtr& a) const
{
    setReal(a, -real(a));
}

// --- unary functions

Abs::Abs() : UnaryFunction(TokenKind::Abs) {}

// Left to the value's own type instead of being computed on a real here.
void Abs::evaluate(ValuePtr& a) const
{
    a.getType()->absolute(a);
}

namespace {

// Rounding can push a cosine or sine slightly past 1, where acos and asin give NaN; such a value
// counts as exactly 1 or -1. NaN fails both comparisons and passes through.
double clampUnit(float x)
{
    return x < -1.0f ? -1.0 : (x > 1.0f ? 1.0 : x);
}

} // namespace

Acos::Acos() : UnaryFunction(TokenKind::Acos) {}

void Acos::evaluate(ValuePtr& a) const
{
    setReal(a, std::acos(clampUnit(real(a))));
}

Asin::Asin() : UnaryFunction(TokenKind::Asin) {}

void Asin::evaluate(ValuePtr& a) const
{
    setReal(a, std::asin(clampUnit(real(a))));
}

Atan::Atan() : UnaryFunction(TokenKind::Atan) {}

void Atan::evaluate(ValuePtr& a) const
{
    setReal(a, std::atan(static_cast<double>(real(a))));
}

ConstrainPi::ConstrainPi() : UnaryFunction(TokenKind::ConstrainPi) {}

// Adds or subtracts whole turns until the angle lies between -pi and pi: 7 becomes about 0.717,
// and 4 becomes about -2.283.
void ConstrainPi::evaluate(ValuePtr& a) const
{
    constexpr float kPi = std::numbers::pi_v<float>;
    constexpr float kTwoPi = 2.0f * kPi;
    float x = real(a);
    // Where a step of 2 pi no longer changes a large value, the steps would
    // never end: the rest is taken in one division instead.
    const auto settle = [&](float step) {
        // Near 1e9 neighbouring floats are 64 apart, so a step of about 6.28 is rounded away and
        // next equals x. Returning false then ends the loop that called.
        const float next = x + step;
        if (next == x) {
            x = static_cast<float>(std::remainder(static_cast<double>(x), static_cast<double>(kTwoPi)));
            return false;
        }
        x = next;
        return true;
    };
    // NaN and infinities would never settle: they pass through unchanged.
    if (std::isfinite(x)) {
        // An angle at most 1e-6 above pi is left alone, so that a rounding error does not turn pi
        // into almost -pi.
        if (static_cast<double>(x) > static_cast<double>(kPi) + 1e-6) {
            while (x > kPi && settle(-kTwoPi)) {
            }
        } else if (x < -kPi) {
            while (x < -kPi && settle(kTwoPi)) {
            }
        }
    }
    setReal(a, x);
}

Cos::Cos() : UnaryFunction(TokenKind::Cos) {}

void Cos::evaluate(ValuePtr& a) const
{
    setReal(a, std::cos(static_cast<double>(real(a))));
}

Cosh::Cosh() : UnaryFunction(TokenKind::Cosh) {}

void Cosh::evaluate(ValuePtr& a) const
{
    setReal(a, std::cosh(static_cast<double>(real(a))));
}

Evaluate::Evaluate() : UnaryFunction(TokenKind::Evaluate) {}

// Runs the operand's text as an expression of its own, for the current evaluation owner, and puts
// what it yields in the operand's place.
void Evaluate::evaluate(ValuePtr& a) const
{
    std::string text;
    a.getString(text);
    a = evaluateText(text, getEvaluationOwner(), false);
}

Exp::Exp() : UnaryFunction(TokenKind::Exp) {}

void Exp::evaluate(ValuePtr& a) const
{
    setReal(a, std::exp(static_cast<double>(real(a))));
}

Ln::Ln() : UnaryFunction(TokenKind::Ln) {}

// Natural logarithm: 0 gives minus infinity and a negative operand gives NaN, with no exception
// thrown.
void Ln::evaluate(ValuePtr& a) const
{
    setReal(a, std::log(static_cast<double>(real(a))));
}

Log::Log() : UnaryFunction(TokenKind::Log) {}

void Log::evaluate(ValuePtr& a) const
{
    setReal(a, std::log10(static_cast<double>(real(a))));
}

Print::Print() : UnaryFunction(TokenKind::Print) {}

// The operand is not replaced, so a printed value can still be used by the expression around it.
void Print::evaluate(ValuePtr& a) const
{
    std::string text;
    a.getString(text);
    printConsoleLine(text);
}

ResolveSymbol::ResolveSymbol() : UnaryFunction(TokenKind::ResolveSymbol) {}

// The path is only known when the expression runs, so the symbol is looked up at each evaluation
// with the resolver current at that moment.
void ResolveSymbol::evaluate(ValuePtr& a) const
{
    std::string path;
    a.getString(path);
    a = SymbolResolver::getCurrent().resolveValue(path, getEvaluationOwner(), nullptr);
}

Sin::Sin() : UnaryFunction(TokenKind::Sin) {}

void Sin::evaluate(ValuePtr& a) const
{
    setReal(a, std::sin(static_cast<double>(real(a))));
}

Sinh::Sinh() : UnaryFunction(TokenKind::Sinh) {}

void Sinh::evaluate(ValuePtr& a) const
{
    setReal(a, std::sinh(static_cast<double>(real(a))));
}

Sqrt::Sqrt() : UnaryFunction(TokenKind::Sqrt) {}

void Sqrt::evaluate(ValuePtr& a) const
{
    setReal(a, std::sqrt(static_cast<double>(real(a))));
}

Tan::Tan() : UnaryFunction(TokenKind::Tan) {}

void Tan::evaluate(ValuePtr& a) const
{
    setReal(a, std::tan(static_cast<double>(real(a))));
}

Tanh::Tanh() : UnaryFunction(TokenKind::Tanh) {}

void Tanh::evaluate(ValuePtr& a) const
{
    setReal(a, std::tanh(static_cast<double>(real(a))));
}

// --- binary operators

Power::Power() : BinaryOperator(TokenKind::Power) {}

// powerAssign() changes its target in place. It is given a plain copy, so the base that a may
// refer to is not the target.
void Power::evaluate(ValuePtr& a, ValuePtr& b) const
{
    ValuePtr result;
    a.getValue(result);
    result.getType()->powerAssign(result, b);
    a = std::move(result);
}

CopyValuePtr::CopyValuePtr() : BinaryOperator(TokenKind::CopyValuePtr) {}

// Stores the handle b itself, where Assign stores a value through the type. The reference must be
// made first, because the choice of slot depends on the type that a has afterwards.
void CopyValuePtr::evaluate(ValuePtr& a, ValuePtr& b) const
{
    a.makeWritableReference();
    // A writable reference names the slot it stores into; any other target
    // (an object's member) outlasts every run.
    const ValuePtr* slot = a.getType() == VPtrProxyType::instance() ? a.payloadAs<ValuePtr>() : nullptr;
    a.assignReferenced(handleToKeep(b, slot));
}

namespace {

// Compound assignment: a property's setter is called once with the new
// value; anything else is changed in place through a writable reference.
template <typename Operation>
void compoundAssign(ValuePtr& a, Operation operation)
{
    if (a.getType()->getKind() == ValueKinds::ReadWriteMethod) {
        ValuePtr result;
        a.getValue(result);
        operation(result);
        a.getType()->assign(a, result);
    } else {
        a.makeWritableReference();
        operation(a);
    }
    // Turns a from a reference into the new plain value, which is what the whole assignment
    // yields. With x at 5, x += 3 stores 8 in x and leaves 8 on the stack.
    takeValue(a, a);
}

} // namespace

AssignAdd::AssignAdd() : Assign(TokenKind::AssignAdd) {}

void AssignAdd::evaluate(ValuePtr& a, ValuePtr& b) const
{
    compoundAssign(a, [&b](ValuePtr& target) { target.getType()->addAssign(target, b); });
}

AssignSubtract::AssignSubtract() : Assign(TokenKind::AssignSubtract) {}

void AssignSubtract::evaluate(ValuePtr& a, ValuePtr& b) const
{
    compoundAssign(a, [&b](ValuePtr& target) { target.getType()->subtractAssign(target, b); });
}

AssignMultiply::AssignMultiply() : Assign(TokenKind::AssignMultiply) {}

void AssignMultiply::evaluate(ValuePtr& a, ValuePtr& b) const
{
    compoundAssign(a, [&b](ValuePtr& target) { target.getType()->multiplyAssign(target, b); });
}

AssignDivide::AssignDivide() : Assign(TokenKind::AssignDivide) {}

// The quotient is taken while a can still be read in its first form; the operation then only
// stores it and ignores the target's old value. With x at 6, x /= 4 stores 1.5 and x /= 0 stores
// 0.
void AssignDivide::evaluate(ValuePtr& a, ValuePtr& b) const
{
    const float q = static_cast<float>(quotient(a, b));
    compoundAssign(a, [q](ValuePtr& target) { target.getType()->setReal(target, q); });
}

Add::Add() : AddSub(TokenKind::Add) {}

// For anything but two plain reals, the type of the left operand decides what adding means.
void Add::evaluate(ValuePtr& a, ValuePtr& b) const
{
    if (bothReal(a, b)) {
        a.setPayloadFloat(a.payloadAsFloat() + b.payloadAsFloat());
        return;
    }
    a.getType()->addAssign(a, b);
}

Subtract::Subtract() : AddSub(TokenKind::Subtract) {}

void Subtract::evaluate(ValuePtr& a, ValuePtr& b) const
{
    if (bothReal(a, b)) {
        a.setPayloadFloat(a.payloadAsFloat() - b.payloadAsFloat());
        return;
    }
    a.getType()->subtractAssign(a, b);
}

Multiply::Multiply() : MulDiv(TokenKind::Multiply) {}

// Short cuts exist for real by real and for vector by real. With the real on the left and the
// vector on the right, the left operand's type does the work.
void Multiply::evaluate(ValuePtr& a, ValuePtr& b) const
{
    if (b.getType() == RealType::instance()) {
        if (a.getType() == b.getType()) {
            a.setPayloadFloat(a.payloadAsFloat() * b.payloadAsFloat());
            return;
        }
        Vector3Type* const vectorType = Vector3Type::instance();
        if (a.getType() == vectorType) {
            vectorType->scaleInPlace(a, b.payloadAsFloat());
            return;
        }
    }
    a.getType()->multiplyAssign(a, b);
}

Divide::Divide() : MulDiv(TokenKind::Divide) {}

// Both paths divide in double precision and then narrow to float, so they agree: 7 / 2 gives 3.5,
// and division by 0 gives 0.
void Divide::evaluate(ValuePtr& a, ValuePtr& b) const
{
    if (bothReal(a, b)) {
        const float divisor = b.payloadAsFloat();
        a.setPayloadFloat(divisor == 0.0f ? 0.0f
                                          : static_cast<float>(static_cast<double>(a.payloadAsFloat()) / divisor));
        return;
    }
    setReal(a, quotient(a, b));
}

Modulus::Modulus() : MulDiv(TokenKind::Modulus) {}

// The result has the sign of the dividend, as fmod defines it: -7 and 3 give -1. A zero divisor
// gives 0, where fmod would give NaN.
void Modulus::evaluate(ValuePtr& a, ValuePtr& b) const
{
    const float divisor = real(b);
    setReal(a, divisor == 0.0f ? 0.0 : std::fmod(static_cast<double>(real(a)), static_cast<double>(divisor)));
}

Equals::Equals() : BooleanOperator(TokenKind::Equals) {}

// The left operand's type makes the comparison. It is finished before the result overwrites a.
void Equals::evaluate(ValuePtr& a, ValuePtr& b) const
{
    setBool(a, a.getType()->equals(a, b));
}

NotEquals::NotEquals() : BooleanOperator(TokenKind::NotEquals) {}

void NotEquals::evaluate(ValuePtr& a, ValuePtr& b) const
{
    setBool(a, !a.getType()->equals(a, b));
}

Less::Less() : BooleanOperator(TokenKind::Less) {}

// The ordering operators read both sides as reals, so a comparison with NaN is false.
void Less::evaluate(ValuePtr& a, ValuePtr& b) const
{
    setBool(a, real(a) < real(b));
}

LessEqual::LessEqual() : BooleanOperator(TokenKind::LessEqual) {}

void LessEqual::evaluate(ValuePtr& a, ValuePtr& b) const
{
    setBool(a, real(a) <= real(b));
}

Greater::Greater() : BooleanOperator(TokenKind::Greater) {}

void Greater::evaluate(ValuePtr& a, ValuePtr& b) const
{
    setBool(a, real(a) > real(b));
}

GreaterEqual::GreaterEqual() : BooleanOperator(TokenKind::GreaterEqual) {}

void GreaterEqual::evaluate(ValuePtr& a, ValuePtr& b) const
{
    setBool(a, real(a) >= real(b));
}

And::And() : BooleanOperator(TokenKind::And) {}

// Both operands have been worked out before this runs. A false left side only saves reading b as a
// boolean, not the effects of computing it.
void And::evaluate(ValuePtr& a, ValuePtr& b) const
{
    setBool(a, boolean(a) && boolean(b));
}

Or::Or() : BooleanOperator(TokenKind::Or) {}

void Or::evaluate(ValuePtr& a, ValuePtr& b) const
{
    setBool(a, boolean(a) || boolean(b));
}

// --- binary functions

Min::Min() : BinaryFunction(TokenKind::Min) {}

// When either side is NaN the test fails and a's value is kept; Max behaves the same way.
void Min::evaluate(ValuePtr& a, ValuePtr& b) const
{
    const float x = real(b);
    const float y = real(a);
    setReal(a, y > x ? x : y);
}

Max::Max() : BinaryFunction(TokenKind::Max) {}

void Max::evaluate(ValuePtr& a, ValuePtr& b) const
{
    const float x = real(b);
    const float y = real(a);
    setReal(a, x > y ? x : y);
}

Random::Random() : BinaryFunction(TokenKind::Random) {}

// Scales one draw from the global generator to the distance between the bounds: with bounds 2 and
// 5, u = 0.5 gives 3.5. Each evaluation moves the generator on for its other users.
void Random::evaluate(ValuePtr& a, ValuePtr& b) const
{
    const double u = Randomizer::getGlobal().randInt() / 4294967295.0;
    const float low = real(a);
    setReal(a, low + u * std::fabs(static_cast<double>(real(b)) - low));
}

Function1::Function1() : BinaryFunction(TokenKind::Function1) {}

// Here a is the callee, so it may be replaced only after the call has returned.
void Function1::evaluate(ValuePtr& a, ValuePtr& b) const
{
    ValuePtr result;
    a.getType()->call1(result, a, b);
    a = std::move(result);
}

// --- ternary operators

Conditional::Conditional() : TernaryOperator(TokenKind::Conditional) {}

// Both branches are already on the value stack; this only chooses one and takes its plain value.
void Conditional::evaluate(ValuePtr& a, ValuePtr& b, ValuePtr& c) const
{
    if (boolean(a))
        takeValue(a, b);
    else
        takeValue(a, c);
}

VectorConstructor::VectorConstructor() : TernaryFunction(TokenKind::VectorConstructor) {}

void VectorConstructor::evaluate(ValuePtr& a, ValuePtr& b, ValuePtr& c) const
{
    // All three components are read before the store, because a is both the first component and
    // the place of the vector.
    float xyz[3];
    xyz[2] = real(c);
    xyz[1] = real(b);
    xyz[0] = real(a);
    a.getType()->setVector3(a, xyz);
}

Function2::Function2() : TernaryFunction(TokenKind::Function2) {}

void Function2::evaluate(ValuePtr& a, ValuePtr& b, ValuePtr& c) const
{
    ValuePtr result;
    a.getType()->call2(result, a, b, c);
    a = std::move(result);
}

} // namespace ExprParser::Operators
