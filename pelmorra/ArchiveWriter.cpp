#include "pelmorra/ArchiveWriter.h"

void ArchiveWriter::WriteU16(uint16_t value)
{
    m_bytes.push_back(static_cast<uint8_t>(value));
    m_bytes.push_back(static_cast<uint8_t>(value >> 8));
}

void ArchiveWriter::WriteU32(uint32_t value)
{
    WriteU16(static_cast<uint16_t>(value));
    WriteU16(static_cast<uint16_t>(value >> 16));
}

void ArchiveWriter::WriteBytes(std::span<const uint8_t> bytes)
{
    m_bytes.insert(m_bytes.end(), bytes.begin(), bytes.end());
}

void ArchiveWriter::WriteString(std::string_view text)
{
    if (text.size() < 0xFF) {
        WriteU8(static_cast<uint8_t>(text.size()));
    } else if (text.size() < 0xFFFE) {
        WriteU8(0xFF);
        WriteU16(static_cast<uint16_t>(text.size()));
    } else {
        WriteU8(0xFF);
        WriteU16(0xFFFF);
        WriteU32(static_cast<uint32_t>(text.size()));
    }
    m_bytes.insert(m_bytes.end(), text.begin(), text.end());
}
