/*
 * Declares the int kind of value, a type object whose methods act on the handle passed in and
 * which adds no fields of its own, so one instance can serve many handles.
 */
#pragma once

#include "base/expr/values/ValuePtrType.h"

namespace ExprParser {

// Kind 1, "Int": the payload holds a signed 32-bit integer.
class IntType : public ValuePtrType {
public:
    // Plain suits a payload that is the number itself, with nothing to free.
    IntType() : ValuePtrType(PayloadOwnership::Plain) {}
    static IntType* instance();

    ValuePtr& getValue(ValuePtr& out, const ValuePtr& h) override;
    float getReal(const ValuePtr& h) override;
    int getInt(const ValuePtr& h) override;
    bool getBool(const ValuePtr& h) override;
    std::string& getString(std::string& out, const ValuePtr& h) override;
    void setReal(ValuePtr& h, float value) override;
    void setInt(ValuePtr& h, int value) override;
    int getKind() const override;
    const ValuePtr& getDefaultValue(const QXData::ValuePtrData* declaration) override;
    void assign(ValuePtr& h, const ValuePtr& source) override;
    // Both read as ints.
    bool equals(const ValuePtr& a, const ValuePtr& b) override;
    // The tolerance plays no part; the two int readings are compared as they are.
    void assertEqual(const ValuePtr& a, const ValuePtr& b, double tolerance) override;
};

} // namespace ExprParser
