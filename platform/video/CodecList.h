#pragma once

#include "platform/video/FourCharacterCode.h"

#include <string>
#include <vector>

namespace platform::video {

// One codec the compression dialog offers, with the options it takes.
struct CodecInfo {
    std::string name;
    FourCharacterCode code;
    bool takesQuality = false;
    bool takesKeyFrameInterval = false;
    bool takesDataRate = false;
};

// The codecs movies can be written with here: Cinepak, Motion JPEG and full
// (uncompressed) frames, each only when the installed media libraries can
// encode it, in that order.
std::vector<CodecInfo> availableCodecs();

} // namespace platform::video
