#pragma once

#include "base/core/framebuffer/FrameTransformTable.h"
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
    using StoredTM = SharedTransformStore::Entry;

    int frameNumber = 0;
    // Entries of the buffer's store, shared with the frames around it where
    // they hold the same bytes.
    FrameTransformTable transforms;
    std::vector<QX::Vector3> vectors;
    std::vector<float> reals;
    // One byte per flag, 0 or 1.
    std::vector<std::uint8_t> flags;
    std::vector<std::uint32_t> unsignedInts;
    std::vector<ExprParser::ValuePtr> valuePtrs;
};
