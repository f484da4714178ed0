#pragma once

#include "base/math/Vector3.h"

// An object that keeps one vector (three floats) per frame in the frame buffer.
class HasBufferedVector {
public:
    virtual ~HasBufferedVector() = default;

    // Writes the object's current value into out.
    virtual void fillBufferedValue(QX::Vector3& out) = 0;
    // Takes back a value stored in a frame.
    virtual void applyBufferedValue(const QX::Vector3& value) = 0;
};
