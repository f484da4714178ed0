#pragma once

#include <cstddef>

// The pictures a video plane shows: a movie reader delivers every frame at
// this size, three bytes a pixel in blue, green, red order, rows from the
// bottom up, each padded to four bytes.
struct VideoPicture {
    static constexpr int kWidth = 256;
    static constexpr int kHeight = 256;
    static constexpr int kBytesPerPixel = 3;
    static constexpr int kRowAlignment = 4;
    static constexpr std::size_t kRowBytes =
        (kWidth * kBytesPerPixel + kRowAlignment - 1) / kRowAlignment * kRowAlignment;
    static constexpr std::size_t kBytes = kRowBytes * kHeight;
};
