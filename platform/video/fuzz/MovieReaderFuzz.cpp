// Fuzz entry point of the movie reader: any bytes are refused with a result
// or opened, and then every frame decodes or is refused, and every decoded
// frame is a whole 24-bit bitmap of the movie's size that scales.
#include "platform/video/BitmapInfoHeader.h"
#include "platform/video/FrameScaler.h"
#include "platform/video/MovieReader.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

constexpr std::int32_t kFuzzOutputSide = 16;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace platform::video;
    MovieReader reader;
    if (!reader.openBytes(std::vector<std::uint8_t>(data, data + size), "fuzz.avi"))
        return 0;
    const MovieFileInfo info = reader.fileInfo();
    if (info.width < 1 || info.height < 1 || info.length < 1)
        std::abort();
    if (!reader.openDecoder())
        return 0;
    FrameScaler scaler;
    if (!scaler.configure(info.width, info.height, kFuzzOutputSide, kFuzzOutputSide))
        std::abort();
    for (std::int32_t frame = 0; frame < info.length; ++frame) {
        if (!reader.decodeFrame(frame))
            continue;
        const auto bitmap = reader.frameBitmap();
        const auto header = BitmapInfoHeader::read(bitmap);
        if (!header || header->width != info.width || header->height != info.height
            || bitmap.size() != BitmapInfoHeader::kSize + header->rowBytes() * static_cast<std::size_t>(info.height))
            std::abort();
        if (!scaler.scale(bitmap))
            std::abort();
    }
    return 0;
}
