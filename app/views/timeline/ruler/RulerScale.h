#pragma once

#include <vector>

namespace MultiTrackView {

// The steps of the time ruler's frame scale for a visible range drawn over a
// row of a given width: how many frames lie between labels (major) and
// between ticks (minor), how many ticks make one label, which tick between
// two labels is a half tick, and where the first tick and label fall.
struct RulerScale {
    // Label spacing in pixels: at least this share of the row (per cent)...
    static constexpr int kMinSpacingPercent = 3;
    // ...at most this part of it...
    static constexpr int kMaxSpacingDivisor = 10;
    // ...otherwise the label's width and this much per thousand of the row.
    static constexpr int kSpacingGapPerMille = 4;
    static constexpr int kTicksPerDecade = 10;
    static constexpr int kHalfTickOfDecade = 5;
    static constexpr int kTicksPerHalfDecade = 5;
    // A counter the ticks never reach: no half tick.
    static constexpr int kNoHalfTick = 100;
    static constexpr double kHalfDecade = 0.5;

    // Whether the range and width give a scale at all (a row too narrow for
    // any spacing, or an empty or reversed range, give none).
    bool valid = false;
    // The label spacing in frames the steps are chosen for.
    double minFrames = 0.0;
    double major = 0.0;
    double minor = 0.0;
    int ticksPerLabel = kTicksPerDecade;
    int halfTick = kHalfTickOfDecade;
    double firstTick = 0.0;
    double firstLabel = 0.0;
    // The counter of the first tick: it carries a label when it equals
    // ticksPerLabel.
    int firstCounter = 0;

    // The scale of frames start..end over rowWidth pixels, whose end frame's
    // label is endTextWidth pixels wide.
    static RulerScale compute(int rowWidth, double start, double end, int endTextWidth);
};

// One tick of the scale as the ruler draws it.
struct RulerTick {
    double frame = 0.0;
    int x = 0;
    // Pixels up from the baseline (before the 2 the line leaves out).
    int length = 0;
    bool labelled = false;
    bool half = false;
};

} // namespace MultiTrackView
