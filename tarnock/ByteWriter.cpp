/*
 * Appends numbers to a growing byte string, lowest byte first, whatever the byte order of the
 * machine. Signed and floating-point values are first turned into unsigned bit patterns, and
 * PatchI64 can later overwrite eight bytes in place.
 */
#include "tarnock/ByteWriter.h"

#include <bit>
#include <stdexcept>

void ByteWriter::WriteLittleEndian(std::uint64_t value, int width)
{
    for (int i = 0; i < width; ++i)
        m_bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

void ByteWriter::WriteU8(std::uint8_t value) { m_bytes.push_back(static_cast<char>(value)); }
// Goes through the unsigned type of the same width, so -2 is stored as FE FF.
void ByteWriter::WriteI16(std::int16_t value) { WriteLittleEndian(static_cast<std::uint16_t>(value), 2); }
void ByteWriter::WriteI32(std::int32_t value) { WriteLittleEndian(static_cast<std::uint32_t>(value), 4); }
void ByteWriter::WriteU32(std::uint32_t value) { WriteLittleEndian(value, 4); }
void ByteWriter::WriteI64(std::int64_t value) { WriteLittleEndian(static_cast<std::uint64_t>(value), 8); }
void ByteWriter::WriteF32(float value) { WriteLittleEndian(std::bit_cast<std::uint32_t>(value), 4); }
void ByteWriter::WriteF64(double value) { WriteLittleEndian(std::bit_cast<std::uint64_t>(value), 8); }
void ByteWriter::WriteBytes(std::string_view bytes) { m_bytes.append(bytes); }
void ByteWriter::WriteZeros(std::size_t count) { m_bytes.append(count, '\0'); }

void ByteWriter::PatchI64(std::size_t position, std::int64_t value)
{
    // The first test must come first, since the unsigned subtraction would wrap for a position
    // past the end. With 10 bytes written, position 2 fits and 3 throws.
    if (position > m_bytes.size() || m_bytes.size() - position < 8)
        throw std::out_of_range("ByteWriter::PatchI64 outside the written bytes");
    auto bits = static_cast<std::uint64_t>(value);
    for (int i = 0; i < 8; ++i)
        m_bytes[position + static_cast<std::size_t>(i)] = static_cast<char>((bits >> (8 * i)) & 0xFF);
}
