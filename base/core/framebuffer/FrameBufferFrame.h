#pragma once

#include "base/expr/values/ValuePtr.h"
#include "base/math/Matrix4.h"
#include "base/math/Vector3.h"

#include <cstdint>
#include <vector>

// One recorded frame: its number and, per kind of buffered value, a table
// indexed by the objects' registration numbers. A table may be shorter than
// its registry; it grows when the frame is written or an object registers.
// The tables' allocators raise std::bad_alloc when memory runs out.
struct FrameBufferFrame {
    // Transform tables are aligned for the renderer's vector loads, and each
    // entry fills one cache line of its own: reading or writing an entry
    // fetches one line, not two.
    struct alignas(64) StoredTM {
        QX::Matrix4 matrix;
    };

    int frameNumber = 0;
    std::vector<StoredTM> transforms;
    std::vector<QX::Vector3> vectors;
    std::vector<float> reals;
    // One byte per flag, 0 or 1.
    std::vector<std::uint8_t> flags;
    std::vector<std::uint32_t> unsignedInts;
    std::vector<ExprParser::ValuePtr> valuePtrs;
};
