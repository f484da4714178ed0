/*
 * Keeps the kind and argument count of a callable two-argument method while never invoking Fn.
 */
#pragma once

#include "base/expr/bindings/BindingSupport.h"
#include "base/expr/values/RestrictedType.h"

namespace ExprParser {

// Kind 19, "Method2", inert: a call with two arguments runs nothing and
// yields the null value.
template <typename C, typename A1, typename A2, auto Fn>
class ROMethod2Type : public RestrictedType {
public:
    static ROMethod2Type* instance()
    {
        static ROMethod2Type* const kType = new ROMethod2Type;
        return kType;
    }

    ValuePtr& getValue(ValuePtr& out, const ValuePtr& h) override
    {
        // The result is the handle itself, still bound, since a method has no plain value to give.
        out = h;
        return out;
    }
    int getKind() const override { return 19; }
    int getArgumentCount(const ValuePtr&) override { return 2; }
    Payload castObject(SymbolSource* object) override { return BindingSupport::castTo<C>(object); }
    ValuePtr& call2(ValuePtr& out, const ValuePtr&, const ValuePtr&, const ValuePtr&) override
    {
        // Overwriting out keeps an earlier result from passing for this call's; the arguments are
        // not converted.
        out = ValuePtr();
        return out;
    }

protected:
    ROMethod2Type() = default;
};

} // namespace ExprParser
