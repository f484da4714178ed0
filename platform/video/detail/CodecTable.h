#pragma once

#include "platform/video/CodecList.h"
#include "platform/video/FourCharacterCode.h"

#include <cstdint>
#include <optional>

extern "C" {
#include <libavcodec/codec_id.h>
}

namespace platform::video::detail {

// The largest frame read or written: movies here are viewport-sized, and a
// damaged header must not make the decoder ask for gigabytes.
inline constexpr std::int64_t kMaxFramePixels = 4096LL * 4096LL;
inline constexpr std::int32_t kMaxFrameSide = 16384;

// A codec the writer knows: its code, the media libraries' id (none for full
// frames, which are written as they come), the options it honours and the
// multiple its frame sides must be (frames are padded up to it).
struct WritableCodec {
    CodecInfo info;
    AVCodecID id = AV_CODEC_ID_NONE;
    std::int32_t sideMultiple = 1;
};

// The codec for a four-character code, whether or not it can be encoded here.
std::optional<WritableCodec> writableCodec(FourCharacterCode code);
// Whether this build of the media libraries encodes it.
bool canEncode(const WritableCodec& codec);

} // namespace platform::video::detail
