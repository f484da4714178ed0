#pragma once

// Handle positions and the two helpers every editing and drawing path uses.
// Positions are image pixels (y grows downward); angles are radians from +x
// toward +y, so they turn clockwise on screen.

struct TFloatPoint {
    float x = 0.0f;
    float y = 0.0f;
    bool operator==(const TFloatPoint&) const = default;
};

// The point `distance` away from `start` in the direction `angle`. Any angle
// is accepted, negative ones and ones of 2π and more included.
TFloatPoint CalcPos(TFloatPoint start, double distance, double angle);

// The direction from `from` to `to`, in [0, 2π); identical points give π.
double CalcAngle(TFloatPoint from, TFloatPoint to);

// Nearest integer, halves to even, held within the int range (NaN gives 0) so
// that stored or extreme values can never overflow a pixel coordinate.
int RoundToInt(double value);

// Truncated toward zero, held within the int range in the same way.
int TruncToInt(double value);
