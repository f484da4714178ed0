/*
 * Implements the value handle: one word points to a type object and the other is a payload that
 * this type interprets. The setters fill in both words themselves, while other operations are
 * forwarded to the type with the handle as an argument. A handle can be empty in two ways: the
 * null value has the RestrictedType instance as its type, and a cleared handle has no type at all.
 * getValue and assertEqual accept a cleared handle, but operations that go through typeOf throw.
 */
#include "base/expr/values/ValuePtr.h"

#include "base/expr/values/BoolType.h"
#include "base/math/CompareHelpers.h"
#include "base/expr/values/ExtROType.h"
#include "base/expr/values/IntType.h"
#include "base/expr/values/PayloadHold.h"
#include "base/expr/values/RealType.h"
#include "base/expr/values/RestrictedType.h"
#include "base/expr/values/StringType.h"
#include "base/expr/values/Vector3Type.h"
#include "base/expr/values/Vector4Type.h"
#include "base/expr/values/VPtrProxyType.h"

#include <cstdio>

namespace ExprParser {

namespace {

ValuePtrType& typeOf(const ValuePtr& h)
{
    if (!h.getType())
        throw ValuePtrType::Exception();
    return *h.getType();
}

std::string typeWordText(const ValuePtrType* type)
{
    // Room for "0x", two hex digits per byte of a pointer and the closing zero: 2 + 16 + 1 = 19
    // characters with 8-byte pointers.
    char text[2 + 2 * sizeof(void*) + 1];
    std::snprintf(text, sizeof text, "0x%0*jx", static_cast<int>(2 * sizeof(void*)),
                  static_cast<std::uintmax_t>(reinterpret_cast<std::uintptr_t>(type)));
    return text;
}

} // namespace

ValuePtr::ValuePtr() noexcept : m_type(RestrictedType::instance()) {}

ValuePtr::ValuePtr(float value) : m_type(nullptr)
{
    setReal(value);
}

ValuePtr::ValuePtr(const char* text) : m_type(nullptr)
{
    // A null pointer becomes an empty string, so the handle is still of the string type.
    setString(text ? text : "");
}

ValuePtr ValuePtr::extRO(ValuePtr& target)
{
    ValuePtr h;
    h.makeExtRO(target);
    return h;
}

ValuePtr ValuePtr::proxy(ValuePtr& target)
{
    ValuePtr h;
    h.makeProxy(target);
    return h;
}

// Needs a handle that has a type, as m_type is used without a check.
void ValuePtr::releaseOwned()
{
    // A payload a view still acts on is given back when its hold ends.
    if (PayloadHold::takeOver(*this))
        return;
    m_type->releasePayload(*this);
}

void ValuePtr::clear()
{
    release();
    // Leaves no type, unlike makeNull, which leaves the null value.
    m_type = nullptr;
    m_payload = 0;
}

void ValuePtr::makeNull()
{
    // Overwrites both words without releasing anything, so a payload the handle still owns has to
    // be released beforehand.
    m_type = RestrictedType::instance();
    m_payload = 0;
}

void ValuePtr::setReal(float value)
{
    m_type = RealType::instance();
    setPayloadFloat(value);
}

void ValuePtr::setInt(int value)
{
    m_type = IntType::instance();
    setPayloadInt(value);
}

void ValuePtr::setBool(bool value)
{
    m_type = BoolType::instance();
    m_payload = value ? 1 : 0;
}

void ValuePtr::setString(const std::string& text)
{
    // The text is allocated before the type word changes. If the allocation throws, the handle
    // keeps its old type and payload together. The vector setters use the same order.
    m_payload = StringType::instance()->newText(text);
    m_type = StringType::instance();
}

void ValuePtr::setVector3(const float* xyz)
{
    m_payload = Vector3Type::instance()->newBlock(xyz);
    m_type = Vector3Type::instance();
}

void ValuePtr::setVector4(const float* xyzw)
{
    m_payload = Vector4Type::instance()->newBlock(xyzw);
    m_type = Vector4Type::instance();
}

void ValuePtr::makeExtRO(ValuePtr& target)
{
    m_type = ExtROType::instance();
    // Stores the bare address, so the target must neither move nor be destroyed while this handle
    // refers to it.
    setPayloadPointer(&target);
}

void ValuePtr::makeProxy(ValuePtr& target)
{
    m_type = VPtrProxyType::instance();
    setPayloadPointer(&target);
}

ValuePtr& ValuePtr::getValue(ValuePtr& out) const
{
    if (!m_type) {
        // A handle without a type reads as the null value here instead of throwing.
        out = ValuePtr();
        return out;
    }
    return m_type->getValue(out, *this);
}

std::string& ValuePtr::getString(std::string& out) const
{
    return typeOf(*this).getString(out, *this);
}

void ValuePtr::makeReadOnlyReference()
{
    typeOf(*this).makeReadOnlyReference(*this);
}

void ValuePtr::makeWritableReference()
{
    typeOf(*this).makeWritableReference(*this);
}

void ValuePtr::makeReadOnly()
{
    typeOf(*this).makeReadOnly(*this);
}

void ValuePtr::assignReferenced(const ValuePtr& source)
{
    typeOf(*this).assignReferenced(*this, source);
}

void ValuePtr::loadFromElement(const AdvXMLParser::Element& element)
{
    typeOf(*this).loadFromElement(*this, element);
}

void ValuePtr::saveToElement(AdvXMLParser::Element& element) const
{
    typeOf(*this).saveToElement(*this, element);
}

void ValuePtr::assertEqual(const ValuePtr& a, const ValuePtr& b, double tolerance)
{
    // With two types the kinds are compared, so different type objects of one kind still get as
    // far as comparing values. With a type missing, the type addresses are compared as text: one
    // missing type gives a mismatch, two give equal zero texts.
    if (a.m_type && b.m_type)
        compareIntsOrThrow(a.m_type->getKind(), b.m_type->getKind(), "TypeID");
    else
        compareStringsOrThrow(typeWordText(a.m_type), typeWordText(b.m_type), "Type");
    // Two handles without types are equal at this point and have no value left to compare.
    if (a.m_type)
        a.m_type->assertEqual(a, b, tolerance);
}

} // namespace ExprParser
