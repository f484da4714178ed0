#pragma once

// An object that keeps one flag (one byte) per frame in the frame buffer.
class HasBufferedBool {
public:
    virtual ~HasBufferedBool() = default;

    // Writes the object's current value into out.
    virtual void fillBufferedValue(bool& out) = 0;
    // Takes back a value stored in a frame.
    virtual void applyBufferedValue(const bool& value) = 0;
};
