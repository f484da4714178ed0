#pragma once

#include "base/expr/bindings/BindingSupport.h"
#include "base/expr/values/ValuePtrType.h"

#include <string>

namespace ExprParser {

// Kind 16, "Method0", inert: a method without arguments that no longer runs.
// Reads give Int 0 (0, false, the empty text) and assignments are ignored.
template <typename C, auto Fn>
class ROMethod0Type : public ValuePtrType {
public:
    static ROMethod0Type* instance()
    {
        static ROMethod0Type* const kType = new ROMethod0Type;
        return kType;
    }

    ValuePtr& getValue(ValuePtr& out, const ValuePtr&) override
    {
        ValuePtr zero;
        zero.setInt(0);
        out = std::move(zero);
        return out;
    }
    float getReal(const ValuePtr&) override { return 0.0f; }
    int getInt(const ValuePtr&) override { return 0; }
    bool getBool(const ValuePtr&) override { return false; }
    std::string& getString(std::string& out, const ValuePtr&) override
    {
        out.clear();
        return out;
    }
    int getKind() const override { return 16; }
    Payload castObject(SymbolSource* object) override { return BindingSupport::castTo<C>(object); }
    void assign(ValuePtr&, const ValuePtr&) override {}

protected:
    // The payload points at the bound object, which the handle does not own.
    ROMethod0Type() : ValuePtrType(PayloadOwnership::Plain) {}
};

} // namespace ExprParser
