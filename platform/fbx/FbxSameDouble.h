#pragma once

#include <bit>
#include <cstdint>

namespace platform::fbx {

// Doubles and floats compared by their bits, so a value read as not-a-number still
// equals itself and a loaded scene that nobody changed is seen unchanged.
inline bool fbxSameDouble(double a, double b) { return std::bit_cast<std::uint64_t>(a) == std::bit_cast<std::uint64_t>(b); }
inline bool fbxSameFloat(float a, float b) { return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b); }

} // namespace platform::fbx
