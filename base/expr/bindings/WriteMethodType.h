#pragma once

#include "base/expr/bindings/BindingSupport.h"
#include "base/expr/bindings/ROWriteMethodType.h"
#include "base/expr/values/RestrictedType.h"

#include <functional>
#include <type_traits>

namespace ExprParser {

// Kind 14, "WriteMethod": a member function of C taking one T, run by
// assigning to the name or calling it with one argument; the call yields
// its argument. The name cannot be read.
template <typename C, typename T, auto Setter>
class WriteMethodType : public RestrictedType {
public:
    static WriteMethodType* instance()
    {
        static WriteMethodType* const kType = new WriteMethodType;
        return kType;
    }

    int getKind() const override { return 14; }
    ValuePtrType* getValueType(const ValuePtr& h) override
    {
        if constexpr (std::is_same_v<std::remove_cvref_t<T>, ValuePtr>)
            return ValuePtrType::getValueType(h);
        else
            return BindingSupport::standardTypeOf<std::remove_cvref_t<T>>();
    }
    Payload castObject(SymbolSource* object) override { return BindingSupport::castTo<C>(object); }
    bool isWritable() const override { return true; }
    int getArgumentCount(const ValuePtr&) override { return 1; }
    void makeReadOnly(ValuePtr& h) override { h.setTypeWord(ROWriteMethodType<C, T, Setter>::instance()); }
    void assign(ValuePtr& h, const ValuePtr& source) override { run(h, source); }
    ValuePtr& call1(ValuePtr& out, const ValuePtr& h, const ValuePtr& argument) override
    {
        run(h, argument);
        out = argument;
        return out;
    }

protected:
    WriteMethodType() = default;

private:
    static void run(const ValuePtr& h, const ValuePtr& argument)
    {
        C* object = BindingSupport::objectOf<C>(h);
        std::invoke(Setter, object, BindingSupport::argumentOf<T>(argument));
    }
};

} // namespace ExprParser
