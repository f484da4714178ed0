#pragma once

#include "base/core/errors/QXException.h"

#include <string_view>

// A registration under a name that is already taken.
class DuplicateNameException : public QXException {
public:
    DuplicateNameException(std::string_view kind, std::string_view name);
};
