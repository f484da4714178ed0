#pragma once

#include <compare>
#include <cstdint>

namespace platform::fbx {

// A time on an FBX curve, in the format's ticks.
class FbxTime {
public:
    static constexpr std::int64_t kTicksPerMillisecond = 46186158;
    static constexpr std::int64_t kTicksPerSecond = kTicksPerMillisecond * 1000;

    constexpr FbxTime() = default;
    static constexpr FbxTime fromTicks(std::int64_t ticks) { return FbxTime(ticks); }
    // Rounded to the nearest tick, so whole milliseconds are exact.
    static FbxTime fromSeconds(double seconds);

    constexpr std::int64_t ticks() const { return m_ticks; }
    double seconds() const;
    void setSeconds(double seconds) { *this = fromSeconds(seconds); }

    constexpr auto operator<=>(const FbxTime&) const = default;

private:
    constexpr explicit FbxTime(std::int64_t ticks) : m_ticks(ticks) {}

    std::int64_t m_ticks = 0;
};

// The first and last key time of some curves.
struct FbxTimeSpan {
    FbxTime start;
    FbxTime stop;

    bool operator==(const FbxTimeSpan&) const = default;
};

} // namespace platform::fbx
