#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace platform::os {

// Reads little-endian values from bytes held elsewhere, in order. Every read
// is checked against the end and throws EndOfBytes instead of reading past
// it, so damaged input never reads outside the buffer.
class ByteReader {
public:
    explicit ByteReader(std::string_view bytes) : m_bytes(bytes) {}
    explicit ByteReader(std::span<const std::uint8_t> bytes)
        : m_bytes(reinterpret_cast<const char*>(bytes.data()), bytes.size())
    {
    }

    std::uint8_t readU8();
    std::uint16_t readU16();
    std::uint32_t readU32();
    std::int32_t readI32();
    std::int64_t readI64();
    float readF32();
    double readF64();

    // The next `count` bytes, without copying; they stay valid as long as
    // the bytes the reader was made on.
    std::string_view readBytes(std::size_t count);
    // The same without moving on.
    std::string_view peekBytes(std::size_t count) const;

    std::size_t position() const { return m_position; }
    std::size_t size() const { return m_bytes.size(); }
    std::size_t remaining() const { return m_bytes.size() - m_position; }
    // Moves to `position`, which may be the end but not past it.
    void seek(std::size_t position);

private:
    std::uint64_t readLittleEndian(std::size_t width);

    std::string_view m_bytes;
    std::size_t m_position = 0;
};

} // namespace platform::os
