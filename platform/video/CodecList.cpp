#include "platform/video/CodecList.h"

#include "platform/video/detail/CodecTable.h"

#include <array>

extern "C" {
#include <libavcodec/avcodec.h>
}

namespace platform::video {
namespace detail {
namespace {

constexpr std::int32_t kCinepakBlockSide = 4;

// Cinepak here honours a key-frame interval but neither a quality nor a data
// rate, and codes frames in 4 x 4 blocks only; Motion JPEG makes every frame
// a key frame and honours both.
const std::array<WritableCodec, 3>& writableCodecs()
{
    static const std::array<WritableCodec, 3> kCodecs{{
        {{"Cinepak", kCinepakCode, false, true, false}, AV_CODEC_ID_CINEPAK, kCinepakBlockSide},
        {{"Motion JPEG", kMotionJpegCode, true, false, true}, AV_CODEC_ID_MJPEG},
        {{"Full Frames (Uncompressed)", kUncompressedCode, false, false, false}, AV_CODEC_ID_NONE},
    }};
    return kCodecs;
}

} // namespace

std::optional<WritableCodec> writableCodec(FourCharacterCode code)
{
    for (const WritableCodec& codec : writableCodecs())
        if (codec.info.code == code)
            return codec;
    // A zero handler asks for full frames, as in AVI stream headers.
    if (code.value() == 0)
        return writableCodecs().back();
    return std::nullopt;
}

bool canEncode(const WritableCodec& codec)
{
    return codec.id == AV_CODEC_ID_NONE || avcodec_find_encoder(codec.id) != nullptr;
}

} // namespace detail

std::vector<CodecInfo> availableCodecs()
{
    std::vector<CodecInfo> list;
    for (const detail::WritableCodec& codec : detail::writableCodecs())
        if (detail::canEncode(codec))
            list.push_back(codec.info);
    return list;
}

} // namespace platform::video
