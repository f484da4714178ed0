#pragma once

#include <string>

namespace GlobalHelpers {

// Something that can be given the password of a protected file.
class PasswordableClass {
public:
    virtual ~PasswordableClass() = default;
    virtual void setPassword(const std::string& password) = 0;
};

} // namespace GlobalHelpers
