#pragma once

#include "base/expr/bindings/BindingSupport.h"
#include "base/expr/values/ValuePtrType.h"

#include <functional>
#include <string>
#include <type_traits>

namespace ExprParser {

// Kind 13, "ReadMethod": a property read through a getter of C returning T.
// Reads call the getter at that moment and convert its value as T's standard
// type does. With Refuse set an assignment is an invalid use; without it
// (the read-only twin of a read-write property) assignments are ignored.
// Arithmetic works on a plain copy of the value and never touches the object.
template <typename C, typename T, auto Getter, bool Refuse = true>
class ReadMethodType : public ValuePtrType {
public:
    using Value = std::remove_cvref_t<T>;

    static ReadMethodType* instance()
    {
        static ReadMethodType* const kType = new ReadMethodType;
        return kType;
    }

    ValuePtr& getValue(ValuePtr& out, const ValuePtr& h) override
    {
        return BindingSupport::makePlain(out, read(h));
    }
    float getReal(const ValuePtr& h) override { return BindingSupport::readReal(read(h)); }
    int getInt(const ValuePtr& h) override { return BindingSupport::readInt(read(h)); }
    bool getBool(const ValuePtr& h) override { return BindingSupport::readBool(read(h)); }
    std::string& getString(std::string& out, const ValuePtr& h) override
    {
        return BindingSupport::readString(out, read(h));
    }
    const float* getVector3(const ValuePtr& h) override
    {
        return BindingSupport::readVector3(std::invoke(Getter, BindingSupport::objectOf<C>(h)));
    }
    const float* getVector4(const ValuePtr& h) override
    {
        return BindingSupport::readVector4(std::invoke(Getter, BindingSupport::objectOf<C>(h)));
    }

    int getKind() const override { return 13; }
    ValuePtrType* getValueType(const ValuePtr& h) override
    {
        if constexpr (std::is_same_v<Value, ValuePtr>)
            return ValuePtrType::getValueType(h);
        else
            return BindingSupport::standardTypeOf<Value>();
    }
    bool isVector(const ValuePtr&) override { return BindingSupport::isVectorValue<Value>; }
    Payload castObject(SymbolSource* object) override { return BindingSupport::castTo<C>(object); }
    bool isWritable() const override { return false; }

    void assign(ValuePtr& h, const ValuePtr&) override
    {
        BindingSupport::objectOf<C>(h);
        if (Refuse)
            throw ValuePtrType::Exception();
    }

    bool equals(const ValuePtr& a, const ValuePtr& b) override
    {
        ValuePtr plain;
        getValue(plain, a);
        return plain.getType()->equals(plain, b);
    }
    void addAssign(ValuePtr& a, const ValuePtr& b) override
    {
        detach(a);
        a.getType()->addAssign(a, b);
    }
    void subtractAssign(ValuePtr& a, const ValuePtr& b) override
    {
        detach(a);
        a.getType()->subtractAssign(a, b);
    }
    void multiplyAssign(ValuePtr& a, const ValuePtr& b) override
    {
        detach(a);
        a.getType()->multiplyAssign(a, b);
    }
    void powerAssign(ValuePtr& a, const ValuePtr& b) override
    {
        detach(a);
        a.getType()->powerAssign(a, b);
    }
    void absolute(ValuePtr& a) override
    {
        detach(a);
        a.getType()->absolute(a);
    }

protected:
    // The payload points at the bound object, which the handle does not own.
    ReadMethodType() : ValuePtrType(PayloadOwnership::Plain) {}

    // The getter's value; returned by reference where the getter does.
    static decltype(auto) read(const ValuePtr& h) { return std::invoke(Getter, BindingSupport::objectOf<C>(h)); }

    // The handle becomes the plain value read now.
    void detach(ValuePtr& h)
    {
        ValuePtr plain;
        getValue(plain, h);
        h = std::move(plain);
    }
};

} // namespace ExprParser
