#pragma once

#include "base/expr/values/ValuePtrType.h"

namespace ExprParser {

// Kind 10, "VPtrProxy": a writable reference. The payload points to the
// target handle, which is not owned and must outlive the reference. Reads
// answer the target's value and every write goes to the target.
class VPtrProxyType : public ValuePtrType {
public:
    VPtrProxyType() : ValuePtrType(PayloadOwnership::Plain) {}
    static VPtrProxyType* instance();

    ValuePtr& getValue(ValuePtr& out, const ValuePtr& h) override;
    float getReal(const ValuePtr& h) override;
    int getInt(const ValuePtr& h) override;
    bool getBool(const ValuePtr& h) override;
    std::string& getString(std::string& out, const ValuePtr& h) override;
    const float* getVector3(const ValuePtr& h) override;
    const float* getVector4(const ValuePtr& h) override;
    void setReal(ValuePtr& h, float value) override;
    void setInt(ValuePtr& h, int value) override;
    void setBool(ValuePtr& h, bool value) override;
    void setString(ValuePtr& h, const std::string& text) override;
    void setVector3(ValuePtr& h, const float* xyz) override;
    int getKind() const override;
    ValuePtrType* getValueType(const ValuePtr& h) override;
    Payload getPayload(const ValuePtr& h) override;
    bool isVector(const ValuePtr& h) override;
    bool isReference() const override;
    void makeReadOnlyReference(ValuePtr& h) override;
    // The target handle := source (its type and payload replaced).
    void assignReferenced(ValuePtr& h, const ValuePtr& source) override;
    void assign(ValuePtr& h, const ValuePtr& source) override;
    bool equals(const ValuePtr& a, const ValuePtr& b) override;
    void addAssign(ValuePtr& a, const ValuePtr& b) override;
    void subtractAssign(ValuePtr& a, const ValuePtr& b) override;
    void multiplyAssign(ValuePtr& a, const ValuePtr& b) override;
    void powerAssign(ValuePtr& a, const ValuePtr& b) override;
    void absolute(ValuePtr& a) override;
};

} // namespace ExprParser
