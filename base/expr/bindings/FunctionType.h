#pragma once

#include "base/expr/bindings/BindingSupport.h"
#include "base/expr/values/RestrictedType.h"

#include <functional>

namespace ExprParser {

// Kind 17, "Function1": a member function of C taking A and returning R,
// run by a call with one argument; the call yields the result as a plain
// value (a returned handle as it is). The name cannot be read or assigned.
template <typename C, typename R, typename A, auto Fn>
class FunctionType : public RestrictedType {
public:
    static FunctionType* instance()
    {
        static FunctionType* const kType = new FunctionType;
        return kType;
    }

    ValuePtr& getValue(ValuePtr& out, const ValuePtr& h) override
    {
        out = h;
        return out;
    }
    int getKind() const override { return 17; }
    bool isFunction() const override { return true; }
    int getArgumentCount(const ValuePtr&) override { return 1; }
    Payload castObject(SymbolSource* object) override { return BindingSupport::castTo<C>(object); }
    ValuePtr& call1(ValuePtr& out, const ValuePtr& h, const ValuePtr& argument) override
    {
        C* object = BindingSupport::objectOf<C>(h);
        const R result = std::invoke(Fn, object, BindingSupport::argumentOf<A>(argument));
        return BindingSupport::makePlain(out, result);
    }

protected:
    FunctionType() = default;
};

} // namespace ExprParser
