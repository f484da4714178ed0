/*
 * Appends values to a growing string in little-endian order, whatever the byte order of the
 * machine. Numbers wider than a byte become unsigned bit patterns and go through
 * storeLittleEndian, which patchI64 also uses to overwrite eight bytes in place.
 */
#include "platform/os/ByteWriter.h"

#include <bit>
#include <stdexcept>
#include <utility>

namespace platform::os {

namespace {

void storeLittleEndian(char* at, std::uint64_t value, std::size_t width)
{
    // Lowest byte first: 0x1234 at width 2 stores 34, then 12.
    for (std::size_t i = 0; i < width; ++i)
        at[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

} // namespace

void ByteWriter::writeLittleEndian(std::uint64_t value, std::size_t width)
{
    // Holds eight bytes, so width must not exceed 8.
    char bytes[sizeof value];
    storeLittleEndian(bytes, value, width);
    m_bytes.append(bytes, width);
}

void ByteWriter::writeU16(std::uint16_t value) { writeLittleEndian(value, 2); }
void ByteWriter::writeU32(std::uint32_t value) { writeLittleEndian(value, 4); }
void ByteWriter::writeI32(std::int32_t value) { writeLittleEndian(static_cast<std::uint32_t>(value), 4); }
void ByteWriter::writeI64(std::int64_t value) { writeLittleEndian(static_cast<std::uint64_t>(value), 8); }
void ByteWriter::writeF32(float value) { writeLittleEndian(std::bit_cast<std::uint32_t>(value), 4); }
void ByteWriter::writeF64(double value) { writeLittleEndian(std::bit_cast<std::uint64_t>(value), 8); }

void ByteWriter::writeBytes(std::span<const std::uint8_t> bytes)
{
    m_bytes.append(reinterpret_cast<const char*>(bytes.data()), bytes.size());
}

void ByteWriter::patchI64(std::size_t position, std::int64_t value)
{
    // The first test keeps the subtraction from wrapping. With 10 bytes written, position 2 is the
    // last one accepted.
    if (position > m_bytes.size() || m_bytes.size() - position < 8)
        throw std::out_of_range("ByteWriter::patchI64 outside the written bytes");
    storeLittleEndian(m_bytes.data() + position, static_cast<std::uint64_t>(value), 8);
}

std::string ByteWriter::take()
{
    std::string bytes = std::move(m_bytes);
    // A moved-from string has unspecified contents; clearing it makes the writer reliably empty
    // for reuse.
    m_bytes.clear();
    return bytes;
}

} // namespace platform::os
