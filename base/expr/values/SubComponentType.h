#pragma once

#include "base/expr/values/ValuePtrType.h"

namespace ExprParser {

// Kind 20, "SubComponent": one member of a value, such as the x of a vector
// or a property of a bound object. The handle carries the enclosing value's
// payload (owned as the enclosing type owns it); the type pairs the
// enclosing value's type (parent) with the member's type (component).
// Reads copy the enclosing value and read the member from the copy; assign
// reads, changes the member in the copy and writes the whole value back
// through the parent, so a bound property's setter sees the whole value.
class SubComponentType : public ValuePtrType {
public:
    SubComponentType(ValuePtrType* parent, ValuePtrType* component);

    ValuePtrType* getParent() const { return m_parent; }
    ValuePtrType* getComponent() const { return m_component; }

    ValuePtr& getValue(ValuePtr& out, const ValuePtr& h) override;
    float getReal(const ValuePtr& h) override;
    int getInt(const ValuePtr& h) override;
    bool getBool(const ValuePtr& h) override;
    std::string& getString(std::string& out, const ValuePtr& h) override;
    int getKind() const override;
    Payload clonePayload(const ValuePtr& source) override;
    void allocatePayload(ValuePtr& h) override;
    void releasePayload(ValuePtr& h) override;
    // h's type becomes the pair of the parent's read-only twin and the
    // component.
    void makeReadOnly(ValuePtr& h) override;
    void assign(ValuePtr& h, const ValuePtr& source) override;

private:
    ValuePtrType* m_parent;
    ValuePtrType* m_component;
};

// The shared type of a (parent, component) pair: made on first request and
// kept for the rest of the process.
SubComponentType* getSubComponentType(ValuePtrType* parent, ValuePtrType* component);

// out := the member `component` of value: a sub-component handle holding a
// copy of value's payload (cloned through value's type).
ValuePtr& makeSubComponentValue(ValuePtr& out, const ValuePtr& value, ValuePtrType* component);

} // namespace ExprParser
