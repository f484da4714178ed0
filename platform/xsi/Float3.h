#pragma once

namespace platform::xsi {

// Three floats of a transform: x, y, z components.
struct Float3 {
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;
    bool operator==(const Float3&) const = default;
};

} // namespace platform::xsi
