#pragma once

#include "base/expr/properties/TypedNumber.h"

#include <string>

// A number typed into a box of the import or export options, read as the
// property editor reads a row's (Properties::TypedNumber): one whole number
// within an int, one finite real within a float, or one angle, each in its
// type's own range. Anything else would reach every key the file holds or
// the scene takes; it is refused with a sentence naming the box and the
// text, and the dialog stays open.
class DialogNumber {
public:
    using Reading = Properties::TypedNumber::Reading;
    using Type = Properties::TypedNumber::Type;

    static Reading read(Type type, const std::string& box, const std::string& text);
};
