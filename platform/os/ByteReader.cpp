/*
 * Turns a run of bytes into numbers by moving one position forward through a borrowed view. The
 * numeric reads share one little-endian loop, which takes its bytes through readBytes and so
 * through the bounds check in peekBytes.
 */
#include "platform/os/ByteReader.h"

#include "platform/os/EndOfBytes.h"

#include <bit>

namespace platform::os {

std::uint64_t ByteReader::readLittleEndian(std::size_t width)
{
    const std::string_view bytes = readBytes(width);
    std::uint64_t value = 0;
    // Starts at the last, most significant byte: 34 12 gives 0x12, then 0x1234. The unsigned cast
    // keeps bytes from 0x80 up from sign-extending over the higher bits.
    for (std::size_t i = width; i-- > 0;)
        value = (value << 8) | static_cast<unsigned char>(bytes[i]);
    return value;
}

std::uint8_t ByteReader::readU8() { return static_cast<std::uint8_t>(readLittleEndian(1)); }
std::uint16_t ByteReader::readU16() { return static_cast<std::uint16_t>(readLittleEndian(2)); }
std::uint32_t ByteReader::readU32() { return static_cast<std::uint32_t>(readLittleEndian(4)); }
std::int32_t ByteReader::readI32() { return static_cast<std::int32_t>(readLittleEndian(4)); }
std::int64_t ByteReader::readI64() { return static_cast<std::int64_t>(readLittleEndian(8)); }
float ByteReader::readF32() { return std::bit_cast<float>(static_cast<std::uint32_t>(readLittleEndian(4))); }
double ByteReader::readF64() { return std::bit_cast<double>(readLittleEndian(8)); }

std::string_view ByteReader::peekBytes(std::size_t count) const
{
    // Comparing with what remains avoids position + count, which could wrap for a huge count.
    if (count > remaining())
        throw EndOfBytes();
    return m_bytes.substr(m_position, count);
}

std::string_view ByteReader::readBytes(std::size_t count)
{
    // Throws before the position moves, so a failed read consumes nothing.
    const std::string_view bytes = peekBytes(count);
    m_position += count;
    return bytes;
}

void ByteReader::seek(std::size_t position)
{
    if (position > m_bytes.size())
        throw EndOfBytes();
    m_position = position;
}

} // namespace platform::os
