#pragma once

#include "base/expr/values/ValuePtrType.h"

namespace ExprParser {

// Kind 9, "ExtRO": a read-only reference. The payload points to the target
// handle, which is not owned and must outlive the reference. Reads answer
// the target's value; a plain write (setReal to setVector3) turns the
// handle itself into a plain value, and assign and the arithmetic first
// make it a private copy of the target; the target is never changed.
class ExtROType : public ValuePtrType {
public:
    ExtROType() : ValuePtrType(PayloadOwnership::Plain) {}
    static ExtROType* instance();

    // The handle a reference refers to.
    static ValuePtr& targetOf(const ValuePtr& h);
    // True when h is target or a chain of references from h reaches it.
    static bool refersTo(const ValuePtr& h, const ValuePtr& target);

    ValuePtr& getValue(ValuePtr& out, const ValuePtr& h) override;
    float getReal(const ValuePtr& h) override;
    int getInt(const ValuePtr& h) override;
    bool getBool(const ValuePtr& h) override;
    std::string& getString(std::string& out, const ValuePtr& h) override;
    const float* getVector3(const ValuePtr& h) override;
    const float* getVector4(const ValuePtr& h) override;
    int getKind() const override;
    ValuePtrType* getValueType(const ValuePtr& h) override;
    Payload getPayload(const ValuePtr& h) override;
    bool isVector(const ValuePtr& h) override;
    int getArgumentCount(const ValuePtr& h) override;
    bool isReference() const override;
    void makeWritableReference(ValuePtr& h) override;
    void assign(ValuePtr& h, const ValuePtr& source) override;
    bool equals(const ValuePtr& a, const ValuePtr& b) override;
    void addAssign(ValuePtr& a, const ValuePtr& b) override;
    void subtractAssign(ValuePtr& a, const ValuePtr& b) override;
    void multiplyAssign(ValuePtr& a, const ValuePtr& b) override;
    void powerAssign(ValuePtr& a, const ValuePtr& b) override;
    void absolute(ValuePtr& a) override;

private:
    // h becomes a copy of its target (the target's type, a cloned payload).
    static void detach(ValuePtr& h);
};

} // namespace ExprParser
