#pragma once

#include "platform/os/ByteWriter.h"

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

// Builds a document file in memory: little-endian integers and archived
// strings, always written in their one-byte-length form when they fit.
class ArchiveWriter {
public:
    void WriteU8(uint8_t value) { m_out.writeU8(value); }
    void WriteU16(uint16_t value) { m_out.writeU16(value); }
    void WriteU32(uint32_t value) { m_out.writeU32(value); }
    void WriteBytes(std::span<const uint8_t> bytes) { m_out.writeBytes(bytes); }
    void WriteString(std::string_view text);

    // A copy of the bytes written so far.
    std::vector<uint8_t> bytes() const;

private:
    platform::os::ByteWriter m_out;
};
