#pragma once

#include "platform/ui/Color.h"

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace platform::ui {

// Thrown for bytes that are not a BMP file this layer can read, and for
// images too large to hold.
class ImageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A 24-bit picture: rows of 3-byte pixels in blue, green, red order, top row
// first, each row padded to a multiple of 4 bytes. A picture loaded from a
// BMP file remembers that file's pixel format (bits per pixel and colour
// table) and is saved back in it.
class Image {
public:
    static constexpr int kMaxSide = 65535;
    static constexpr std::int64_t kMaxPixels = std::int64_t{1} << 27;

    Image() = default;
    // Black pixels. Throws ImageError for a negative size or one beyond
    // MaxSide per side or MaxPixels in all.
    Image(int width, int height);

    int width() const { return m_width; }
    int height() const { return m_height; }
    bool empty() const { return m_width == 0 || m_height == 0; }
    std::size_t bytesPerLine() const { return m_stride; }

    // Row y (0 at the top); 3 bytes per pixel, blue first.
    std::uint8_t* scanLine(int y);
    const std::uint8_t* scanLine(int y) const;

    Color pixel(int x, int y) const;
    void setPixel(int x, int y, Color color);
    void fill(Color color);
    // A new size; the pixels become black. The BMP pixel format is kept.
    void setSize(int width, int height);

    // The BMP pixel format the picture is saved in: 1, 4, 8, 16, 24 or 32
    // bits per pixel, with a colour table for 8 bits and fewer.
    int bitsPerPixel() const { return m_bitsPerPixel; }
    const std::vector<Color>& colorTable() const { return m_colorTable; }
    void setPixelFormat(int bitsPerPixel, std::vector<Color> colorTable = {});

    // Reads a complete BMP file (uncompressed 1, 4, 8, 16, 24 or 32 bits;
    // bit fields for 16 and 32). Every size and offset is checked against the
    // bytes; anything else throws ImageError.
    static Image loadBmp(std::string_view bytes);
    static Image loadBmpFile(const std::filesystem::path& file);
    // A complete BMP file in the picture's pixel format, bottom-up. Colours
    // missing from a colour table take the nearest entry.
    std::string saveBmp() const;
    void saveBmpFile(const std::filesystem::path& file) const;

    // Same size and pixels (the stored format is not compared).
    bool samePixels(const Image& other) const;

private:
    void checkPoint(int x, int y) const;

    int m_width = 0;
    int m_height = 0;
    std::size_t m_stride = 0;
    std::vector<std::uint8_t> m_pixels;
    int m_bitsPerPixel = 24;
    std::vector<Color> m_colorTable;
    std::uint32_t m_bitFields[3] = {0, 0, 0}; // red, green, blue masks; 0: none
    std::int32_t m_pixelsPerMeterX = 0;
    std::int32_t m_pixelsPerMeterY = 0;
};

} // namespace platform::ui
