#include "platform/fbx/FbxTime.h"

#include <cmath>
#include <limits>

namespace platform::fbx {

FbxTime FbxTime::fromSeconds(double seconds)
{
    const double ticks = std::round(seconds * static_cast<double>(kTicksPerSecond));
    // Times past the tick range (or not a number) saturate rather than overflow.
    constexpr double kTickLimit = 9.2e18;
    if (!(ticks > -kTickLimit))
        return FbxTime(std::isnan(ticks) ? 0 : -static_cast<std::int64_t>(kTickLimit));
    if (ticks > kTickLimit)
        return FbxTime(static_cast<std::int64_t>(kTickLimit));
    return FbxTime(static_cast<std::int64_t>(ticks));
}

double FbxTime::seconds() const { return static_cast<double>(m_ticks) / static_cast<double>(kTicksPerSecond); }

} // namespace platform::fbx
