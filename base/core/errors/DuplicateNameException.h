#pragma once

#include "base/core/errors/QXException.h"

#include <cstdint>
#include <string_view>

// A registration under a name that is already taken.
class DuplicateNameException : public QXException {
public:
    DuplicateNameException(std::string_view kind, std::string_view name);
    // For things known by a number: kind + " with the ID " + the number in
    // decimal + " already exists.".
    DuplicateNameException(std::string_view kind, std::int64_t identifier);

    // Adds a sentence after the message saying where the name came twice;
    // for readers that pass the exception on.
    void addContext(std::string_view sentence);
};
