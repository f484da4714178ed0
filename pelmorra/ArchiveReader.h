#pragma once

#include "platform/os/ByteReader.h"

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

// Reads a document file held in memory: little-endian integers and the
// archived strings of the file format. Every read checks that its bytes are
// there and throws DocumentError when the file ends first.
class ArchiveReader {
public:
    explicit ArchiveReader(std::span<const uint8_t> bytes) : m_in(bytes) {}

    uint8_t ReadU8();
    uint16_t ReadU16();
    uint32_t ReadU32();

    // The next `count` bytes, without copying.
    std::span<const uint8_t> ReadBytes(size_t count);

    // An archived string: a length byte up to 254; else 255 and a u16 length,
    // where 0xFFFF introduces a u32 length and 0xFFFE marks a string of 16-bit
    // characters whose length follows in the same form. 16-bit characters
    // come back as UTF-8.
    std::string ReadString();

    size_t remaining() const { return m_in.remaining(); }

private:
    uint64_t readLength(bool& wide);

    platform::os::ByteReader m_in;
};
