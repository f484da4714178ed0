#pragma once

#include "base/core/containers/BlockPool.h"
#include "base/expr/values/ValuePtrTypeWithSubSymbols.h"

namespace ExprParser {

// Kind 4, "Vector": the payload points to a pooled block of three floats,
// deep copied with the handle. A null payload reads as (0, 0, 0).
class Vector3Type : public ValuePtrTypeWithSubSymbols {
public:
    static Vector3Type* instance();

    ValuePtr& getValue(ValuePtr& out, const ValuePtr& h) override;
    const float* getVector3(const ValuePtr& h) override;
    // "Vector(x, y, z)", each number as realToString writes it.
    std::string& getString(std::string& out, const ValuePtr& h) override;
    void setVector3(ValuePtr& h, const float* xyz) override;
    int getKind() const override;
    bool isVector(const ValuePtr& h) override;
    const ValuePtr& getDefaultValue(const QXData::ValuePtrData* declaration) override;
    // The type itself: the members of vectors are registered under its
    // class name, "Vector3Type".
    SymbolSource* getSymbolSource(const ValuePtr& h) override;
    Payload clonePayload(const ValuePtr& source) override;
    // An uninitialised block: every caller fills it at once.
    void allocatePayload(ValuePtr& h) override;
    void releasePayload(ValuePtr& h) override;
    void assign(ValuePtr& h, const ValuePtr& source) override;
    // All three components exactly equal (NaN never is).
    bool equals(const ValuePtr& a, const ValuePtr& b) override;
    void addAssign(ValuePtr& a, const ValuePtr& b) override;
    void subtractAssign(ValuePtr& a, const ValuePtr& b) override;
    // By a vector: a becomes the Real dot product; by anything else: scaled.
    void multiplyAssign(ValuePtr& a, const ValuePtr& b) override;
    // The cross product a x b.
    void powerAssign(ValuePtr& a, const ValuePtr& b) override;
    // a becomes the Real length.
    void absolute(ValuePtr& a) override;
    void assertEqual(const ValuePtr& a, const ValuePtr& b, double tolerance) override;

    // A pooled block holding the three floats (zeros when xyz is null).
    Payload newBlock(const float* xyz);

    // h (of this type) scaled by factor in place, without a call through
    // the type: what multiplyAssign does with a Real.
    void scaleInPlace(ValuePtr& h, float factor)
    {
        float* block = ownBlock(h);
        for (int i = 0; i < 3; ++i)
            block[i] *= factor;
    }

private:
    Vector3Type();
    float* ownBlock(ValuePtr& h);

    BlockPool m_pool;
};

} // namespace ExprParser
