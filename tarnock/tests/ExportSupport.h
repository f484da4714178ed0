#pragma once

#include "tarnock/tests/ShownGif.h"
#include "platform/ui/Image.h"
#include "tarnock/ExportProgress.h"
#include "tarnock/FrameDrawing.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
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

// The file is a 24-bit BMP of width × height holding `rendered`'s pixels.
// Callers wrap it in ASSERT_NO_FATAL_FAILURE: a file too short for its
// header ends the test.
inline void ExpectBmpFile(const std::filesystem::path& file, int width, int height,
                          const platform::ui::Image& rendered)
{
    const std::string bytes = TempDir::readFile(file);
    ASSERT_GE(bytes.size(), 54u) << file;
    EXPECT_EQ(bytes.substr(0, 2), "BM");
    std::int32_t storedWidth = 0, storedHeight = 0;
    std::uint16_t bits = 0;
    std::memcpy(&storedWidth, bytes.data() + 18, 4);
    std::memcpy(&storedHeight, bytes.data() + 22, 4);
    std::memcpy(&bits, bytes.data() + 28, 2);
    EXPECT_EQ(storedWidth, width);
    EXPECT_EQ(storedHeight, height);
    EXPECT_EQ(bits, 24);
    EXPECT_TRUE(platform::ui::Image::loadBmp(bytes).samePixels(rendered)) << file;
}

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
