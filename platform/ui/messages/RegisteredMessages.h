#pragma once

#include <string_view>

namespace platform::ui {

// Message numbers by name, shared by everything in the program: the first
// registration of a name gives it the next free number of the registered
// range, and every later one gives the same number back. Any thread.
class RegisteredMessages {
public:
    static constexpr unsigned kFirstNumber = 0xC000;
    static constexpr unsigned kLastNumber = 0xFFFF;

    // Throws std::length_error when the range is used up, and
    // std::invalid_argument for an empty name.
    static unsigned registerName(std::string_view name);
};

} // namespace platform::ui
