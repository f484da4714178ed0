#pragma once

#include "base/core/errors/QXException.h"
#include "base/expr/values/ValuePtrType.h"

namespace ExprParser {

// A type whose values cannot be read or plainly written: the null value
// (kind 7, "Null"), and the write-only and callable bindings that derive
// from it. Vector reads, assign and calls keep the base's invalid-use
// error; setVector3 still turns the handle into a plain Vector3.
class RestrictedType : public ValuePtrType {
public:
    // "Invalid use of restricted ValuePtrType".
    class Exception : public QXException {
    public:
        Exception();
    };

    // The shared null type: made on first use, never destroyed, so handles
    // in static objects stay valid until the very end.
    RestrictedType() : ValuePtrType(PayloadOwnership::Plain) {}
    static RestrictedType* instance();

    ValuePtr& getValue(ValuePtr& out, const ValuePtr& h) override;
    float getReal(const ValuePtr& h) override;
    int getInt(const ValuePtr& h) override;
    bool getBool(const ValuePtr& h) override;
    std::string& getString(std::string& out, const ValuePtr& h) override;
    void setReal(ValuePtr& h, float value) override;
    void setInt(ValuePtr& h, int value) override;
    void setBool(ValuePtr& h, bool value) override;
    void setString(ValuePtr& h, const std::string& text) override;
    int getKind() const override;
    bool isReadable() const override;
};

// True for a value without a type or whose type is the shared null type
// itself; isNullValue goes by the kind instead.
inline bool isBareNullValue(const ValuePtr& value)
{
    return value.getType() == nullptr || value.getType() == RestrictedType::instance();
}

} // namespace ExprParser
