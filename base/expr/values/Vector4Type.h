#pragma once

#include "base/core/containers/BlockPool.h"
#include "base/expr/values/ValuePtrType.h"

namespace ExprParser {

// Kind 8, "Vector4": the payload points to a pooled block of four floats,
// deep copied with the handle. A 4-vector has no text form and no operation
// stores one into an existing value: ValuePtr::setVector4 makes one.
class Vector4Type : public ValuePtrType {
public:
    static Vector4Type* instance();

    ValuePtr& getValue(ValuePtr& out, const ValuePtr& h) override;
    const float* getVector4(const ValuePtr& h) override;
    int getKind() const override;
    bool isVector(const ValuePtr& h) override;
    Payload clonePayload(const ValuePtr& source) override;
    // An uninitialised block: every caller fills it at once.
    void allocatePayload(ValuePtr& h) override;
    void releasePayload(ValuePtr& h) override;
    void assign(ValuePtr& h, const ValuePtr& source) override;
    // All four components exactly equal.
    bool equals(const ValuePtr& a, const ValuePtr& b) override;
    void addAssign(ValuePtr& a, const ValuePtr& b) override;
    void subtractAssign(ValuePtr& a, const ValuePtr& b) override;
    // By a vector: a becomes the Real four-component dot product; by
    // anything else: all four components scaled.
    void multiplyAssign(ValuePtr& a, const ValuePtr& b) override;
    // The cross product of the first three components, with w = 0.
    void powerAssign(ValuePtr& a, const ValuePtr& b) override;
    // a becomes the Real length of the first three components.
    void absolute(ValuePtr& a) override;
    void assertEqual(const ValuePtr& a, const ValuePtr& b, double tolerance) override;

    // A pooled block holding the four floats (zeros when xyzw is null).
    Payload newBlock(const float* xyzw);

private:
    Vector4Type();
    void store(ValuePtr& h, const float* xyzw);

    BlockPool m_pool;
};

} // namespace ExprParser
