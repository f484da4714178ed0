#pragma once

#include "base/expr/values/ValuePtr.h"

// One stored double shown to scripts and the property grid as a read-write
// single-precision real.
class DoubleWithProperties {
public:
    double value = 0.0;

    float getValue() const { return static_cast<float>(value); }
    void setValue(float v) { value = v; }

    // A handle bound to this number through the read-write real binding.
    ExprParser::ValuePtr getHandle();
    // Whatever property is asked, the number itself answers.
    static ExprParser::ValuePtr getPropertyValue(DoubleWithProperties& number, int) { return number.getHandle(); }
};

static_assert(sizeof(DoubleWithProperties) == sizeof(double), "DoubleWithProperties holds exactly one double");
