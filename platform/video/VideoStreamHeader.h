#pragma once

#include <cstdint>

namespace platform::video {

// What a movie's one video stream is created from. The stream plays
// rate / scale frames per second (the movie writer gives whole frames per
// second: scale 1). The file's headers take the length, the frame size and
// the suggested buffer size from the frames actually written (their size
// comes with their format), and the quality as the codec's default; the
// values given here are what the caller expects, not what is stored.
struct VideoStreamHeader {
    static constexpr std::int32_t kDefaultQuality = -1; // the codec's own

    std::uint32_t rate = 0;
    std::uint32_t scale = 1;
    std::int32_t length = 0;
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::uint32_t suggestedBufferSize = 0;
    std::int32_t quality = kDefaultQuality;
};

} // namespace platform::video
