/*
 * Implements the int kind of value: reads convert the payload on the way out, while assignment and
 * comparison first turn the other value into an int through its own type.
 */
#include "base/expr/values/IntType.h"

#include "base/math/CompareHelpers.h"
#include "base/expr/values/ValueText.h"

namespace ExprParser {

IntType* IntType::instance()
{
    static IntType* const kType = new IntType;
    return kType;
}

ValuePtr& IntType::getValue(ValuePtr& out, const ValuePtr& h)
{
    // Read before out is released, so out and h may be the same handle.
    const int value = h.payloadAsInt();
    out.release();
    out.setInt(value);
    return out;
}

float IntType::getReal(const ValuePtr& h)
{
    // Ints beyond 2^24 may round: 16777217 becomes 16777216.
    return static_cast<float>(h.payloadAsInt());
}

int IntType::getInt(const ValuePtr& h)
{
    return h.payloadAsInt();
}

bool IntType::getBool(const ValuePtr& h)
{
    return h.payloadAsInt() != 0;
}

std::string& IntType::getString(std::string& out, const ValuePtr& h)
{
    out = intToString(h.payloadAsInt());
    return out;
}

void IntType::setReal(ValuePtr& h, float value)
{
    h.setReal(value);
}

void IntType::setInt(ValuePtr& h, int value)
{
    h.setPayloadInt(value);
}

int IntType::getKind() const
{
    return 1;
}

const ValuePtr& IntType::getDefaultValue(const QXData::ValuePtrData*)
{
    // Built on first use and kept for the whole run, so the returned reference stays valid.
    static const ValuePtr* const kZero = [] {
        auto* value = new ValuePtr;
        value->setInt(0);
        return value;
    }();
    return *kZero;
}

void IntType::assign(ValuePtr& h, const ValuePtr& source)
{
    h.setPayloadInt(source.getType()->getInt(source));
}

bool IntType::equals(const ValuePtr& a, const ValuePtr& b)
{
    // Each side converts through its own type, so neither handle may be without one.
    return a.getType()->getInt(a) == b.getType()->getInt(b);
}

void IntType::assertEqual(const ValuePtr& a, const ValuePtr& b, double)
{
    compareIntsOrThrow(a.getType()->getInt(a), b.getType()->getInt(b), "IntValue");
}

} // namespace ExprParser
