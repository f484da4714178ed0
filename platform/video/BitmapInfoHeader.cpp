/*
 * Converts bitmap headers between their 40 stored bytes and the struct's fields, and works out row
 * and palette sizes. Reading and writing go through little-endian helpers at the same fixed
 * offsets, so an offset changed in one must be changed in the other. The helpers check no bounds:
 * read tests the length first, and write takes a span of exactly 40 bytes.
 */
#include "platform/video/BitmapInfoHeader.h"

#include <cstdlib>

namespace platform::video {
namespace {

std::uint32_t headerU32(std::span<const std::uint8_t> bytes, std::size_t at)
{
    // Each byte is widened before its shift; a byte of 0x80 or more moved up 24 bits as a plain
    // int would reach the sign bit.
    return static_cast<std::uint32_t>(bytes[at]) | static_cast<std::uint32_t>(bytes[at + 1]) << 8
        | static_cast<std::uint32_t>(bytes[at + 2]) << 16 | static_cast<std::uint32_t>(bytes[at + 3]) << 24;
}

std::uint16_t headerU16(std::span<const std::uint8_t> bytes, std::size_t at)
{
    return static_cast<std::uint16_t>(bytes[at] | bytes[at + 1] << 8);
}

void putHeaderU32(std::span<std::uint8_t> out, std::size_t at, std::uint32_t value)
{
    for (std::size_t i = 0; i < 4; ++i)
        out[at + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

void putHeaderU16(std::span<std::uint8_t> out, std::size_t at, std::uint16_t value)
{
    out[at] = static_cast<std::uint8_t>(value);
    out[at + 1] = static_cast<std::uint8_t>(value >> 8);
}

} // namespace

BitmapInfoHeader BitmapInfoHeader::trueColour(std::int32_t width, std::int32_t height)
{
    BitmapInfoHeader header;
    header.width = width;
    header.height = height;
    // The absolute height gives top-down pictures the same size: 3 x -2 pixels take two rows of 12
    // bytes, so 24.
    header.imageSize = static_cast<std::uint32_t>(rowBytes(width, kTrueColourBits) * static_cast<std::size_t>(std::abs(height)));
    return header;
}

std::optional<BitmapInfoHeader> BitmapInfoHeader::read(std::span<const std::uint8_t> bytes)
{
    if (bytes.size() < kSize || headerU32(bytes, 0) != kSize)
        return std::nullopt;
    BitmapInfoHeader header;
    header.width = static_cast<std::int32_t>(headerU32(bytes, 4));
    header.height = static_cast<std::int32_t>(headerU32(bytes, 8));
    header.planes = headerU16(bytes, 12);
    header.bitCount = headerU16(bytes, 14);
    header.compression = headerU32(bytes, 16);
    header.imageSize = headerU32(bytes, 20);
    header.xPixelsPerMetre = static_cast<std::int32_t>(headerU32(bytes, 24));
    header.yPixelsPerMetre = static_cast<std::int32_t>(headerU32(bytes, 28));
    header.coloursUsed = headerU32(bytes, 32);
    header.coloursImportant = headerU32(bytes, 36);
    return header;
}

void BitmapInfoHeader::write(std::span<std::uint8_t, kSize> out) const
{
    putHeaderU32(out, 0, static_cast<std::uint32_t>(kSize));
    putHeaderU32(out, 4, static_cast<std::uint32_t>(width));
    putHeaderU32(out, 8, static_cast<std::uint32_t>(height));
    putHeaderU16(out, 12, planes);
    putHeaderU16(out, 14, bitCount);
    putHeaderU32(out, 16, compression);
    putHeaderU32(out, 20, imageSize);
    putHeaderU32(out, 24, static_cast<std::uint32_t>(xPixelsPerMetre));
    putHeaderU32(out, 28, static_cast<std::uint32_t>(yPixelsPerMetre));
    putHeaderU32(out, 32, coloursUsed);
    putHeaderU32(out, 36, coloursImportant);
}

std::size_t BitmapInfoHeader::rowBytes(std::int64_t width, int bitCount)
{
    const std::int64_t bits = width * bitCount;
    // Rounds up to whole 32-bit units: 5 pixels of 24 bits are 120 bits, 151 / 32 gives 4 units,
    // so 16 bytes hold 15 of pixels.
    return static_cast<std::size_t>((bits + 31) / 32 * 4);
}

std::uint32_t BitmapInfoHeader::paletteColours() const
{
    if (bitCount > kPaletteBits)
        return coloursUsed;
    // Without a count the bit depth sets the table's length, so 4 bits give 16 colours.
    if (coloursUsed == 0)
        return 1u << bitCount;
    return coloursUsed;
}

} // namespace platform::video
