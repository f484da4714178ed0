#pragma once

#include "base/core/persist/Color.h"

namespace MultiTrackView {

// What a row hands a marker to draw with; copied where a marker changes it.
struct MarkerDrawInfo {
    // The pixel of the marker's start frame; range drawing overwrites it
    // with the clipped start.
    int x = 0;
    // The row's top.
    int y = 0;
    // The right end of the area the row may draw in.
    int right = 0;
    // The row's height minus 2.
    int height = 0;
    // Filled by range drawing.
    int clippedStart = 0;
    int unclippedEnd = 0;
    int extentLeft = 0;
    int extentRight = 0;
    bool startClipped = false;
    bool endClipped = false;
    QX::Color fill;
    QX::Color extentFill;
    QX::Color outline;
    QX::Color light;
    QX::Color dark;
    QX::Color text;
};

} // namespace MultiTrackView
