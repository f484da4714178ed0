/*
 * Lets one handle stand in for another by passing reads on to the target's type. Since the target
 * answers through its own type, a chain of references resolves one step at a time. Operations that
 * change the value first detach the handle from its target and then run again through the type it
 * has taken over.
 */
#include "base/expr/values/ExtROType.h"

#include "base/expr/values/VPtrProxyType.h"

namespace ExprParser {

ExtROType* ExtROType::instance()
{
    static ExtROType* const kType = new ExtROType;
    return kType;
}

ValuePtr& ExtROType::targetOf(const ValuePtr& h)
{
    auto* target = h.payloadAs<ValuePtr>();
    // Callers use the target's type without a check of their own, so a missing or untyped target
    // has to stop here.
    if (!target || !target->getType())
        throw Exception();
    return *target;
}

bool ExtROType::refersTo(const ValuePtr& h, const ValuePtr& target)
{
    const ValuePtr* at = &h;
    while (at && at != &target) {
        const ValuePtrType* type = at->getType();
        // Only these two types keep a handle's address in the payload; following another type's
        // payload would treat plain data as a pointer. A null link ends the walk with false.
        if (type != instance() && type != VPtrProxyType::instance())
            return false;
        at = at->payloadAs<ValuePtr>();
    }
    return at == &target;
}

void ExtROType::detach(ValuePtr& h)
{
    const ValuePtr& target = targetOf(h);
    ValuePtrType* type = target.getType();
    // The copy is made before h is overwritten, because h's payload is the only path to the
    // target.
    const Payload copy = type->clonePayload(target);
    h.setTypeWord(type);
    h.setPayloadWord(copy);
}

ValuePtr& ExtROType::getValue(ValuePtr& out, const ValuePtr& h)
{
    const ValuePtr& target = targetOf(h);
    return target.getType()->getValue(out, target);
}

float ExtROType::getReal(const ValuePtr& h)
{
    const ValuePtr& target = targetOf(h);
    return target.getType()->getReal(target);
}

int ExtROType::getInt(const ValuePtr& h)
{
    const ValuePtr& target = targetOf(h);
    return target.getType()->getInt(target);
}

bool ExtROType::getBool(const ValuePtr& h)
{
    const ValuePtr& target = targetOf(h);
    return target.getType()->getBool(target);
}

std::string& ExtROType::getString(std::string& out, const ValuePtr& h)
{
    const ValuePtr& target = targetOf(h);
    return target.getType()->getString(out, target);
}

const float* ExtROType::getVector3(const ValuePtr& h)
{
    const ValuePtr& target = targetOf(h);
    return target.getType()->getVector3(target);
}

const float* ExtROType::getVector4(const ValuePtr& h)
{
    const ValuePtr& target = targetOf(h);
    return target.getType()->getVector4(target);
}

int ExtROType::getKind() const
{
    return 9;
}

ValuePtrType* ExtROType::getValueType(const ValuePtr& h)
{
    const ValuePtr& target = targetOf(h);
    return target.getType()->getValueType(target);
}

Payload ExtROType::getPayload(const ValuePtr& h)
{
    const ValuePtr& target = targetOf(h);
    return target.getType()->getPayload(target);
}

bool ExtROType::isVector(const ValuePtr& h)
{
    const ValuePtr& target = targetOf(h);
    return target.getType()->isVector(target);
}

int ExtROType::getArgumentCount(const ValuePtr& h)
{
    const ValuePtr& target = targetOf(h);
    return target.getType()->getArgumentCount(target);
}

bool ExtROType::isReference() const
{
    return true;
}

void ExtROType::makeWritableReference(ValuePtr& h)
{
    // Both reference types store the target's address in the same way, so changing the type word
    // is enough.
    h.setTypeWord(VPtrProxyType::instance());
}

bool ExtROType::equals(const ValuePtr& a, const ValuePtr& b)
{
    // Only a is resolved here; b goes on as it is, and the target's type has to read it.
    const ValuePtr& target = targetOf(a);
    return target.getType()->equals(target, b);
}

void ExtROType::assign(ValuePtr& h, const ValuePtr& source)
{
    detach(h);
    // The type is fetched anew after detaching, so the call reaches the target's type. If that is
    // ExtRO again, the next link is detached in the same way.
    h.getType()->assign(h, source);
}

void ExtROType::addAssign(ValuePtr& a, const ValuePtr& b)
{
    detach(a);
    a.getType()->addAssign(a, b);
}

void ExtROType::subtractAssign(ValuePtr& a, const ValuePtr& b)
{
    detach(a);
    a.getType()->subtractAssign(a, b);
}

void ExtROType::multiplyAssign(ValuePtr& a, const ValuePtr& b)
{
    detach(a);
    a.getType()->multiplyAssign(a, b);
}

void ExtROType::powerAssign(ValuePtr& a, const ValuePtr& b)
{
    detach(a);
    a.getType()->powerAssign(a, b);
}

void ExtROType::absolute(ValuePtr& a)
{
    detach(a);
    a.getType()->absolute(a);
}

} // namespace ExprParser
