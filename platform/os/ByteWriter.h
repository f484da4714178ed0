#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace platform::os {

// Builds little-endian bytes in memory; a file is written from them only
// once they are complete.
class ByteWriter {
public:
    void writeU8(std::uint8_t value) { m_bytes.push_back(static_cast<char>(value)); }
    void writeU16(std::uint16_t value);
    void writeU32(std::uint32_t value);
    void writeI32(std::int32_t value);
    void writeI64(std::int64_t value);
    void writeF32(float value);
    void writeF64(double value);
    void writeBytes(std::string_view bytes) { m_bytes.append(bytes); }
    void writeBytes(std::span<const std::uint8_t> bytes);
    void writeZeros(std::size_t count) { m_bytes.append(count, '\0'); }

    // Overwrites bytes already written, for a value known only later.
    // Throws std::out_of_range when they were not all written yet.
    void patchI64(std::size_t position, std::int64_t value);

    // Room for that many bytes in all, so that a large output is not moved
    // each time it outgrows its room.
    void reserve(std::size_t bytes) { m_bytes.reserve(bytes); }
    std::size_t size() const { return m_bytes.size(); }
    std::size_t capacity() const { return m_bytes.capacity(); }
    const std::string& bytes() const { return m_bytes; }
    // The same bytes for callers that hold bytes as unsigned values.
    std::span<const std::uint8_t> byteSpan() const
    {
        return {reinterpret_cast<const std::uint8_t*>(m_bytes.data()), m_bytes.size()};
    }
    // Hands the bytes over and leaves the writer empty.
    std::string take();

private:
    void writeLittleEndian(std::uint64_t value, std::size_t width);

    std::string m_bytes;
};

} // namespace platform::os
