/*
 * Gives value types their default behaviour; the type objects work on handles passed to them and
 * keep no value of their own. Reading a value, calling it or assigning to it throws here until a
 * derived type supplies the operation, while the payload hooks treat the payload as a bare word
 * that owns nothing. The arithmetic goes through the operands' own types, reading first and
 * storing last. makeInitialValue joins these parts to turn a variable's text into a value.
 */
#include "base/expr/values/ValuePtrType.h"

#include "base/core/util/StringUtils.h"
#include "base/expr/values/InitialValueEvaluator.h"
#include "base/expr/values/ValuePtrData.h"

#include <cmath>

namespace ExprParser {

namespace {

// Initial-value texts that only spell the zero a variable starts with.
bool spellsZero(std::string text)
{
    // The text is taken by value because it is stripped here. "Vector(0, 0, 0)" therefore matches,
    // while "0.00" does not.
    removeWhitespace(text);
    return text == "0.0" || text == "0" || text == "Vector(0,0,0)" || text == "Vector(0.0,0.0,0.0)";
}

} // namespace

ValuePtrType::Exception::Exception() : QXException("Invalid use of this ValuePtrType") {}

ValuePtrType::~ValuePtrType() = default;

ValuePtr& ValuePtrType::getValue(ValuePtr& out, const ValuePtr& h)
{
    out = h;
    return out;
}

float ValuePtrType::getReal(const ValuePtr&)
{
    throw Exception();
}

int ValuePtrType::getInt(const ValuePtr&)
{
    throw Exception();
}

bool ValuePtrType::getBool(const ValuePtr&)
{
    throw Exception();
}

std::string& ValuePtrType::getString(std::string&, const ValuePtr&)
{
    throw Exception();
}

const float* ValuePtrType::getVector3(const ValuePtr&)
{
    throw Exception();
}

const float* ValuePtrType::getVector4(const ValuePtr&)
{
    throw Exception();
}

void ValuePtrType::setReal(ValuePtr& h, float value)
{
    // The handle's setter overwrites both words without giving anything back, so an owned payload
    // has to be released first. The same holds for setInt and setBool.
    h.release();
    h.setReal(value);
}

void ValuePtrType::setInt(ValuePtr& h, int value)
{
    h.release();
    h.setInt(value);
}

void ValuePtrType::setBool(ValuePtr& h, bool value)
{
    h.release();
    h.setBool(value);
}

void ValuePtrType::setString(ValuePtr& h, const std::string& text)
{
    // The new text is made first: it may be h's own.
    ValuePtr value(text.c_str());
    h = std::move(value);
}

void ValuePtrType::setVector3(ValuePtr& h, const float* xyz)
{
    // The new block is filled first: xyz may point into h's own.
    ValuePtr value;
    value.setVector3(xyz);
    h = std::move(value);
}

int ValuePtrType::getKind() const
{
    throw Exception();
}

ValuePtrType* ValuePtrType::getValueType(const ValuePtr&)
{
    return this;
}

Payload ValuePtrType::getPayload(const ValuePtr& h)
{
    return h.getPayloadWord();
}

bool ValuePtrType::isVector(const ValuePtr&)
{
    return false;
}

Payload ValuePtrType::castObject(SymbolSource* object)
{
    return reinterpret_cast<Payload>(object);
}

ValuePtr& ValuePtrType::bind(ValuePtr& out, SymbolSource* object)
{
    // The cast is done before out is touched, so a throw leaves out as it was. A payload of 0
    // means there is no object to bind, and out becomes the null value.
    const Payload payload = castObject(object);
    if (!payload) {
        out = ValuePtr();
        return out;
    }
    ValuePtr bound;
    bound.setTypeWord(this);
    bound.setPayloadWord(payload);
    out = bound;
    return out;
}

const ValuePtr& ValuePtrType::getDefaultValue(const QXData::ValuePtrData*)
{
    // One shared handle, made on first use and never freed, so the returned reference stays valid.
    // Callers copy it before changing anything.
    static const ValuePtr* const kNull = new ValuePtr;
    return *kNull;
}

bool ValuePtrType::isFunction() const
{
    return false;
}

bool ValuePtrType::isWritable() const
{
    return false;
}

int ValuePtrType::getArgumentCount(const ValuePtr&)
{
    return 0;
}

bool ValuePtrType::isReadable() const
{
    return true;
}

// Starts from a copy of the type's default and lets the evaluated text replace it. The default
// stands when the text is empty, no evaluator is installed or the evaluation returns false. The
// result reaches out at the very end, so an exception leaves out unchanged.
ValuePtr& ValuePtrType::makeInitialValue(ValuePtr& out, const QXData::ValuePtrData& declaration, SymbolSource* scope,
                                         bool resolveNames, std::string* textToClear)
{
    const ValuePtr& defaultValue = getDefaultValue(&declaration);
    ValuePtr value(defaultValue);
    const std::string& text = declaration.getInitialValue();
    InitialValueEvaluator* evaluator = InitialValueEvaluator::getInstalled();
    if (!text.empty() && evaluator) {
        ValuePtr result;
        if (evaluator->evaluate(text, scope, resolveNames, result))
            value.getType()->assign(value, result);
    }
    // Empties the text only when a build without it would give the same value. For a type whose
    // default is 0, "0.0" is emptied, but "5-5" stays because it does not spell zero; for a
    // default of 1, "0" stays because the values differ.
    if (textToClear && value.getType() == defaultValue.getType() && value.getType()->equals(value, defaultValue)
        && spellsZero(*textToClear))
        textToClear->clear();
    out = std::move(value);
    return out;
}

SymbolSource* ValuePtrType::getSymbolSource(const ValuePtr&)
{
    return nullptr;
}

std::string& ValuePtrType::getExpressionText(std::string& out, const ValuePtr& h)
{
    return getString(out, h);
}

int ValuePtrType::getChoiceCount(const ValuePtr&)
{
    throw Exception();
}

std::string& ValuePtrType::getChoiceName(std::string&, const ValuePtr&, int)
{
    throw Exception();
}

// Right for a payload that owns nothing. A type whose payload is owned has to replace this
// together with releasePayload, since handles clone on copy and release on destruction.
Payload ValuePtrType::clonePayload(const ValuePtr& source)
{
    return source.getPayloadWord();
}

void ValuePtrType::allocatePayload(ValuePtr&) {}

void ValuePtrType::releasePayload(ValuePtr&) {}

void ValuePtrType::loadFromElement(ValuePtr&, const AdvXMLParser::Element&) {}

void ValuePtrType::saveToElement(const ValuePtr&, AdvXMLParser::Element&) {}

void ValuePtrType::assignHandle(ValuePtr& h, const ValuePtr& source)
{
    // Replaces the whole handle, type included, unlike assign, which leaves the conversion to the
    // target's type.
    h = source;
}

bool ValuePtrType::isReference() const
{
    return false;
}

void ValuePtrType::makeReadOnlyReference(ValuePtr&) {}

void ValuePtrType::makeWritableReference(ValuePtr&) {}

void ValuePtrType::assignReferenced(ValuePtr&, const ValuePtr&)
{
    throw Exception();
}

void ValuePtrType::makeReadOnly(ValuePtr&) {}

void ValuePtrType::assign(ValuePtr&, const ValuePtr&)
{
    throw Exception();
}

bool ValuePtrType::equals(const ValuePtr& a, const ValuePtr& b)
{
    // Compares bare words without looking at the types: two separate blocks with equal contents
    // differ, and so do the floats 0.0 and -0.0.
    return a.getPayloadWord() == b.getPayloadWord();
}

void ValuePtrType::addAssign(ValuePtr& a, const ValuePtr& b)
{
    // Both operands are read before the store, so a and b may be the same handle: 3 added to
    // itself gives 6.
    const float sum = a.getType()->getReal(a) + b.getType()->getReal(b);
    a.getType()->setReal(a, sum);
}

void ValuePtrType::subtractAssign(ValuePtr& a, const ValuePtr& b)
{
    const float difference = a.getType()->getReal(a) - b.getType()->getReal(b);
    a.getType()->setReal(a, difference);
}

void ValuePtrType::multiplyAssign(ValuePtr& a, const ValuePtr& b)
{
    const float factor = a.getType()->getReal(a);
    // A scalar times a vector stores a vector in a: 2 times (1, 2, 3) gives (2, 4, 6). The
    // products go into a local array first, so the store does not read from b's block.
    if (b.getType()->isVector(b)) {
        const float* v = b.getType()->getVector3(b);
        const float scaled[3] = {factor * v[0], factor * v[1], factor * v[2]};
        a.getType()->setVector3(a, scaled);
        return;
    }
    const float product = factor * b.getType()->getReal(b);
    a.getType()->setReal(a, product);
}

void ValuePtrType::powerAssign(ValuePtr& a, const ValuePtr& b)
{
    const double base = a.getType()->getReal(a);
    const double exponent = b.getType()->getReal(b);
    // Computed in double and narrowed at the end. A negative base with a fractional exponent gives
    // NaN, which is stored like any other result.
    a.getType()->setReal(a, static_cast<float>(std::pow(base, exponent)));
}

void ValuePtrType::absolute(ValuePtr& a)
{
    const float r = a.getType()->getReal(a);
    // Nothing is stored for a value that is not below zero, so a keeps its type and payload; NaN
    // and -0.0 also stay as they are.
    if (r < 0.0f)
        a.getType()->setReal(a, -r);
}

ValuePtr& ValuePtrType::call1(ValuePtr&, const ValuePtr&, const ValuePtr&)
{
    throw Exception();
}

ValuePtr& ValuePtrType::call2(ValuePtr&, const ValuePtr&, const ValuePtr&, const ValuePtr&)
{
    throw Exception();
}

void ValuePtrType::assertEqual(const ValuePtr&, const ValuePtr&, double) {}

const std::type_info& ValuePtrType::getTypeId() const
{
    // The object is polymorphic, so this names the derived class without an override there.
    return typeid(*this);
}

} // namespace ExprParser
