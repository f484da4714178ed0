/*
 * Implements the value type for floats, kept as bits in the handle's payload word, so no allocate
 * or release override is needed. Reads convert from the payload, while assignment and comparison
 * ask each operand's own type for a real, which lets the other side be of a different kind but
 * requires it to have a type.
 */
#include "base/expr/values/RealType.h"

#include "base/math/CompareHelpers.h"
#include "base/expr/values/ValueText.h"

#include <cmath>

namespace ExprParser {

RealType* RealType::instance()
{
    static RealType* const kType = new RealType;
    return kType;
}

ValuePtr& RealType::getValue(ValuePtr& out, const ValuePtr& h)
{
    // Read before the release, since out and h may be the same handle.
    const float value = h.payloadAsFloat();
    out.release();
    out.setReal(value);
    return out;
}

float RealType::getReal(const ValuePtr& h)
{
    return h.payloadAsFloat();
}

int RealType::getInt(const ValuePtr& h)
{
    // 2.5 gives 3 and -2.5 gives -3.
    return roundHalfAwayFromZero(h.payloadAsFloat());
}

bool RealType::getBool(const ValuePtr& h)
{
    // Compared as floats: the float nearest 1e-6 lies just below the double.
    return h.payloadAsFloat() >= 1e-6f;
}

std::string& RealType::getString(std::string& out, const ValuePtr& h)
{
    out = realToString(h.payloadAsFloat());
    return out;
}

void RealType::setReal(ValuePtr& h, float value)
{
    h.setPayloadFloat(value);
}

void RealType::setInt(ValuePtr& h, int value)
{
    h.setInt(value);
}

int RealType::getKind() const
{
    return 0;
}

const ValuePtr& RealType::getDefaultValue(const QXData::ValuePtrData*)
{
    static const ValuePtr* const kZero = new ValuePtr(0.0f);
    return *kZero;
}

void RealType::assign(ValuePtr& h, const ValuePtr& source)
{
    h.setPayloadFloat(source.getType()->getReal(source));
}

bool RealType::equals(const ValuePtr& a, const ValuePtr& b)
{
    const float x = a.getType()->getReal(a);
    const float y = b.getType()->getReal(b);
    // A NaN on either side fails the comparison, so it equals nothing, itself included.
    return std::fabs(x - y) <= 1e-6;
}

void RealType::assertEqual(const ValuePtr& a, const ValuePtr& b, double tolerance)
{
    compareFloatsOrThrow(a.getType()->getReal(a), b.getType()->getReal(b), tolerance, "RealValue");
}

} // namespace ExprParser
