#pragma once

#include "base/expr/values/ValuePtr.h"

// An object that keeps one script value per frame in the frame buffer.
class HasBufferedValuePtr {
public:
    virtual ~HasBufferedValuePtr() = default;

    // Writes the object's current value into out.
    virtual void fillBufferedValue(ExprParser::ValuePtr& out) = 0;
    // Takes back a value stored in a frame.
    virtual void applyBufferedValue(const ExprParser::ValuePtr& value) = 0;
};
