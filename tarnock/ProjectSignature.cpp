/*
 * Tells the two project formats apart by their leading bytes, without decompressing anything. A
 * match shows only that the start fits, not that the rest can be read.
 */
#include "tarnock/ProjectSignature.h"

#include "platform/os/ByteReader.h"

namespace {

constexpr unsigned char kZlibDeflate = 8; // compression method in the low nibble
constexpr unsigned char kZlibLargestWindow = 7; // window bits 15 in the high nibble
constexpr unsigned kZlibCheckModulus = 31;

} // namespace

bool LooksLikeCompressedProject(std::string_view bytes)
{
    if (bytes.size() < 2)
        return false;
    const auto cmf = static_cast<unsigned char>(bytes[0]);
    const auto flg = static_cast<unsigned char>(bytes[1]);
    // The two bytes, read as one big-endian number, must divide by 31: 0x78 0xDA is 30938, which
    // is 31 × 998.
    return (cmf & 0x0F) == kZlibDeflate && (cmf >> 4) <= kZlibLargestWindow && (cmf * 256u + flg) % kZlibCheckModulus == 0;
}

bool LooksLikeLiteProject(std::string_view bytes)
{
    // One flag byte and two int32 sides.
    constexpr std::size_t kHeaderSize = 9;
    if (bytes.size() < kHeaderSize)
        return false;
    platform::os::ByteReader in(bytes);
    const unsigned flag = in.readU8();
    const std::int32_t width = in.readI32();
    const std::int32_t height = in.readI32();
    return flag <= 1 && width > 0 && height > 0 && width <= kLiteProjectMaxSide && height <= kLiteProjectMaxSide;
}
