#pragma once

#include "base/expr/bindings/BindingSupport.h"
#include "base/expr/values/RestrictedType.h"

#include <functional>

namespace ExprParser {

// Kind 18, "Function2": a member function of C taking A1 and A2 and
// returning R, run by a call with two arguments (converted second first);
// the call yields the result as a plain value (a returned handle as it is).
template <typename C, typename R, typename A1, typename A2, auto Fn>
class Function2Type : public RestrictedType {
public:
    static Function2Type* instance()
    {
        static Function2Type* const kType = new Function2Type;
        return kType;
    }

    ValuePtr& getValue(ValuePtr& out, const ValuePtr& h) override
    {
        out = h;
        return out;
    }
    int getKind() const override { return 18; }
    bool isFunction() const override { return true; }
    int getArgumentCount(const ValuePtr&) override { return 2; }
    Payload castObject(SymbolSource* object) override { return BindingSupport::castTo<C>(object); }
    ValuePtr& call2(ValuePtr& out, const ValuePtr& h, const ValuePtr& argument1, const ValuePtr& argument2) override
    {
        C* object = BindingSupport::objectOf<C>(h);
        auto second = BindingSupport::argumentOf<A2>(argument2);
        auto first = BindingSupport::argumentOf<A1>(argument1);
        const R result = std::invoke(Fn, object, first, second);
        return BindingSupport::makePlain(out, result);
    }

protected:
    Function2Type() = default;
};

} // namespace ExprParser
