/*
 * Implements the boolean script value on top of the payload word. Reads look at the low byte
 * alone, while assign, equals and assertEqual ask each operand's own type for its truth, so values
 * of other kinds can be mixed in.
 */
#include "base/expr/values/BoolType.h"

#include "base/math/CompareHelpers.h"
#include "base/expr/values/ValueText.h"

namespace ExprParser {

namespace {

bool lowByte(const ValuePtr& h)
{
    // The higher bytes are ignored: a payload of 0x100 reads as false.
    return (h.getPayloadWord() & 0xff) != 0;
}

} // namespace

BoolType* BoolType::instance()
{
    static BoolType* const kType = new BoolType;
    return kType;
}

ValuePtr& BoolType::getValue(ValuePtr& out, const ValuePtr& h)
{
    // Read before the release, because out and h may be the same handle.
    const bool value = lowByte(h);
    out.release();
    out.setBool(value);
    return out;
}

float BoolType::getReal(const ValuePtr& h)
{
    return lowByte(h) ? 1.0f : 0.0f;
}

int BoolType::getInt(const ValuePtr& h)
{
    return lowByte(h) ? 1 : 0;
}

bool BoolType::getBool(const ValuePtr& h)
{
    return lowByte(h);
}

std::string& BoolType::getString(std::string& out, const ValuePtr& h)
{
    out = boolToString(lowByte(h));
    return out;
}

void BoolType::setBool(ValuePtr& h, bool value)
{
    h.setPayloadWord(value ? 1 : 0);
}

int BoolType::getKind() const
{
    return 2;
}

const ValuePtr& BoolType::getDefaultValue(const QXData::ValuePtrData*)
{
    // Built on first use and never destroyed, so the returned reference stays valid during
    // shutdown too.
    static const ValuePtr* const kNo = [] {
        auto* value = new ValuePtr;
        value->setBool(false);
        return value;
    }();
    return *kNo;
}

void BoolType::assign(ValuePtr& h, const ValuePtr& source)
{
    h.setPayloadWord(source.getType()->getBool(source) ? 1 : 0);
}

bool BoolType::equals(const ValuePtr& a, const ValuePtr& b)
{
    return a.getType()->getBool(a) == b.getType()->getBool(b);
}

void BoolType::addAssign(ValuePtr& a, const ValuePtr& b)
{
    if (!lowByte(a))
        a.setPayloadWord(b.getType()->getBool(b) ? 1 : 0);
}

void BoolType::assertEqual(const ValuePtr& a, const ValuePtr& b, double)
{
    compareBoolsOrThrow(a.getType()->getBool(a), b.getType()->getBool(b), "BoolValue");
}

} // namespace ExprParser
