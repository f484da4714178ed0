#pragma once

#include <string>
#include <string_view>

// Byte blocks as printable text: every three bytes become four characters of
// an alphabet of our own (six bits each, most significant first), a fill
// character stands for the missing characters of a last group of one or two
// bytes, and the character 127 closes the text. Texts written with another
// alphabet cannot be read back.
namespace ByteBlockText {

inline constexpr char kEndMark = 127;
inline constexpr char kFill = '*';
inline constexpr std::string_view kAlphabet = "0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ-_";

// The text form of the bytes, end mark included; no line breaks.
std::string encode(const std::string& bytes);

// Drops the last character (the end mark), then decodes the rest in groups
// of four characters; carriage returns and line feeds before a group are
// skipped, and a fill character in the third or fourth place of a group
// makes it yield one or two bytes. False, with bytes unspecified, for a text
// that is not of this form: empty, a character outside the alphabet, a fill
// character in the first two places, or a group cut short.
bool decode(const std::string& text, std::string& bytes);

} // namespace ByteBlockText
