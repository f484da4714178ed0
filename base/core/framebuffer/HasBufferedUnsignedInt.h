#pragma once

#include <cstdint>

// An object that keeps one unsigned 32-bit value per frame in the frame buffer.
class HasBufferedUnsignedInt {
public:
    virtual ~HasBufferedUnsignedInt() = default;

    // Writes the object's current value into out.
    virtual void fillBufferedValue(std::uint32_t& out) = 0;
    // Takes back a value stored in a frame.
    virtual void applyBufferedValue(const std::uint32_t& value) = 0;
};
