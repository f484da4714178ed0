#pragma once

#include "base/expr/values/PropertyIterator.h"
#include "base/expr/values/ValuePtr.h"

#include <string>

class MetaXMLElement;

namespace Properties {

// One line of a property view: what the schema says of it, the object it
// describes and the handle through which its value is read and written.
struct PropertyRow {
    // Editors that keep their state outside the value (check boxes, lists,
    // number fields) are bound to this buffer.
    union EditBuffer {
        bool boolean;
        int integer;
        double real;
    };

    MetaXMLElement* definition = nullptr;
    // The container whose element this row is, else the null iterator.
    PropertyIterator containerIterator;
    PropertyRow* parent = nullptr;
    // The object the row describes.
    PropertyIterator iterator;
    // Empty unless set; the display label falls back to the definition.
    std::string label;
    // Bound to the property.
    ExprParser::ValuePtr valueHandle;
    // The view's item for the row.
    void* handle = nullptr;
    // The value last shown.
    ExprParser::ValuePtr value;
    // Bound to the row's enabled state; null unless the row can be disabled.
    ExprParser::ValuePtr enabledHandle;
    void* extra = nullptr;
    int colour = 0;
    bool enabled = false;
    bool hasColour = false;
    // Show the value's text without formatting by kind.
    bool plainText = false;
    // The selected objects disagree on the value.
    bool mixed = false;
    EditBuffer editBuffer{};

    // The label when set, else the definition's display name.
    const std::string& getDisplayLabel() const;
};

} // namespace Properties
