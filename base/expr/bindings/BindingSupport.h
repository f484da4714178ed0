#pragma once

#include "base/expr/values/BoolType.h"
#include "base/expr/values/ConversionException.h"
#include "base/expr/values/IntType.h"
#include "base/expr/values/RealType.h"
#include "base/expr/values/StringType.h"
#include "base/expr/values/SymbolSource.h"
#include "base/expr/values/ValuePtr.h"
#include "base/expr/values/ValuePtrType.h"
#include "base/math/Vector3.h"
#include "base/expr/values/Vector3Type.h"
#include "base/math/Vector4.h"
#include "base/expr/values/Vector4Type.h"

#include <functional>
#include <string>
#include <type_traits>
#include <utility>

// What the binding templates share: finding the bound object in a handle,
// turning member values into plain values and script values into member
// arguments, and the reads with their conversions.
namespace ExprParser::BindingSupport {

static_assert(sizeof(QX::Vector3) == 3 * sizeof(float) && std::is_standard_layout_v<QX::Vector3>,
              "a vector member handle reads a value's float block as a QX::Vector3");
static_assert(sizeof(QX::Vector4) == 4 * sizeof(float) && std::is_standard_layout_v<QX::Vector4>);

template <typename U>
inline constexpr bool isVectorValue = std::is_same_v<U, QX::Vector3> || std::is_same_v<U, QX::Vector4>;

// Run-time checked: null when the object is not a C. An object that is no C
// can then still be reached the other way, by its address as payload (a
// vector value's float block).
template <typename C>
Payload castTo(SymbolSource* object)
{
    return reinterpret_cast<Payload>(dynamic_cast<C*>(object));
}

// The bound object of a handle; a handle without one is an invalid use.
template <typename C>
C* objectOf(const ValuePtr& h)
{
    C* object = h.payloadAs<C>();
    if (!object)
        throw ValuePtrType::Exception();
    return object;
}

// The standard type of a member's value type; null for a handle-valued member,
// whose kind is that of whatever handle it returns.
template <typename U>
ValuePtrType* standardTypeOf()
{
    if constexpr (std::is_same_v<U, float>)
        return RealType::instance();
    else if constexpr (std::is_same_v<U, int>)
        return IntType::instance();
    else if constexpr (std::is_same_v<U, bool>)
        return BoolType::instance();
    else if constexpr (std::is_same_v<U, std::string>)
        return StringType::instance();
    else if constexpr (std::is_same_v<U, QX::Vector3>)
        return Vector3Type::instance();
    else if constexpr (std::is_same_v<U, QX::Vector4>)
        return Vector4Type::instance();
    else {
        static_assert(std::is_same_v<U, ValuePtr>, "members hold float, int, bool, text, vectors or handles");
        return nullptr;
    }
}

// out := a plain value of the standard kind of V holding v; a handle is
// taken as it is.
template <typename V>
ValuePtr& makePlain(ValuePtr& out, const V& v)
{
    using U = std::remove_cvref_t<V>;
    ValuePtr value;
    if constexpr (std::is_same_v<U, float>)
        value.setReal(v);
    else if constexpr (std::is_same_v<U, int>)
        value.setInt(v);
    else if constexpr (std::is_same_v<U, bool>)
        value.setBool(v);
    else if constexpr (std::is_same_v<U, QX::Vector3>)
        value.setVector3(v.data());
    else if constexpr (std::is_same_v<U, QX::Vector4>)
        value.setVector4(v.data());
    else if constexpr (std::is_same_v<U, ValuePtr>)
        value = v;
    else
        value.setString(std::string(v));
    out = std::move(value);
    return out;
}

// A script value converted to a member's argument type A: read through the
// value's own type as float, int, bool, text or vector; a handle is copied.
template <typename A>
std::remove_cvref_t<A> argumentOf(const ValuePtr& x)
{
    using U = std::remove_cvref_t<A>;
    ValuePtrType* type = x.getType();
    if (!type)
        throw ValuePtrType::Exception();
    if constexpr (std::is_same_v<U, float>)
        return type->getReal(x);
    else if constexpr (std::is_same_v<U, int>)
        return type->getInt(x);
    else if constexpr (std::is_same_v<U, bool>)
        return type->getBool(x);
    else if constexpr (std::is_same_v<U, std::string>) {
        std::string text;
        type->getString(text, x);
        return text;
    } else if constexpr (std::is_same_v<U, QX::Vector3>) {
        const float* v = type->getVector3(x);
        return QX::Vector3(v[0], v[1], v[2]);
    } else if constexpr (std::is_same_v<U, QX::Vector4>) {
        const float* v = type->getVector4(x);
        return QX::Vector4(v[0], v[1], v[2], v[3]);
    } else {
        static_assert(std::is_same_v<U, ValuePtr>, "arguments are float, int, bool, text, vectors or handles");
        return x;
    }
}

// A block of this thread that holds copied floats until fifteen more
// vector reads have been made on the thread: long enough for a caller that
// copies what it reads at once.
const float* keepFloats(const float* source, int count);

// The reads of a member value v of type V, converted as V's standard type
// converts; reads it has no conversion for throw ConversionException. A
// handle-valued member answers through the handle's own type.
template <typename V>
float readReal(const V& v)
{
    using U = std::remove_cvref_t<V>;
    if constexpr (std::is_same_v<U, ValuePtr>)
        return v.getType()->getReal(v);
    else if constexpr (std::is_same_v<U, float>)
        // What a Real made of it reads back, without making one.
        return v;
    else if constexpr (isVectorValue<U>)
        throw ConversionException();
    else {
        ValuePtr plain;
        makePlain(plain, v);
        return plain.getType()->getReal(plain);
    }
}

template <typename V>
int readInt(const V& v)
{
    using U = std::remove_cvref_t<V>;
    if constexpr (std::is_same_v<U, ValuePtr>)
        return v.getType()->getInt(v);
    else if constexpr (isVectorValue<U>)
        throw ConversionException();
    else {
        ValuePtr plain;
        makePlain(plain, v);
        return plain.getType()->getInt(plain);
    }
}

template <typename V>
bool readBool(const V& v)
{
    using U = std::remove_cvref_t<V>;
    if constexpr (std::is_same_v<U, ValuePtr>)
        return v.getType()->getBool(v);
    else if constexpr (isVectorValue<U>)
        throw ConversionException();
    else {
        ValuePtr plain;
        makePlain(plain, v);
        return plain.getType()->getBool(plain);
    }
}

template <typename V>
std::string& readString(std::string& out, const V& v)
{
    using U = std::remove_cvref_t<V>;
    if constexpr (std::is_same_v<U, ValuePtr>)
        return v.getType()->getString(out, v);
    else if constexpr (std::is_same_v<U, QX::Vector4>)
        throw ConversionException();
    else {
        ValuePtr plain;
        makePlain(plain, v);
        return plain.getType()->getString(out, plain);
    }
}

// Vector reads: a member returned by reference is read where it lives;
// anything returned by value is copied to a block of this thread first.
template <typename V>
const float* readVector3(V&& v)
{
    using U = std::remove_cvref_t<V>;
    if constexpr (std::is_same_v<U, ValuePtr>)
        return keepFloats(v.getType()->getVector3(v), 3);
    else if constexpr (!std::is_same_v<U, QX::Vector3>)
        throw ConversionException();
    else if constexpr (std::is_lvalue_reference_v<V>)
        return v.data();
    else
        return keepFloats(v.data(), 3);
}

template <typename V>
const float* readVector4(V&& v)
{
    using U = std::remove_cvref_t<V>;
    if constexpr (std::is_same_v<U, ValuePtr>)
        return keepFloats(v.getType()->getVector4(v), 4);
    else if constexpr (!std::is_same_v<U, QX::Vector4>)
        throw ConversionException();
    else if constexpr (std::is_lvalue_reference_v<V>)
        return v.data();
    else
        return keepFloats(v.data(), 4);
}

} // namespace ExprParser::BindingSupport
