#pragma once

#include "base/expr/bindings/BindingSupport.h"
#include "base/expr/bindings/ROMethod0Type.h"
#include "base/expr/values/StandardTypes.h"
#include "base/expr/values/ValuePtrType.h"

#include <functional>
#include <string>

namespace ExprParser {

// Kind 16, "Method0": a method of C without arguments or result. Every read
// of the name runs it (and gives Int 0, or 0, false, the empty text), and so
// does every assignment, whatever is assigned.
template <typename C, auto Fn>
class Method0Type : public ValuePtrType {
public:
    static Method0Type* instance()
    {
        static Method0Type* const kType = new Method0Type;
        return kType;
    }

    ValuePtr& getValue(ValuePtr& out, const ValuePtr& h) override
    {
        run(h);
        ValuePtr zero;
        zero.setInt(0);
        out = std::move(zero);
        return out;
    }
    float getReal(const ValuePtr& h) override
    {
        run(h);
        return 0.0f;
    }
    int getInt(const ValuePtr& h) override
    {
        run(h);
        return 0;
    }
    bool getBool(const ValuePtr& h) override
    {
        run(h);
        return false;
    }
    std::string& getString(std::string& out, const ValuePtr& h) override
    {
        run(h);
        out.clear();
        return out;
    }
    int getKind() const override { return 16; }
    // The kind table has no type for methods: null.
    ValuePtrType* getValueType(const ValuePtr&) override { return getStandardType(16); }
    Payload castObject(SymbolSource* object) override { return BindingSupport::castTo<C>(object); }
    void makeReadOnly(ValuePtr& h) override { h.setTypeWord(ROMethod0Type<C, Fn>::instance()); }
    void assign(ValuePtr& h, const ValuePtr&) override { run(h); }

protected:
    // The payload points at the bound object, which the handle does not own.
    Method0Type() : ValuePtrType(PayloadOwnership::Plain) {}

private:
    static void run(const ValuePtr& h) { std::invoke(Fn, BindingSupport::objectOf<C>(h)); }
};

} // namespace ExprParser
