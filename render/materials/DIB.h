#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

// Windows bitmap files for captured frames and video frames. An image in
// memory is a packed device-independent bitmap: the 40-byte information
// header (little-endian), a colour table of 4-byte entries (blue, green,
// red, reserved) for 8 bits per pixel and fewer, then the pixel rows, bottom
// row first, each padded to a multiple of 4 bytes. keepOrder true keeps each
// pixel's bytes as stored (blue, green, red); false exchanges the first and
// third byte on the way (red, green, blue in memory). Every failure throws
// DIBException.
class DIB {
public:
    static constexpr std::uint16_t kSignature = 0x4D42; // "BM"
    static constexpr std::uint32_t kFileHeaderSize = 14;
    static constexpr std::uint32_t kInfoHeaderSize = 40;
    static constexpr std::uint32_t kPixelOffset = kFileHeaderSize + kInfoHeaderSize;
    static constexpr std::uint32_t kColourEntrySize = 4;
    static constexpr int kRowAlignment = 4;
    static constexpr int kFrameBitCount = 24;

    // The information header's fields, in file order.
    struct InfoHeader {
        std::uint32_t size = kInfoHeaderSize;
        std::int32_t width = 0;
        std::int32_t height = 0;
        std::uint16_t planes = 1;
        std::uint16_t bitCount = 0;
        std::uint32_t compression = 0;
        std::uint32_t imageSize = 0;
        std::int32_t xPelsPerMeter = 0;
        std::int32_t yPelsPerMeter = 0;
        std::uint32_t colorsUsed = 0;
        std::uint32_t colorsImportant = 0;

        // The first 40 bytes of an image block.
        static InfoHeader read(const std::uint8_t* image);
        void write(std::uint8_t* image) const;
    };

    // Bytes of one padded row: 8, 24 or 32 bits per pixel; any other bit
    // count throws "Error - bits per pixel of <n> not supported".
    static std::int64_t rowSize(int bitCount, std::int64_t width);

    // Writes a 24-bit image block as a file, creating missing folders. The
    // file is replaced in one step, so a failure leaves any old file whole.
    // Blocks of other bit counts are refused.
    static void saveBMP(const std::uint8_t* image, const std::string& path, bool keepOrder);
    // Writes a frame read back from OpenGL: rows of red, green, blue pixels,
    // each padded to a multiple of 4 bytes, bottom row first. The bit count
    // and the two reserved words are the renderer's and are not used.
    static void writeFrameBMP(const std::string& path, int width, int height, int bitCount, int reserved1,
                              int reserved2, std::span<const std::uint8_t> pixels);
    // A new image block from the file; 8-bit images become 24-bit ones and
    // 24-bit and 32-bit pixels are put in the order keepOrder asks for;
    // other bit counts come back as stored. Free it with freeImage.
    static std::uint8_t* loadBMP(const std::string& path, bool keepOrder);
    // loadBMP's work on the file's bytes; path names the file in messages.
    static std::uint8_t* decodeBMP(std::string_view fileBytes, const std::string& path, bool keepOrder);
    // Frees a block from loadBMP; a null image is ignored.
    static void freeImage(std::uint8_t* image);
};
