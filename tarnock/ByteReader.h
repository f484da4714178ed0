#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

// Thrown when a read would pass the end of the bytes.
class EndOfDataError : public std::runtime_error {
public:
    EndOfDataError() : std::runtime_error("unexpected end of data") {}
};

// Reads little-endian values from bytes in memory; every read is checked
// against the end, so damaged input never reads outside the buffer.
class ByteReader {
public:
    explicit ByteReader(std::string_view bytes) : m_bytes(bytes) {}

    std::uint8_t ReadU8();
    std::int16_t ReadI16();
    std::uint16_t ReadU16();
    std::int32_t ReadI32();
    std::uint32_t ReadU32();
    std::int64_t ReadI64();
    float ReadF32();
    double ReadF64();
    std::string_view ReadBytes(std::size_t count);
    std::string_view PeekBytes(std::size_t count) const;

    std::size_t Position() const { return m_position; }
    std::size_t Size() const { return m_bytes.size(); }
    std::size_t Remaining() const { return m_bytes.size() - m_position; }
    void Seek(std::size_t position);

private:
    std::uint64_t ReadLittleEndian(int width);

    std::string_view m_bytes;
    std::size_t m_position = 0;
};
