#pragma once

#include "platform/xsi/LinearKeyList.h"

#include <vector>

namespace platform::xsi {

class FCurve;

// A function curve's values at frames, the keys sorted once and then found
// by halves: a take read frame by frame costs no walk over every key per
// frame. A copy: it keeps what the curve held when it was made.
class FCurveSampler {
public:
    explicit FCurveSampler(const FCurve& curve);

    // The value of the key with the greatest frame at or before `frame`,
    // the last in the file of keys at the same frame. Before the first key
    // the curve holds the value of the file's first key; a curve without
    // keys gives 0.
    float valueAtPreviousFrame(float frame) const;

private:
    // By frame, keys at the same frame in the file's order; a key at no
    // frame (NaN) is never at or before a frame and is left out.
    std::vector<LinearKey> m_keys;
    float m_firstValue = 0.0f;
};

} // namespace platform::xsi
