#pragma once

#include "base/expr/bindings/BindingSupport.h"
#include "base/expr/values/ValuePtrType.h"

#include <string>

namespace ExprParser {

template <typename T>
class PrimitiveProxyType;

// Kind 11, "PrimitiveROProxy": a read-only reference to a plain data member
// (float, int, bool or text) of an object; the payload is the member's
// address. Reads convert the member's current value as T's standard type
// does. With Refuse set an assignment is an invalid use, without it the
// assignment is ignored; the plain setters detach the handle, which then
// holds a plain value. A writable reference is the PrimitiveProxyType.
template <typename T, bool Refuse>
class PrimitiveROProxyType : public ValuePtrType {
public:
    static PrimitiveROProxyType* instance()
    {
        static PrimitiveROProxyType* const kType = new PrimitiveROProxyType;
        return kType;
    }

    ValuePtr& getValue(ValuePtr& out, const ValuePtr& h) override
    {
        return BindingSupport::makePlain(out, member(h));
    }
    float getReal(const ValuePtr& h) override
    {
        const ValuePtr value = plain(h);
        return value.getType()->getReal(value);
    }
    int getInt(const ValuePtr& h) override
    {
        const ValuePtr value = plain(h);
        return value.getType()->getInt(value);
    }
    bool getBool(const ValuePtr& h) override
    {
        const ValuePtr value = plain(h);
        return value.getType()->getBool(value);
    }
    std::string& getString(std::string& out, const ValuePtr& h) override
    {
        const ValuePtr value = plain(h);
        return value.getType()->getString(out, value);
    }
    int getKind() const override { return 11; }
    bool equals(const ValuePtr& a, const ValuePtr& b) override
    {
        const ValuePtr value = plain(a);
        return value.getType()->equals(value, b);
    }
    void assign(ValuePtr& h, const ValuePtr&) override
    {
        member(h);
        if (Refuse)
            throw ValuePtrType::Exception();
    }
    void makeWritableReference(ValuePtr& h) override { h.setTypeWord(PrimitiveProxyType<T>::instance()); }

protected:
    // The payload points at the bound object, which the handle does not own.
    PrimitiveROProxyType() : ValuePtrType(PayloadOwnership::Plain) {}

    static T& member(const ValuePtr& h) { return *BindingSupport::objectOf<T>(h); }
    static ValuePtr plain(const ValuePtr& h)
    {
        ValuePtr value;
        BindingSupport::makePlain(value, member(h));
        return value;
    }
};

// A handle of the proxy `type` on a member its owner keeps alive, for a
// property source answering one of its fields by name.
template <typename T>
ValuePtr proxyOf(ValuePtrType* type, T* member)
{
    ValuePtr handle;
    handle.setTypeWord(type);
    handle.setPayloadPointer(member);
    return handle;
}

} // namespace ExprParser

#include "base/expr/bindings/PrimitiveProxyType.h"
