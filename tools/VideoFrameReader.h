#pragma once

#include <cstddef>
#include <cstdint>

// Where a video plane's pictures come from: a movie opened for it, read
// frame by frame against the scene's frames.
class VideoFrameReader {
public:
    // Every picture is this size, three bytes a pixel in blue, green, red
    // order, rows from the bottom up, each padded to four bytes.
    static constexpr int kPictureWidth = 256;
    static constexpr int kPictureHeight = 256;
    static constexpr int kBytesPerPixel = 3;
    static constexpr int kRowAlignment = 4;
    static constexpr std::size_t kRowBytes =
        (kPictureWidth * kBytesPerPixel + kRowAlignment - 1) / kRowAlignment * kRowAlignment;
    static constexpr std::size_t kPictureBytes = kRowBytes * kPictureHeight;

    virtual ~VideoFrameReader() = default;
    // The picture for the scene frame: kPictureBytes bytes, valid until the
    // next call.
    virtual const std::uint8_t* getVideoFrame(int sceneFrame) = 0;
    // When the picture read last is shown in the movie, in milliseconds.
    virtual int getVideoFrameTime() const = 0;
};
