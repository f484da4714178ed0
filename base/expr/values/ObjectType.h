#pragma once

#include "base/expr/values/ValuePtrTypeWithSubSymbols.h"

namespace ExprParser {

class ObjectContainer;

// Kind 5, "Object": a counted reference to a scriptable object. The payload
// points at an ObjectContainer (null for an empty value); members of the
// object are resolved through it.
class ObjectType : public ValuePtrTypeWithSubSymbols {
public:
    static ObjectType* instance();

    // The container of a handle of this type, or null.
    static ObjectContainer* containerOf(const ValuePtr& h);

    int getKind() const override;
    SymbolSource* getSymbolSource(const ValuePtr& h) override;
    // The object's class name; empty without an object.
    std::string& getString(std::string& out, const ValuePtr& h) override;
    Payload clonePayload(const ValuePtr& source) override;
    void allocatePayload(ValuePtr& h) override;
    void releasePayload(ValuePtr& h) override;
    void assignHandle(ValuePtr& h, const ValuePtr& source) override;
    // Through the object when it is stored as XML; nothing otherwise.
    void saveToElement(const ValuePtr& h, AdvXMLParser::Element& element) override;
    void loadFromElement(ValuePtr& h, const AdvXMLParser::Element& element) override;
    // An instance of the class the initial-value text names (through the
    // factory of symbol sources), copied from the declaration's current
    // object; the null value when no class has that name.
    ValuePtr& makeInitialValue(ValuePtr& out, const QXData::ValuePtrData& declaration, SymbolSource* scope,
                               bool resolveNames, std::string* textToClear) override;
    // With a declaration, one value per initial-value text, made on first
    // request; without one, the name of the first registered class as a
    // String, or the null value.
    const ValuePtr& getDefaultValue(const QXData::ValuePtrData* declaration) override;
    bool isReadable() const override;
    bool isWritable() const override;
    bool isFunction() const override;

protected:
    ObjectType() = default;
};

} // namespace ExprParser
