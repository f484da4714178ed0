#pragma once

#include "base/expr/values/ValuePtrType.h"

namespace ExprParser {

// Kind 0, "Real": the payload holds the float's bits.
class RealType : public ValuePtrType {
public:
    RealType() : ValuePtrType(PayloadOwnership::Plain) {}
    static RealType* instance();

    ValuePtr& getValue(ValuePtr& out, const ValuePtr& h) override;
    float getReal(const ValuePtr& h) override;
    // Rounded half away from zero.
    int getInt(const ValuePtr& h) override;
    // True from 1e-6 up: negative values, zero and NaN are false.
    bool getBool(const ValuePtr& h) override;
    std::string& getString(std::string& out, const ValuePtr& h) override;
    void setReal(ValuePtr& h, float value) override;
    void setInt(ValuePtr& h, int value) override;
    int getKind() const override;
    const ValuePtr& getDefaultValue(const QXData::ValuePtrData* declaration) override;
    void assign(ValuePtr& h, const ValuePtr& source) override;
    // Within 1e-6 of each other, both read as floats.
    bool equals(const ValuePtr& a, const ValuePtr& b) override;
    void assertEqual(const ValuePtr& a, const ValuePtr& b, double tolerance) override;
};

} // namespace ExprParser
