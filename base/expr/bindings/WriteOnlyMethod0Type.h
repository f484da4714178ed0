#pragma once

#include "base/expr/bindings/BindingSupport.h"
#include "base/expr/bindings/ROMethod0Type.h"

#include <functional>

namespace ExprParser {

// Kind 16, "Method0": a method without arguments that runs only when the
// name is assigned to; reading it gives Int 0 and runs nothing. Its
// read-only view is the inert twin, so a read-only evaluation never runs it.
template <typename C, auto Fn>
class WriteOnlyMethod0Type : public ROMethod0Type<C, Fn> {
public:
    static WriteOnlyMethod0Type* instance()
    {
        static WriteOnlyMethod0Type* const kType = new WriteOnlyMethod0Type;
        return kType;
    }

    void assign(ValuePtr& h, const ValuePtr&) override { std::invoke(Fn, BindingSupport::objectOf<C>(h)); }
    void makeReadOnly(ValuePtr& h) override { h.setTypeWord(ROMethod0Type<C, Fn>::instance()); }

protected:
    WriteOnlyMethod0Type() = default;
};

} // namespace ExprParser
