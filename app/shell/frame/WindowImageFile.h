#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace platform::ui {
class Image;
}

// A window's image as a packed device-independent bitmap and as a BMP file.
class WindowImageFile {
public:
    static constexpr int kBitCount = 24;
    static constexpr std::uint32_t kUncompressed = 0;
    // Bit-field images are not made.
    static constexpr std::uint32_t kBitFields = 3;
    static constexpr int kMaxColourTableBits = 8;

    // The image as a block: the 40-byte information header (the image's
    // size, one plane, 24 bits per pixel, the compression), the colour
    // table (none at 24 bits) and the rows bottom first, blue, green, red.
    // Empty for bit-field compression or an empty image.
    static std::vector<std::uint8_t> createDIB(const platform::ui::Image& image, std::uint32_t compression);
    // The pixels' size when the header gives none: whole 32-bit words a
    // row, times the height, and half as much again when compressed.
    static std::uint32_t imageSize(int width, int height, int bitCount, std::uint32_t compression);
    // Writes the image as an uncompressed BMP file; DIBException when the
    // file cannot be written, std::invalid_argument for an empty image.
    static void save(const platform::ui::Image& image, const std::string& path);
};
