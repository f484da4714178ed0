#pragma once

#include "base/expr/bindings/BindingSupport.h"
#include "base/expr/bindings/ROMethod2Type.h"
#include "base/expr/values/RestrictedType.h"

#include <functional>

namespace ExprParser {

// Kind 19, "Method2": a method of C taking A1 and A2, without result, run by
// a call with two arguments; the call yields the null value. The arguments
// are converted second first. The name cannot be read or assigned.
template <typename C, typename A1, typename A2, auto Fn>
class Method2Type : public RestrictedType {
public:
    static Method2Type* instance()
    {
        static Method2Type* const kType = new Method2Type;
        return kType;
    }

    ValuePtr& getValue(ValuePtr& out, const ValuePtr& h) override
    {
        out = h;
        return out;
    }
    int getKind() const override { return 19; }
    int getArgumentCount(const ValuePtr&) override { return 2; }
    Payload castObject(SymbolSource* object) override { return BindingSupport::castTo<C>(object); }
    void makeReadOnly(ValuePtr& h) override { h.setTypeWord(ROMethod2Type<C, A1, A2, Fn>::instance()); }
    ValuePtr& call2(ValuePtr& out, const ValuePtr& h, const ValuePtr& argument1, const ValuePtr& argument2) override
    {
        C* object = BindingSupport::objectOf<C>(h);
        // Both are copied before the call: either may be the object itself.
        auto second = BindingSupport::argumentOf<A2>(argument2);
        auto first = BindingSupport::argumentOf<A1>(argument1);
        std::invoke(Fn, object, first, second);
        out = ValuePtr();
        return out;
    }

protected:
    Method2Type() = default;
};

} // namespace ExprParser
