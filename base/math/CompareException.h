#pragma once

#include <string>

namespace CppUnit {

// Thrown by value by the field-by-field comparisons of data objects on the
// first difference. A plain record: catchers read and may extend location
// (a containing object's name) before throwing it on.
class CompareException {
public:
    // A failure that is not a value mismatch (for example differing sizes).
    CompareException(std::string message, std::string location)
        : message(std::move(message)), location(std::move(location))
    {
    }

    // A value mismatch: the field's name goes to location, both values as
    // text to expected and actual.
    CompareException(std::string expected, std::string actual, std::string fieldName)
        : location(std::move(fieldName)), expected(std::move(expected)), actual(std::move(actual)),
          isMismatch(true)
    {
    }

    std::string message;
    std::string location;
    std::string expected;
    std::string actual;
    bool isMismatch = false;
};

} // namespace CppUnit
