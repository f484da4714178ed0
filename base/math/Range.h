#pragma once

namespace QX {

// A value range: lower and upper bound (frame ranges of timeline events,
// value ranges of the timeline editor).
template <typename T>
struct Range {
    Range() = default;
    Range(T lo, T hi) : lo(lo), hi(hi) {}
    bool operator==(const Range& other) const = default;

    T lo{};
    T hi{};
};

} // namespace QX
