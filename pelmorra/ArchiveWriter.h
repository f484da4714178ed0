#pragma once

#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

// Builds a document file in memory: little-endian integers and archived
// strings, always written in their one-byte-length form when they fit.
class ArchiveWriter {
public:
    void WriteU8(uint8_t value) { m_bytes.push_back(value); }
    void WriteU16(uint16_t value);
    void WriteU32(uint32_t value);
    void WriteBytes(std::span<const uint8_t> bytes);
    void WriteString(std::string_view text);

    const std::vector<uint8_t>& bytes() const { return m_bytes; }

private:
    std::vector<uint8_t> m_bytes;
};
