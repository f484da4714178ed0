#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>

namespace platform::video {

// The 40-byte bitmap information header that leads packed device-independent
// bitmaps: little-endian, rows bottom-up for a positive height and top-down
// for a negative one, each row padded to a multiple of four bytes.
struct BitmapInfoHeader {
    static constexpr std::size_t kSize = 40;
    static constexpr std::uint16_t kPlanes = 1;
    static constexpr std::uint32_t kUncompressed = 0; // BI_RGB
    static constexpr std::uint16_t kTrueColourBits = 24;
    static constexpr std::uint16_t kPaletteBits = 8;
    static constexpr std::uint32_t kMaxPaletteColours = 256;
    static constexpr std::size_t kPaletteEntrySize = 4; // blue, green, red, reserved

    std::int32_t width = 0;
    std::int32_t height = 0;
    std::uint16_t planes = kPlanes;
    std::uint16_t bitCount = kTrueColourBits;
    std::uint32_t compression = kUncompressed;
    std::uint32_t imageSize = 0;
    std::int32_t xPixelsPerMetre = 0;
    std::int32_t yPixelsPerMetre = 0;
    std::uint32_t coloursUsed = 0;
    std::uint32_t coloursImportant = 0;

    // A 24-bit bottom-up header for width x height with its image size filled.
    static BitmapInfoHeader trueColour(std::int32_t width, std::int32_t height);
    // Reads the header at the start of bytes; nothing when fewer than 40 bytes
    // are there or the header's own size field is not 40.
    static std::optional<BitmapInfoHeader> read(std::span<const std::uint8_t> bytes);
    void write(std::span<std::uint8_t, kSize> out) const;

    // Bytes of one padded row for a width and bit count.
    static std::size_t rowBytes(std::int64_t width, int bitCount);
    std::size_t rowBytes() const { return rowBytes(width, bitCount); }
    // Colours of the table that follows the header (an 8-bit header without a
    // count has the full 256).
    std::uint32_t paletteColours() const;
};

} // namespace platform::video
