#pragma once

// An object that keeps one real value per frame in the frame buffer.
class HasBufferedPReal {
public:
    virtual ~HasBufferedPReal() = default;

    // Writes the object's current value into out.
    virtual void fillBufferedValue(float& out) = 0;
    // Takes back a value stored in a frame.
    virtual void applyBufferedValue(const float& value) = 0;
};
