#pragma once

#include "base/core/errors/QXException.h"

#include <string>

// A physics object could not be made for a scene object.
class KernelIncarnateException : public QXException {
public:
    explicit KernelIncarnateException(const std::string& message);
};
