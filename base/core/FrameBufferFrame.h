#pragma once

#include "base/math/Matrix4.h"
#include "base/expr/values/ValuePtr.h"
#include "base/math/Vector3.h"

#include <cstdint>
#include <vector>

// One recorded frame: its number and, per kind of buffered value, a table
// indexed by the objects' registration numbers.
struct FrameBufferFrame {
    // Transform tables are 16-byte aligned for the renderer's vector loads.
    struct alignas(16) StoredTM {
        QX::Matrix4 matrix;
    };

    int frameNumber = 0;
    std::vector<StoredTM> transforms;
    std::vector<QX::Vector3> vectors;
    std::vector<std::uint8_t> flags;
    std::vector<std::uint32_t> values;
    std::vector<ExprParser::ValuePtr> pairs;
    std::vector<float> reals;
};
