#pragma once

#include <cstdint>
#include <memory>
#include <span>

namespace platform::video {

// Stretches a decoded frame's whole rectangle into a fixed output: width x
// height 24-bit pixels, rows bottom-up, each padded to a multiple of four
// bytes (the padding stays zero). The output buffer and the scaling context
// are made by configure, once per opened movie; scale allocates nothing and
// the output's address stays the same until the next configure.
class FrameScaler {
public:
    FrameScaler();
    ~FrameScaler();
    FrameScaler(const FrameScaler&) = delete;
    FrameScaler& operator=(const FrameScaler&) = delete;

    // False (and nothing configured) for a size below 1 x 1 or too large.
    bool configure(std::int32_t sourceWidth, std::int32_t sourceHeight, std::int32_t outputWidth, std::int32_t outputHeight);
    // Scales a packed bitmap of the configured source size (a 40-byte header
    // and 24-bit rows bottom-up, as the movie reader decodes them). False,
    // leaving the output as it was, for a bitmap of another size or kind.
    bool scale(std::span<const std::uint8_t> packedBitmap);

    std::span<const std::uint8_t> output() const;
    std::int32_t outputWidth() const;
    std::int32_t outputHeight() const;

    void release();

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

} // namespace platform::video
