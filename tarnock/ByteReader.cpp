/*
 * Decodes numbers from a byte view by way of one little-endian routine, which takes its bytes
 * through ReadBytes and so through the bounds check in PeekBytes. A read that fails throws before
 * the position moves.
 */
#include "tarnock/ByteReader.h"

#include <bit>

std::uint64_t ByteReader::ReadLittleEndian(int width)
{
    std::string_view bytes = ReadBytes(static_cast<std::size_t>(width));
    std::uint64_t value = 0;
    // Starts at the last, most significant byte: 34 12 gives 0x12, then 0x1234.
    for (int i = width - 1; i >= 0; --i)
        value = (value << 8) | static_cast<unsigned char>(bytes[static_cast<std::size_t>(i)]);
    return value;
}

std::uint8_t ByteReader::ReadU8() { return static_cast<std::uint8_t>(ReadLittleEndian(1)); }
std::int16_t ByteReader::ReadI16() { return static_cast<std::int16_t>(ReadLittleEndian(2)); }
std::uint16_t ByteReader::ReadU16() { return static_cast<std::uint16_t>(ReadLittleEndian(2)); }
std::int32_t ByteReader::ReadI32() { return static_cast<std::int32_t>(ReadLittleEndian(4)); }
std::uint32_t ByteReader::ReadU32() { return static_cast<std::uint32_t>(ReadLittleEndian(4)); }
std::int64_t ByteReader::ReadI64() { return static_cast<std::int64_t>(ReadLittleEndian(8)); }
float ByteReader::ReadF32() { return std::bit_cast<float>(static_cast<std::uint32_t>(ReadLittleEndian(4))); }
double ByteReader::ReadF64() { return std::bit_cast<double>(ReadLittleEndian(8)); }

std::string_view ByteReader::PeekBytes(std::size_t count) const
{
    // Comparing with what remains, not adding count to the position, keeps a huge count from
    // overflowing.
    if (count > Remaining())
        throw EndOfDataError();
    return m_bytes.substr(m_position, count);
}

std::string_view ByteReader::ReadBytes(std::size_t count)
{
    std::string_view bytes = PeekBytes(count);
    m_position += count;
    return bytes;
}

void ByteReader::Seek(std::size_t position)
{
    // The position just past the last byte is allowed; nothing remains to be read there.
    if (position > m_bytes.size())
        throw EndOfDataError();
    m_position = position;
}
