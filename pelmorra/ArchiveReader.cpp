/*
 * Decodes integers and strings from a document in memory, each read moving the same position
 * forward. Reads pass through checked(), which turns running out of bytes into a DocumentError. A
 * string starts with readLength, which yields its length and whether its characters have 16 bits;
 * the length is compared with the bytes left before the text is read.
 */
#include "pelmorra/ArchiveReader.h"

#include "pelmorra/DocumentError.h"

#include "platform/os/EndOfBytes.h"

namespace {

constexpr const char* kEndsUnexpectedly = "the file ends unexpectedly";

// Puts six bits into each following byte: 0x20AC becomes E2 82 AC.
void appendUtf8(std::string& out, uint32_t c)
{
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Runs a read of the byte reader, reporting a short file in the document's
// words.
template <typename Read>
auto checked(Read read)
{
    try {
        return read();
    } catch (const platform::os::EndOfBytes&) {
        throw DocumentError(kEndsUnexpectedly);
    }
}

} // namespace

std::span<const uint8_t> ArchiveReader::ReadBytes(size_t count)
{
    const std::string_view part = checked([&] { return m_in.readBytes(count); });
    return {reinterpret_cast<const uint8_t*>(part.data()), part.size()};
}

uint8_t ArchiveReader::ReadU8()
{
    return checked([&] { return m_in.readU8(); });
}

uint16_t ArchiveReader::ReadU16()
{
    return checked([&] { return m_in.readU16(); });
}

uint32_t ArchiveReader::ReadU32()
{
    return checked([&] { return m_in.readU32(); });
}

// `wide` must start as false. The bytes FF FE FF 03 set it and return 3; the call repeats once at
// most, as a second marker throws.
uint64_t ArchiveReader::readLength(bool& wide)
{
    uint8_t shortLength = ReadU8();
    if (shortLength < 0xFF)
        return shortLength;
    uint16_t length = ReadU16();
    if (length == 0xFFFE) {
        if (wide) // a second wide marker: nothing writes that
            throw DocumentError("a text field has a malformed length");
        wide = true;
        return readLength(wide);
    }
    if (length == 0xFFFF)
        return ReadU32();
    return length;
}

std::string ArchiveReader::ReadString()
{
    bool wide = false;
    uint64_t length = readLength(wide);
    if (!wide) {
        if (length > remaining())
            throw DocumentError(kEndsUnexpectedly);
        auto b = ReadBytes(static_cast<size_t>(length));
        return std::string(b.begin(), b.end());
    }
    // The length counts 16-bit units. Halving the bytes left, instead of doubling the length,
    // cannot overflow.
    if (length > remaining() / 2)
        throw DocumentError(kEndsUnexpectedly);
    std::string text;
    for (uint64_t i = 0; i < length; ++i) {
        uint32_t c = ReadU16();
        if (c >= 0xD800 && c < 0xDC00 && i + 1 < length) {
            uint32_t low = ReadU16();
            ++i;
            if (low >= 0xDC00 && low < 0xE000) {
                // D83D and DE00 give 10000 + F400 + 200 = 1F600, all in hexadecimal.
                c = 0x10000 + ((c - 0xD800) << 10) + (low - 0xDC00);
            } else {
                // The high half stands alone; the unit already read takes its place and is still
                // decoded.
                appendUtf8(text, 0xFFFD);
                c = low;
            }
        }
        if (c >= 0xD800 && c < 0xE000)
            c = 0xFFFD; // an unpaired surrogate
        appendUtf8(text, c);
    }
    return text;
}
