#pragma once

#include "base/core/persist/LoadableFromXML.h"
#include "base/expr/values/PropertySource.h"
#include "base/expr/values/ValuePtr.h"

#include <vector>

// The growable array of scripts: values of any type, indexed from 0, stored
// in XML as one "ValuePtr" child per element. Scripts create it by its class
// name.
class ValuePtrArrayObject : public PropertySource, public LoadableFromXML {
public:
    ValuePtrArrayObject() = default;
    ValuePtrArrayObject(const ValuePtrArrayObject&) = default;
    ValuePtrArrayObject& operator=(const ValuePtrArrayObject&) = default;
    ~ValuePtrArrayObject() override;

    int getSize() const { return static_cast<int>(m_elements.size()); }
    // New elements are null values; surplus ones are released. A negative
    // size is refused with QXException and leaves the array unchanged.
    void setSize(int size);
    // The element itself; "Array bounds violation" for an index outside.
    ExprParser::ValuePtr& getElement(int index);
    // Assigns a copy of the value into the element.
    void setElement(int index, const ExprParser::ValuePtr& value);
    // Appends the value (a reference is read through); returns a copy of
    // the argument.
    ExprParser::ValuePtr push(const ExprParser::ValuePtr& value);
    void clear();

    void copyFrom(SymbolSource* other) override;
    void loadFromElement(AdvXMLParser::Element& element) override;
    AdvXMLParser::Element& saveToElement(AdvXMLParser::Element& element) override;

    // Publishes "size", "getElement", "setElement", "push" and "clear" and
    // registers the class with the factory of symbol sources. Once per
    // process.
    static void registerBindings();

private:
    // Script forms: a copy of the element's value, and a statement that
    // yields nothing.
    ExprParser::ValuePtr getElementValue(int index);
    void clearElements() { clear(); }

    std::vector<ExprParser::ValuePtr> m_elements;
};
