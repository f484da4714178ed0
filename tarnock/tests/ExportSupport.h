#pragma once

#include "tarnock/tests/ShownGif.h"
#include "platform/ui/Image.h"
#include "tarnock/ExportProgress.h"
#include "tarnock/FrameDrawing.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

// What an export showed on its progress form: every bar position and how
// often the form was shown and hidden.
struct ProgressRecord {
    std::vector<int> positions;
    int shown = 0, hidden = 0;

    // Records what `progress` is told from now on.
    void RecordProgress(ExportProgress& progress)
    {
        progress.Show = [this] { ++shown; };
        progress.Hide = [this] { ++hidden; };
        progress.SetPosition = [this](int p) { positions.push_back(p); };
    }
};

// Each decoded frame k is the box-filtered `rendered(k)` shrunk by `factor`
// into width × height.
template <class Rendered>
void ExpectShrunkFrames(const ShownGif& gif, int width, int height, double factor, const Rendered& rendered)
{
    for (std::size_t k = 0; k < gif.frames.size(); ++k) {
        platform::ui::Image shrunk(width, height);
        ShrinkBitmap(rendered(static_cast<int>(k)), shrunk, factor);
        EXPECT_TRUE(gif.frames[k].samePixels(shrunk)) << "frame " << k;
    }
}
