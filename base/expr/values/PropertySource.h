#pragma once

#include "base/expr/values/PropertyIterator.h"
#include "base/expr/values/SymbolSource.h"

#include <cstdint>

class MetaXMLElement;
class XMLSchema;

// An object that the property editor can show: its properties are read by
// the schema's name tokens through property iterators.
class PropertySource : public SymbolSource {
public:
    virtual PropertyIterator getPropertyIterator();
    virtual PropertyIterator getChildIteratorByName(const std::string& name);
    virtual PropertyIterator getChildIterator(int token);
    virtual ExprParser::ValuePtr getPropertyValue(int token);
    virtual void* getPropertyExtra(int token);
    // The token under which the schema describes the property; may point
    // definition at another definition.
    virtual int mapTypeToken(int token, XMLSchema* schema, MetaXMLElement*& definition);
    virtual void notifyProperty(int first, int second);
    virtual int getTypeToken(int token);
    // A bit set; 1 by default.
    virtual int getPropertyFlags();
    // The bits by which selections and tools filter scene objects; 1 by
    // default.
    virtual std::uint32_t getSelectionCategory();
    // The object viewed as the published type of that number; the null
    // iterator when it offers no such view.
    virtual PropertyIterator getAsType(int typeNumber);
    // The number the object is published under; by default the number
    // asked with.
    virtual int getPropertySourceNumber(int number);
};
