/*
 * Scales packed 24-bit bitmaps with swscale from one fixed size to another. A successful configure
 * has to come first: it makes the context and both buffers, and a null context marks the scaler as
 * unconfigured. Each scale then checks the bitmap's header against the configured source, copies
 * the rows into the source buffer and has swscale write the output buffer, which callers see
 * without a copy.
 */
#include "platform/video/FrameScaler.h"

#include "platform/video/BitmapInfoHeader.h"
#include "platform/video/detail/CodecTable.h"
#include "platform/video/detail/MediaIo.h"

#include <cstring>
#include <optional>
#include <vector>

extern "C" {
#include <libswscale/swscale.h>
}

namespace platform::video {

struct FrameScaler::Impl {
    SwsContext* context = nullptr;
    // The source rows copied out of the caller's bitmap, with swscale's
    // padding after them, so its reads past the last row stay in our memory.
    std::vector<std::uint8_t> source;
    std::vector<std::uint8_t> output;
    std::int32_t sourceWidth = 0;
    std::int32_t sourceHeight = 0;
    std::int32_t outputWidth = 0;
    std::int32_t outputHeight = 0;
    std::size_t sourceRowBytes = 0;
    std::size_t outputRowBytes = 0;
};

namespace {

bool scalableSize(std::int32_t width, std::int32_t height)
{
    // The area is multiplied in 64 bits, so the product cannot overflow before it is compared.
    return width >= 1 && height >= 1 && width <= detail::kMaxFrameSide && height <= detail::kMaxFrameSide
        && static_cast<std::int64_t>(width) * height <= detail::kMaxFramePixels;
}

} // namespace

FrameScaler::FrameScaler() : m_impl(std::make_unique<Impl>())
{
    detail::quietMediaLog();
}

FrameScaler::~FrameScaler()
{
    release();
}

bool FrameScaler::configure(std::int32_t sourceWidth, std::int32_t sourceHeight, std::int32_t outputWidth,
                            std::int32_t outputHeight)
{
    // Dropped first, so a refused size or a failed context leaves the scaler unconfigured with an
    // empty output, not with its former setup.
    release();
    if (!scalableSize(sourceWidth, sourceHeight) || !scalableSize(outputWidth, outputHeight))
        return false;
    Impl& s = *m_impl;
    // Nearest pixel, as the stretch of a bitmap onto a window: no blur at
    // whole-number factors, and one to one is a copy.
    s.context = sws_getContext(sourceWidth, sourceHeight, AV_PIX_FMT_BGR24, outputWidth, outputHeight, AV_PIX_FMT_BGR24,
                               SWS_POINT, nullptr, nullptr, nullptr);
    if (s.context == nullptr)
        return false;
    s.sourceWidth = sourceWidth;
    s.sourceHeight = sourceHeight;
    s.outputWidth = outputWidth;
    s.outputHeight = outputHeight;
    s.sourceRowBytes = BitmapInfoHeader::rowBytes(sourceWidth, BitmapInfoHeader::kTrueColourBits);
    s.outputRowBytes = BitmapInfoHeader::rowBytes(outputWidth, BitmapInfoHeader::kTrueColourBits);
    // For a 5 x 4 source the rows take 16 * 4 = 64 bytes, with the padding on top; scale copies
    // only into those 64, so the padding stays zero.
    s.source.assign(s.sourceRowBytes * static_cast<std::size_t>(sourceHeight) + detail::kScaleSourcePadding, 0);
    s.output.assign(s.outputRowBytes * static_cast<std::size_t>(outputHeight), 0);
    return true;
}

bool FrameScaler::scale(std::span<const std::uint8_t> packedBitmap)
{
    Impl& s = *m_impl;
    if (s.context == nullptr)
        return false;
    const std::optional<BitmapInfoHeader> header = BitmapInfoHeader::read(packedBitmap);
    // The height must match with its sign, so a top-down bitmap is refused. The length test keeps
    // the copy below from reading past the end of the span.
    if (!header || header->width != s.sourceWidth || header->height != s.sourceHeight
        || header->bitCount != BitmapInfoHeader::kTrueColourBits || header->compression != BitmapInfoHeader::kUncompressed
        || packedBitmap.size() < BitmapInfoHeader::kSize + s.sourceRowBytes * static_cast<std::size_t>(s.sourceHeight))
        return false;
    const std::size_t rowsBytes = s.sourceRowBytes * static_cast<std::size_t>(s.sourceHeight);
    std::memcpy(s.source.data(), packedBitmap.data() + BitmapInfoHeader::kSize, rowsBytes);
    // Both sides bottom-up: the picture is scaled upside down and stays so.
    const std::uint8_t* source[1] = {s.source.data()};
    const int sourceStride[1] = {static_cast<int>(s.sourceRowBytes)};
    std::uint8_t* target[1] = {s.output.data()};
    const int targetStride[1] = {static_cast<int>(s.outputRowBytes)};
    // swscale returns the number of output rows it wrote; zero or less counts as a failure.
    return sws_scale(s.context, source, sourceStride, 0, s.sourceHeight, target, targetStride) > 0;
}

std::span<const std::uint8_t> FrameScaler::output() const
{
    return m_impl->output;
}

std::int32_t FrameScaler::outputWidth() const
{
    return m_impl->outputWidth;
}

std::int32_t FrameScaler::outputHeight() const
{
    return m_impl->outputHeight;
}

void FrameScaler::release()
{
    Impl& s = *m_impl;
    sws_freeContext(s.context);
    // sws_freeContext leaves the pointer as it was. Cleared, it makes scale refuse, and a second
    // release, as from the destructor, frees nothing.
    s.context = nullptr;
    s.source.clear();
    s.output.clear();
    s.sourceWidth = s.sourceHeight = s.outputWidth = s.outputHeight = 0;
}

} // namespace platform::video
