#pragma once

#include "base/expr/values/ValuePtrType.h"

namespace ExprParser {

// Kind 2, "Bool": 0 or 1 in the payload's low byte.
class BoolType : public ValuePtrType {
public:
    BoolType() : ValuePtrType(PayloadOwnership::Plain) {}
    static BoolType* instance();

    ValuePtr& getValue(ValuePtr& out, const ValuePtr& h) override;
    float getReal(const ValuePtr& h) override;
    int getInt(const ValuePtr& h) override;
    bool getBool(const ValuePtr& h) override;
    std::string& getString(std::string& out, const ValuePtr& h) override;
    void setBool(ValuePtr& h, bool value) override;
    int getKind() const override;
    const ValuePtr& getDefaultValue(const QXData::ValuePtrData* declaration) override;
    void assign(ValuePtr& h, const ValuePtr& source) override;
    bool equals(const ValuePtr& a, const ValuePtr& b) override;
    // Logical or: a true value stays true without reading b.
    void addAssign(ValuePtr& a, const ValuePtr& b) override;
    void assertEqual(const ValuePtr& a, const ValuePtr& b, double tolerance) override;
};

} // namespace ExprParser
