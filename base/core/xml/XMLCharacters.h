#pragma once

#include <string>
#include <string_view>

// Character classes shared by the XML parser and the writer, so that the
// writer refuses exactly what the parser would not read back.
namespace AdvXMLParser {

// Tab, LF, CR, 32..127 and every byte of 128 and above (UTF-8 text).
constexpr bool isAllowedCharByte(unsigned char c)
{
    return c == '\t' || c == '\n' || c == '\r' || c >= 32;
}

// First byte of a name: a letter, '_' or ':', or a byte of a UTF-8 sequence.
constexpr bool isNameStartByte(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || c == ':' || c >= 128;
}

// Following bytes of a name: also digits, '.' and '-'.
constexpr bool isNameByte(unsigned char c)
{
    return isNameStartByte(c) || (c >= '0' && c <= '9') || c == '.' || c == '-';
}

inline bool isXMLName(std::string_view name)
{
    if (name.empty() || !isNameStartByte(static_cast<unsigned char>(name[0])))
        return false;
    for (char c : name.substr(1))
        if (!isNameByte(static_cast<unsigned char>(c)))
            return false;
    return true;
}

// True for a code point that a character reference may stand for.
inline bool isAllowedCodePoint(unsigned long cp)
{
    return cp == '\t' || cp == '\n' || cp == '\r' || (cp >= 0x20 && cp <= 0xD7FF)
        || (cp >= 0xE000 && cp <= 0xFFFD) || (cp >= 0x10000 && cp <= 0x10FFFF);
}

// The UTF-8 bytes of a code point (which must be allowed).
std::string encodeUTF8(unsigned long cp);

} // namespace AdvXMLParser
