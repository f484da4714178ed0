#pragma once

#include <cmath>
#include <limits>

namespace MultiTrackView {

// Added before rounding, so that a value a rounding error below a half still
// rounds up.
inline constexpr double kWholeFrameBias = 1e-11;

// The whole frame of a timeline frame: f + kWholeFrameBias rounded to the
// nearest integer. Pixel positions round the same way.
inline double wholeFrame(double frame)
{
    return std::round(frame + kWholeFrameBias);
}

// wholeFrame as an int, held inside the range of int (a NaN gives 0), so a
// far-off frame of a very fine scale cannot overflow the conversion.
inline int wholeFrameAsInt(double frame)
{
    const double whole = wholeFrame(frame);
    if (std::isnan(whole))
        return 0;
    if (whole <= static_cast<double>(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    if (whole >= static_cast<double>(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    return static_cast<int>(whole);
}

} // namespace MultiTrackView
