#pragma once

#include "base/core/errors/QXException.h"

#include <cstdint>
#include <string>
#include <typeinfo>

class SymbolSource;

namespace AdvXMLParser {
class Element;
}

namespace QXData {
class ValuePtrData;
}

namespace ExprParser {

class ValuePtr;

// The payload word of a handle: wide enough for a pointer, so pooled blocks,
// referenced handles and bound objects are held directly.
using Payload = std::uintptr_t;

// The shared strategy behind a ValuePtr: every operation on a value goes
// through the type object in its handle, so plain values, references and
// bindings of object members are handled alike. The operations below give the
// behaviour of a type that supports nothing but copying; each type overrides
// what it supports. Reads in the defaults go through the handle's own type
// and writes through the left operand's type, so a derived type can
// intercept either. Type objects live until the program ends.
class ValuePtrType {
public:
    // "Invalid use of this ValuePtrType": the type does not support the
    // operation. The handle is unchanged.
    class Exception : public QXException {
    public:
        Exception();
    };

    // Whether the payload word is the whole value: copying the word copies
    // the value and dropping it frees nothing. Handles of such types are
    // copied and dropped without asking the type, which is most of what an
    // evaluation does with reals, ints, bools and references.
    enum class PayloadOwnership { Owned, Plain };

    ValuePtrType() = default;
    ValuePtrType(const ValuePtrType&) = delete;
    ValuePtrType& operator=(const ValuePtrType&) = delete;
    virtual ~ValuePtrType();

    // A type constructed with Plain must keep the base's clonePayload and
    // releasePayload, and so must every type derived from it.
    bool hasPlainPayload() const { return m_ownership == PayloadOwnership::Plain; }

    // out := a copy of h (payload through clonePayload).
    virtual ValuePtr& getValue(ValuePtr& out, const ValuePtr& h);
    virtual float getReal(const ValuePtr& h);
    virtual int getInt(const ValuePtr& h);
    virtual bool getBool(const ValuePtr& h);
    virtual std::string& getString(std::string& out, const ValuePtr& h);
    virtual const float* getVector3(const ValuePtr& h);
    virtual const float* getVector4(const ValuePtr& h);

    // Release h's payload and make h a plain value of the written kind.
    virtual void setReal(ValuePtr& h, float value);
    virtual void setInt(ValuePtr& h, int value);
    virtual void setBool(ValuePtr& h, bool value);
    virtual void setString(ValuePtr& h, const std::string& text);
    virtual void setVector3(ValuePtr& h, const float* xyz);

    virtual int getKind() const;
    virtual ValuePtrType* getValueType(const ValuePtr& h);
    virtual Payload getPayload(const ValuePtr& h);
    virtual bool isVector(const ValuePtr& h);
    virtual Payload castObject(SymbolSource* object);
    // out := {castObject(object), this type}, or the null value when that
    // payload is null.
    virtual ValuePtr& bind(ValuePtr& out, SymbolSource* object);
    virtual const ValuePtr& getDefaultValue(const QXData::ValuePtrData* declaration);
    virtual bool isFunction() const;
    virtual bool isWritable() const;
    virtual int getArgumentCount(const ValuePtr& h);
    virtual bool isReadable() const;

    // Builds a user variable's value: the default value, then the result of
    // the declaration's initial-value text assigned into it (when an
    // evaluator is installed and the text compiles). When textToClear is
    // given and the value is still the default, a text that only spells a
    // zero ("0", "0.0", "Vector(0,0,0)", "Vector(0.0,0.0,0.0)", blanks
    // ignored) is cleared. Evaluation errors propagate.
    virtual ValuePtr& makeInitialValue(ValuePtr& out, const QXData::ValuePtrData& declaration, SymbolSource* scope,
                                       bool resolveNames, std::string* textToClear);

    virtual SymbolSource* getSymbolSource(const ValuePtr& h);
    // The value as the expression language would spell it.
    virtual std::string& getExpressionText(std::string& out, const ValuePtr& h);
    virtual int getChoiceCount(const ValuePtr& h);
    virtual std::string& getChoiceName(std::string& out, const ValuePtr& h, int index);

    // Payload ownership: a copy of the source's payload for a new handle;
    // a fresh payload; giving h's payload back (the word becomes 0 where
    // something was owned).
    virtual Payload clonePayload(const ValuePtr& source);
    virtual void allocatePayload(ValuePtr& h);
    virtual void releasePayload(ValuePtr& h);

    virtual void loadFromElement(ValuePtr& h, const AdvXMLParser::Element& element);
    virtual void saveToElement(const ValuePtr& h, AdvXMLParser::Element& element);

    // h := source by handle assignment.
    virtual void assignHandle(ValuePtr& h, const ValuePtr& source);
    virtual bool isReference() const;
    virtual void makeReadOnlyReference(ValuePtr& h);
    virtual void makeWritableReference(ValuePtr& h);
    // Changes what a reference refers to; plain values cannot.
    virtual void assignReferenced(ValuePtr& h, const ValuePtr& source);
    virtual void makeReadOnly(ValuePtr& h);
    // Stores the value of source into h, converted to h's kind.
    virtual void assign(ValuePtr& h, const ValuePtr& source);

    virtual bool equals(const ValuePtr& a, const ValuePtr& b);
    virtual void addAssign(ValuePtr& a, const ValuePtr& b);
    virtual void subtractAssign(ValuePtr& a, const ValuePtr& b);
    virtual void multiplyAssign(ValuePtr& a, const ValuePtr& b);
    virtual void powerAssign(ValuePtr& a, const ValuePtr& b);
    virtual void absolute(ValuePtr& a);

    virtual ValuePtr& call1(ValuePtr& out, const ValuePtr& h, const ValuePtr& argument);
    virtual ValuePtr& call2(ValuePtr& out, const ValuePtr& h, const ValuePtr& argument1, const ValuePtr& argument2);

    // Throws CppUnit::CompareException when the values differ (floats within
    // the tolerance, everything else exactly); the base compares nothing.
    virtual void assertEqual(const ValuePtr& a, const ValuePtr& b, double tolerance);

    virtual const std::type_info& getTypeId() const;

protected:
    explicit ValuePtrType(PayloadOwnership ownership) : m_ownership(ownership) {}

private:
    const PayloadOwnership m_ownership = PayloadOwnership::Owned;
};

} // namespace ExprParser

// Handles are used by value wherever their types are, and their inline
// copying and dropping need this class complete: ValuePtr.h includes this
// header first, and this one includes it back for everyone else.
#include "base/expr/values/ValuePtr.h"
