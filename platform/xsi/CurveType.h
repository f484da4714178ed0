#pragma once

namespace platform::xsi {

// The channel a function curve drives. The numbers are those the callers
// test for; scaling and other channels are kept as read but not told apart.
enum class CurveType : int {
    Other = 0,
    RotationX = 36,
    RotationY = 37,
    RotationZ = 38,
    PositionX = 39,
    PositionY = 40,
    PositionZ = 41,
};

// How a curve goes from key to key; only linear keys are modelled.
enum class Interpolation : int {
    Other = 0,
    Linear = 1,
};

} // namespace platform::xsi
