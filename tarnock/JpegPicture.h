#pragma once

#include "platform/ui/Image.h"

#include <stdexcept>
#include <string>
#include <string_view>

// Thrown for bytes that libjpeg cannot decode, with its message.
class JpegError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A JPEG picture as loaded from a file: its compressed bytes, kept so that
// they can be stored again unchanged, and the decoded 24-bit image.
class JpegPicture {
public:
    // Decodes `bytes`. Throws JpegError for data that is not a JPEG picture,
    // for colour spaces without an RGB form (CMYK) and for pictures beyond
    // the sizes an Image holds.
    // A picture of more than `maxPixels` pixels is refused before its
    // pixels are allocated.
    static JpegPicture Decode(std::string bytes, std::int64_t maxPixels = platform::ui::Image::kMaxPixels);

    const std::string& Bytes() const { return m_bytes; }
    const platform::ui::Image& Bitmap() const { return m_bitmap; }

private:
    std::string m_bytes;
    platform::ui::Image m_bitmap;
};
