#pragma once

#include "base/math/Range.h"

// Told by the timeline editor that the shown range of frames changed.
class RangeEventListener {
public:
    virtual ~RangeEventListener() = default;
    virtual void rangeChanged(const QX::Range<float>& range) = 0;
    // The form in which the timeline's range dispatcher calls its listeners.
    void onRangeEvent(const QX::Range<float>* range)
    {
        if (range != nullptr)
            rangeChanged(*range);
    }
};
