#pragma once

#include "base/expr/values/ValuePtrType.h"

namespace ExprParser {

// The member of a value that a path walk stepped into ("pos.x" where pos
// names a value rather than an object). The member binding acts on the
// value's own block, so the handle keeps a copy of the value alive: copies
// of the handle share that copy, and the last one gives it back. Every
// operation is the member binding's, applied to the kept copy. One instance
// per binding type, made on first use and kept to the end of the process.
class ValueMemberType : public ValuePtrType {
public:
    // The handle of the member that binding publishes, over a copy of
    // value (whose payload the binding takes as its object).
    static ValuePtr bindMember(ValuePtrType* binding, const ValuePtr& value);
    // The shared instance for a binding type.
    static ValueMemberType* forBinding(ValuePtrType* binding);

    ValuePtrType* getBinding() const { return m_binding; }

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
    Payload castObject(SymbolSource* object) override;
    // Binding another object makes a plain handle of the binding.
    ValuePtr& bind(ValuePtr& out, SymbolSource* object) override;
    const ValuePtr& getDefaultValue(const QXData::ValuePtrData* declaration) override;
    bool isFunction() const override;
    bool isWritable() const override;
    int getArgumentCount(const ValuePtr& h) override;
    bool isReadable() const override;
    ValuePtr& makeInitialValue(ValuePtr& out, const QXData::ValuePtrData& declaration, SymbolSource* scope,
                               bool resolveNames, std::string* textToClear) override;
    SymbolSource* getSymbolSource(const ValuePtr& h) override;
    std::string& getExpressionText(std::string& out, const ValuePtr& h) override;
    int getChoiceCount(const ValuePtr& h) override;
    std::string& getChoiceName(std::string& out, const ValuePtr& h, int index) override;
    // Another share of the kept copy.
    Payload clonePayload(const ValuePtr& source) override;
    void releasePayload(ValuePtr& h) override;
    void loadFromElement(ValuePtr& h, const AdvXMLParser::Element& element) override;
    void saveToElement(const ValuePtr& h, AdvXMLParser::Element& element) override;
    bool isReference() const override;
    void makeReadOnlyReference(ValuePtr& h) override;
    void makeWritableReference(ValuePtr& h) override;
    void assignReferenced(ValuePtr& h, const ValuePtr& source) override;
    void makeReadOnly(ValuePtr& h) override;
    void assign(ValuePtr& h, const ValuePtr& source) override;
    bool equals(const ValuePtr& a, const ValuePtr& b) override;
    void addAssign(ValuePtr& a, const ValuePtr& b) override;
    void subtractAssign(ValuePtr& a, const ValuePtr& b) override;
    void multiplyAssign(ValuePtr& a, const ValuePtr& b) override;
    void powerAssign(ValuePtr& a, const ValuePtr& b) override;
    void absolute(ValuePtr& a) override;
    ValuePtr& call1(ValuePtr& out, const ValuePtr& h, const ValuePtr& argument) override;
    ValuePtr& call2(ValuePtr& out, const ValuePtr& h, const ValuePtr& argument1, const ValuePtr& argument2) override;
    void assertEqual(const ValuePtr& a, const ValuePtr& b, double tolerance) override;
    const std::type_info& getTypeId() const override;

private:
    class Member;
    struct Cell;

    explicit ValueMemberType(ValuePtrType* binding);

    ValuePtrType* m_binding;
};

} // namespace ExprParser
