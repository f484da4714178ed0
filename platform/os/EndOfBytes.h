#pragma once

#include <stdexcept>

namespace platform::os {

// Thrown when a read would pass the end of the bytes. File readers catch it
// and report truncation in their own words.
class EndOfBytes : public std::runtime_error {
public:
    EndOfBytes() : std::runtime_error("unexpected end of data") {}
};

} // namespace platform::os
