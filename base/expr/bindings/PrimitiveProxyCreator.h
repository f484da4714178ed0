#pragma once

#include "base/core/errors/QXException.h"
#include "base/expr/bindings/BindingSupport.h"
#include "base/expr/bindings/PrimitiveProxyType.h"
#include "base/expr/values/ValuePtrType.h"

namespace ExprParser {

// The binding that a class publishes for a plain data member: binding it to
// an object makes a PrimitiveProxyType handle on that object's member.
template <typename C, typename T, T C::*Member>
class PrimitiveProxyCreator : public ValuePtrType {
public:
    static PrimitiveProxyCreator* instance()
    {
        static PrimitiveProxyCreator* const kType = new PrimitiveProxyCreator;
        return kType;
    }

    // Throws QXException when the object is not a C.
    ValuePtr& bind(ValuePtr& out, SymbolSource* object) override
    {
        C* owner = dynamic_cast<C*>(object);
        if (!owner)
            throw QXException("Could not bind ValuePtr to this object");
        ValuePtr proxy;
        proxy.setTypeWord(PrimitiveProxyType<T>::instance());
        proxy.setPayloadPointer(&(owner->*Member));
        out = std::move(proxy);
        return out;
    }

protected:
    PrimitiveProxyCreator() = default;
};

} // namespace ExprParser
