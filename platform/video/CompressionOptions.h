#pragma once

#include "platform/video/FourCharacterCode.h"

#include <cstdint>

namespace platform::video {

// The choices a compressing stream is made with. Default: Cinepak with the
// codec's own quality, no key-frame interval and no data rate, the options
// movie export uses without asking.
struct CompressionOptions {
    static constexpr std::int32_t kDefaultQuality = -1;
    static constexpr std::int32_t kBestQuality = 10000;

    FourCharacterCode codec = kCinepakCode;
    std::int32_t quality = kDefaultQuality;   // 0 .. kBestQuality, or the codec's default
    std::int32_t keyFrameInterval = 0;        // a key frame at least every so many frames; 0: the codec decides
    std::int32_t dataRate = 0;                // bytes per second the codec aims at; 0: none
};

} // namespace platform::video
