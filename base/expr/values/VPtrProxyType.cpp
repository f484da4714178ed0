/*
 * Implements the writable reference by splitting the work in two. Reads go to the ExtROType
 * instance, which understands the same payload, the address of the target handle. Writes look up
 * the target and call the same operation on the target's own type, with the target in place of the
 * reference. If the target is itself a reference, its type forwards the call again, so a chain is
 * followed one link per call.
 */
#include "base/expr/values/VPtrProxyType.h"

#include "base/expr/values/ExtROType.h"

namespace ExprParser {

namespace {

// Reads are those of the read-only reference: both hold the target's address.
ExtROType& reads()
{
    return *ExtROType::instance();
}

ValuePtr& targetOf(const ValuePtr& h)
{
    return ExtROType::targetOf(h);
}

} // namespace

VPtrProxyType* VPtrProxyType::instance()
{
    // Created on first use and not deleted, so handles destroyed late in the shutdown of the
    // process can still use their type.
    static VPtrProxyType* const kType = new VPtrProxyType;
    return kType;
}

ValuePtr& VPtrProxyType::getValue(ValuePtr& out, const ValuePtr& h)
{
    return reads().getValue(out, h);
}

float VPtrProxyType::getReal(const ValuePtr& h)
{
    return reads().getReal(h);
}

int VPtrProxyType::getInt(const ValuePtr& h)
{
    return reads().getInt(h);
}

bool VPtrProxyType::getBool(const ValuePtr& h)
{
    return reads().getBool(h);
}

std::string& VPtrProxyType::getString(std::string& out, const ValuePtr& h)
{
    return reads().getString(out, h);
}

const float* VPtrProxyType::getVector3(const ValuePtr& h)
{
    return reads().getVector3(h);
}

const float* VPtrProxyType::getVector4(const ValuePtr& h)
{
    return reads().getVector4(h);
}

void VPtrProxyType::setReal(ValuePtr& h, float value)
{
    // The target's type carries out the write, so it decides how the number is stored, and the
    // reference handle itself stays unchanged. The other setters and the arithmetic below follow
    // the same pattern.
    ValuePtr& target = targetOf(h);
    target.getType()->setReal(target, value);
}

void VPtrProxyType::setInt(ValuePtr& h, int value)
{
    ValuePtr& target = targetOf(h);
    target.getType()->setInt(target, value);
}

void VPtrProxyType::setBool(ValuePtr& h, bool value)
{
    ValuePtr& target = targetOf(h);
    target.getType()->setBool(target, value);
}

void VPtrProxyType::setString(ValuePtr& h, const std::string& text)
{
    ValuePtr& target = targetOf(h);
    target.getType()->setString(target, text);
}

void VPtrProxyType::setVector3(ValuePtr& h, const float* xyz)
{
    ValuePtr& target = targetOf(h);
    target.getType()->setVector3(target, xyz);
}

int VPtrProxyType::getKind() const
{
    return 10;
}

ValuePtrType* VPtrProxyType::getValueType(const ValuePtr& h)
{
    return reads().getValueType(h);
}

Payload VPtrProxyType::getPayload(const ValuePtr& h)
{
    return reads().getPayload(h);
}

bool VPtrProxyType::isVector(const ValuePtr& h)
{
    return reads().isVector(h);
}

bool VPtrProxyType::isReference() const
{
    return true;
}

void VPtrProxyType::makeReadOnlyReference(ValuePtr& h)
{
    // Only the type word changes. The payload already holds the target's address in the form the
    // read-only type expects.
    h.setTypeWord(ExtROType::instance());
}

void VPtrProxyType::assignReferenced(ValuePtr& h, const ValuePtr& source)
{
    ValuePtr& target = targetOf(h);
    // A target made to refer to itself would send every read round in
    // circles until the stack runs out.
    if (ExtROType::refersTo(source, target))
        throw Exception();
    // This replaces the target's type along with its value, whereas assign leaves it to the
    // target's present type to take over the source.
    target = source;
}

void VPtrProxyType::assign(ValuePtr& h, const ValuePtr& source)
{
    ValuePtr& target = targetOf(h);
    target.getType()->assign(target, source);
}

bool VPtrProxyType::equals(const ValuePtr& a, const ValuePtr& b)
{
    return reads().equals(a, b);
}

void VPtrProxyType::addAssign(ValuePtr& a, const ValuePtr& b)
{
    // Only the left operand is resolved here. b is handed on as it is, even when it is a
    // reference, and the target's type has to read it.
    ValuePtr& target = targetOf(a);
    target.getType()->addAssign(target, b);
}

void VPtrProxyType::subtractAssign(ValuePtr& a, const ValuePtr& b)
{
    ValuePtr& target = targetOf(a);
    target.getType()->subtractAssign(target, b);
}

void VPtrProxyType::multiplyAssign(ValuePtr& a, const ValuePtr& b)
{
    ValuePtr& target = targetOf(a);
    target.getType()->multiplyAssign(target, b);
}

void VPtrProxyType::powerAssign(ValuePtr& a, const ValuePtr& b)
{
    ValuePtr& target = targetOf(a);
    target.getType()->powerAssign(target, b);
}

void VPtrProxyType::absolute(ValuePtr& a)
{
    ValuePtr& target = targetOf(a);
    target.getType()->absolute(target);
}

} // namespace ExprParser
