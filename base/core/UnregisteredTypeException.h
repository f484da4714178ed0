#pragma once

#include "base/core/QXException.h"

#include <string_view>

// A class factory was asked to create a kind that nobody registered.
class UnregisteredTypeException : public QXException {
public:
    UnregisteredTypeException(std::string_view instanceName, std::string_view className);
};
