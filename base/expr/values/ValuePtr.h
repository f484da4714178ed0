#pragma once

#include "base/expr/values/ValuePtrType.h"

#include <bit>
#include <cstdint>
#include <string>

namespace AdvXMLParser {
class Element;
}

namespace ExprParser {

// The two-word handle through which every value of the expression language
// passes: a payload word and the shared type object that gives it meaning.
// The handle never creates or deletes a type; it owns whatever its type says
// the payload owns (a pooled block, a reference count) and gives it back
// through the type when it is overwritten or destroyed.
class ValuePtr {
public:
    // The null value: payload 0 with the shared null type.
    ValuePtr() noexcept;
    explicit ValuePtr(float value);
    explicit ValuePtr(const char* text);
    // Copying and dropping a handle whose type has a plain payload never
    // calls the type: inline below.
    ValuePtr(const ValuePtr& source);
    // Takes the payload over; the source is left with a null type.
    ValuePtr(ValuePtr&& source) noexcept;
    // Takes both words as they are: for a payload that owns nothing or whose
    // share the caller hands over.
    ValuePtr(ValuePtrType* type, Payload payload) noexcept : m_payload(payload), m_type(type) {}
    ValuePtr& operator=(const ValuePtr& source);
    ValuePtr& operator=(ValuePtr&& source) noexcept;
    ~ValuePtr();

    // Read-only and writable references to target, which must outlive them.
    static ValuePtr extRO(ValuePtr& target);
    static ValuePtr proxy(ValuePtr& target);

    // The two words as they stand. A null type occurs only in a handle that
    // was moved from or cleared.
    ValuePtrType* getType() const { return m_type; }
    Payload getPayloadWord() const { return m_payload; }
    float payloadAsFloat() const { return std::bit_cast<float>(static_cast<std::uint32_t>(m_payload)); }
    int payloadAsInt() const { return static_cast<std::int32_t>(static_cast<std::uint32_t>(m_payload)); }
    template <typename T>
    T* payloadAs() const
    {
        return reinterpret_cast<T*>(m_payload);
    }

    // Raw writes of one word; nothing is released or taken.
    void setTypeWord(ValuePtrType* type) { m_type = type; }
    void setPayloadWord(Payload payload) { m_payload = payload; }
    void setPayloadFloat(float value) { m_payload = std::bit_cast<std::uint32_t>(value); }
    void setPayloadInt(int value) { m_payload = static_cast<std::uint32_t>(value); }
    void setPayloadPointer(const void* pointer) { m_payload = reinterpret_cast<Payload>(pointer); }

    // Gives the payload back through the type; the type stays.
    void release();
    // Releases and leaves the handle with payload 0 and a null type.
    void clear();

    // Low-level setters for a fresh or already released handle: they
    // overwrite both words without releasing what was there.
    void makeNull();
    void setReal(float value);
    void setInt(int value);
    void setBool(bool value);
    void setString(const std::string& text);
    void setVector3(const float* xyz);
    void setVector4(const float* xyzw);
    void makeExtRO(ValuePtr& target);
    void makeProxy(ValuePtr& target);

    // Forwarders to the type's operation of the same name. getValue on a
    // handle without a type gives the null value; the others throw the
    // invalid-use error there.
    ValuePtr& getValue(ValuePtr& out) const;
    std::string& getString(std::string& out) const;
    void makeReadOnlyReference();
    void makeWritableReference();
    void makeReadOnly();
    void assignReferenced(const ValuePtr& source);
    void loadFromElement(const AdvXMLParser::Element& element);
    void saveToElement(AdvXMLParser::Element& element) const;

    // Throws CppUnit::CompareException on the first difference: the kinds
    // under "TypeID" (the type words under "Type" when either is missing),
    // then the values as a's type compares them.
    static void assertEqual(const ValuePtr& a, const ValuePtr& b, double tolerance);

private:
    // Gives an owned payload back through the type.
    void releaseOwned();

    Payload m_payload = 0;
    ValuePtrType* m_type;
};

inline ValuePtr::ValuePtr(const ValuePtr& source) : m_type(source.m_type)
{
    if (m_type)
        m_payload = m_type->hasPlainPayload() ? source.m_payload : m_type->clonePayload(source);
}

inline ValuePtr::ValuePtr(ValuePtr&& source) noexcept : m_payload(source.m_payload), m_type(source.m_type)
{
    source.m_payload = 0;
    source.m_type = nullptr;
}

inline ValuePtr& ValuePtr::operator=(const ValuePtr& source)
{
    if (&source == this)
        return *this;
    // The copy is made before the old payload goes, so a source that lives
    // in this handle's payload is still there to be copied.
    ValuePtrType* type = source.m_type;
    const Payload payload = !type ? 0 : type->hasPlainPayload() ? source.m_payload : type->clonePayload(source);
    release();
    m_type = type;
    m_payload = payload;
    return *this;
}

inline ValuePtr& ValuePtr::operator=(ValuePtr&& source) noexcept
{
    if (&source == this)
        return *this;
    release();
    m_type = source.m_type;
    m_payload = source.m_payload;
    source.m_payload = 0;
    source.m_type = nullptr;
    return *this;
}

inline ValuePtr::~ValuePtr()
{
    release();
}

inline void ValuePtr::release()
{
    if (m_type && !m_type->hasPlainPayload())
        releaseOwned();
}

} // namespace ExprParser
