#pragma once

#include <cstdint>
#include <string>
#include <string_view>

// Builds a little-endian byte image in memory; files are written from it in
// one piece once it is complete.
class ByteWriter {
public:
    void WriteU8(std::uint8_t value);
    void WriteI16(std::int16_t value);
    void WriteI32(std::int32_t value);
    void WriteU32(std::uint32_t value);
    void WriteI64(std::int64_t value);
    void WriteF32(float value);
    void WriteF64(double value);
    void WriteBytes(std::string_view bytes);
    void WriteZeros(std::size_t count);

    // Overwrites bytes already written, for values known only later.
    void PatchI64(std::size_t position, std::int64_t value);

    std::size_t Position() const { return m_bytes.size(); }
    const std::string& Bytes() const { return m_bytes; }
    std::string Take() { return std::move(m_bytes); }

private:
    void WriteLittleEndian(std::uint64_t value, int width);

    std::string m_bytes;
};
