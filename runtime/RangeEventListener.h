#pragma once

#include "base/math/Range.h"

// Told by the timeline editor that the shown range of frames changed.
class RangeEventListener {
public:
    virtual ~RangeEventListener() = default;
    virtual void rangeChanged(const QX::Range<float>& range) = 0;
};
