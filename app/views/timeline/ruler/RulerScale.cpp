/*
 * Chooses round label and tick steps for the ruler. Pixel spacing is first turned into a least
 * number of frames per label, which is then rounded up to a power of ten or half of one.
 */
#include "app/views/timeline/ruler/RulerScale.h"

#include "app/views/timeline/WholeFrame.h"

#include <cmath>

namespace MultiTrackView {

RulerScale RulerScale::compute(int rowWidth, double start, double end, int endTextWidth)
{
    RulerScale scale;
    // Written as a negation so that a NaN bound is rejected too.
    if (rowWidth <= 0 || !(end > start))
        return scale;
    const double pixelsPerFrame = rowWidth / (end - start);
    const int least = (kMinSpacingPercent * rowWidth) / 100;
    int spacing = 0;
    // On a 1000 pixel row a 20 pixel label gives a spacing of 30, a 60 pixel one 64 and a 150
    // pixel one 100.
    if (endTextWidth < least) {
        spacing = least;
    } else {
        const int most = rowWidth / kMaxSpacingDivisor;
        spacing = endTextWidth > most ? most : endTextWidth + (kSpacingGapPerMille * rowWidth) / 1000;
    }
    scale.minFrames = spacing / pixelsPerFrame;
    // No spacing (a row of a few pixels) would make every step zero and the
    // tick loop endless.
    if (!(scale.minFrames > 0.0) || !std::isfinite(scale.minFrames))
        return scale;

    scale.major = std::pow(10.0, std::ceil(std::log10(scale.minFrames)));
    scale.minor = scale.major / kTicksPerDecade;
    scale.ticksPerLabel = kTicksPerDecade;
    scale.halfTick = kHalfTickOfDecade;
    // For minFrames 15 the major step is first 100 with ticks every 10; as 15 is below 50, labels
    // go every 50 frames, five ticks apart.
    if (scale.minFrames < scale.major * kHalfDecade) {
        scale.major *= kHalfDecade;
        scale.ticksPerLabel = kTicksPerHalfDecade;
        scale.halfTick = kNoHalfTick;
    }
    // Ticks never fall between whole frames: minFrames 0.6 gives steps of 1 and 0.1, which become
    // 10 and 1.
    if (scale.minor < 1.0) {
        scale.minor = 1.0;
        scale.major *= kTicksPerDecade;
    }

    scale.firstTick = std::ceil(start / scale.minor) * scale.minor;
    scale.firstLabel = std::ceil(start / scale.major) * scale.major;
    // From start 23 with steps 50 and 10, the first tick is 30 and the first label 50, so the
    // counter starts at 3 and reaches 5 on frame 50.
    scale.firstCounter =
        wholeFrameAsInt(scale.ticksPerLabel - (scale.firstLabel - scale.firstTick) / scale.minor);
    if (scale.firstCounter == 0)
        scale.firstCounter = scale.ticksPerLabel;
    scale.valid = true;
    return scale;
}

} // namespace MultiTrackView
