#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace platform::fbx::detail {

// The binary form of versions before 7.5: a magic header, the version word,
// node records with 32-bit offsets, and a footer.
inline constexpr std::string_view kFbxBinaryMagic{"Kaydara FBX Binary  \0\x1a\0", 23};
inline constexpr std::size_t kFbxBinaryHeaderSize = kFbxBinaryMagic.size() + 4;
// End offset, value count and value list length (32 bits each), name length.
inline constexpr std::size_t kFbxRecordHeaderSize = 13;
inline constexpr std::size_t kFbxMaxNameLength = 255;
// Element count, encoding and stored byte length of an array.
inline constexpr std::size_t kFbxArrayHeaderSize = 12;
inline constexpr std::size_t kFbxLengthPrefixSize = 4;
// Records nested deeper are refused by reader and writer alike, so a
// malformed file cannot exhaust the stack.
inline constexpr int kFbxMaxDepth = 256;

// The footer made for a new file: an id, four zero bytes, zeros up to the
// next 16-byte boundary (16 when already there), the version word, 120
// zero bytes and a closing magic.
inline constexpr std::string_view kFbxFooterId{
    "\xfa\xbc\xab\x09\xd0\xc8\xd4\x66\xb1\x76\xfb\x83\x1c\xf7\x26\x7e", 16};
inline constexpr std::size_t kFbxFooterZeros = 4;
inline constexpr std::size_t kFbxFooterAlignment = 16;
inline constexpr std::size_t kFbxFooterReserved = 120;
inline constexpr std::string_view kFbxFooterMagic{
    "\xf8\x5a\x8c\x6a\xde\xf5\xd9\x7e\xec\xe9\x0c\xe3\x75\x8f\x29\x0b", 16};

// Bytes of one element of an array, or of a fixed-size scalar.
std::size_t fbxElementSize(char typeCode);

} // namespace platform::fbx::detail
