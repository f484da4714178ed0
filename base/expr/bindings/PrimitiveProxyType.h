#pragma once

#include "base/expr/bindings/BindingSupport.h"
#include "base/expr/bindings/PrimitiveROProxyType.h"

#include <string>

namespace ExprParser {

// Kind 12, "PrimitiveProxy": a writable reference to a plain data member
// (float, int, bool or text) of an object. Writes store into the member,
// converted to T as a script value converts (a text stored into a float
// member is read as a number); adding adds into the member.
template <typename T>
class PrimitiveProxyType : public PrimitiveROProxyType<T, true> {
    using Base = PrimitiveROProxyType<T, true>;

public:
    static PrimitiveProxyType* instance()
    {
        static PrimitiveProxyType* const kType = new PrimitiveProxyType;
        return kType;
    }

    void setReal(ValuePtr& h, float value) override { store(h, ValuePtr(value)); }
    void setInt(ValuePtr& h, int value) override
    {
        ValuePtr source;
        source.setInt(value);
        store(h, source);
    }
    void setBool(ValuePtr& h, bool value) override
    {
        ValuePtr source;
        source.setBool(value);
        store(h, source);
    }
    void setString(ValuePtr& h, const std::string& text) override
    {
        ValuePtr source;
        source.setString(text);
        store(h, source);
    }
    int getKind() const override { return 12; }
    void assign(ValuePtr& h, const ValuePtr& source) override { store(h, source); }
    void addAssign(ValuePtr& a, const ValuePtr& b) override
    {
        ValuePtr sum = Base::plain(a);
        sum.getType()->addAssign(sum, b);
        store(a, sum);
    }
    void makeReadOnlyReference(ValuePtr& h) override
    {
        h.setTypeWord(PrimitiveROProxyType<T, false>::instance());
    }
    void makeWritableReference(ValuePtr&) override {}

protected:
    PrimitiveProxyType() = default;

private:
    static void store(const ValuePtr& h, const ValuePtr& source)
    {
        T& member = Base::member(h);
        member = BindingSupport::argumentOf<T>(source);
    }
};

} // namespace ExprParser
