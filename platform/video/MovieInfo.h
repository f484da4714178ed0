#pragma once

#include "platform/video/FourCharacterCode.h"

#include <cstdint>

namespace platform::video {

// The file information of an opened movie: the size of its frames and its
// length in frames.
struct MovieFileInfo {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t length = 0;
};

// The information of the movie's video stream.
struct MovieStreamInfo {
    FourCharacterCode codec;  // as the stream's format names it; uncompressed frames give kUncompressedCode
    std::int32_t left = 0;    // frame rectangle
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;
    std::int32_t length = 0;  // frames
    std::uint32_t rate = 0;   // rate / scale frames per second
    std::uint32_t scale = 0;
};

} // namespace platform::video
