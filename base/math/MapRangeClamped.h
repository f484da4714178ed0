#pragma once

namespace QX {

// Maps x linearly from [lo, hi] onto [outLo, outHi], pinned to outHi at and
// above hi and to outLo at and below lo. The upper test comes first, so with
// lo equal to hi every x at or above them gives outHi and no division by
// zero is reached.
double mapRangeClamped(double lo, double hi, double outLo, double outHi, double x);

} // namespace QX
