/*
 * Builds archived data in memory, gives strings the shortest length prefix that fits, and returns
 * the bytes as a copy.
 */
#include "pelmorra/ArchiveWriter.h"

std::vector<uint8_t> ArchiveWriter::bytes() const
{
    const std::span<const uint8_t> written = m_out.byteSpan();
    return {written.begin(), written.end()};
}

void ArchiveWriter::WriteString(std::string_view text)
{
    if (text.size() < 0xFF) {
        WriteU8(static_cast<uint8_t>(text.size()));
    } else if (text.size() < 0xFFFE) {
        // 65534 is excluded here because 0xFFFE marks 16-bit text.
        WriteU8(0xFF);
        WriteU16(static_cast<uint16_t>(text.size()));
    } else {
        WriteU8(0xFF);
        WriteU16(0xFFFF);
        WriteU32(static_cast<uint32_t>(text.size()));
    }
    m_out.writeBytes(text);
}
