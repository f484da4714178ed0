#pragma once

#include <iterator>
#include <string>
#include <string_view>
#include <vector>

// Small string jobs. Whitespace is blank, tab, CR and LF throughout. Number
// texts never depend on the locale.

bool isWhitespace(char c);

void trimWhitespace(std::string& text);
std::string trimmedCopy(const std::string& text);
void removeWhitespace(std::string& text);
void removeChar(std::string& text, char c);

// Drops empty and whitespace-only lines; every kept line ends in a line feed.
void removeBlankLines(std::string& text);

// Replaces occurrences of oldText from the start on; the search goes on after
// the inserted text, so inserted text is never replaced again. Returns the
// number of replacements (0 for an empty oldText).
int replaceAll(std::string& text, const std::string& oldText, const std::string& newText, bool firstOnly = false);

bool containsSubstring(const std::string& text, const std::string& part);

// ASCII case conversion in place; bytes of UTF-8 sequences stay as they are.
void toUpperCase(std::string& text);
void toLowerCase(std::string& text);
void capitalize(std::string& text);

// Appends every maximal run of non-delimiters to tokens (emptied first) and
// returns their number.
int tokenize(const std::string& text, const std::string& delimiters, std::vector<std::string>& tokens);

// As tokenize, but a token starting with '"' runs to the next '"' (quotes
// removed, delimiters inside kept); an unquoted token also ends at '"'; an
// unclosed quote takes the rest of the text; empty tokens are dropped.
int tokenizeQuoted(const std::string& text, const std::string& delimiters, std::vector<std::string>& tokens);

// head = the text from its first non-delimiter up to the first (last)
// delimiter after it; tail = the text from the first non-delimiter after
// that delimiter (empty when none). Without a delimiter, head is the text.
void splitAtFirstDelimiter(const std::string& text, const std::string& delimiters, std::string& head, std::string& tail);
void splitAtLastDelimiter(const std::string& text, const std::string& delimiters, std::string& head, std::string& tail);

// The two forms a double is written in: 18 decimals with the trailing
// zeros removed (one digit after the point kept), or plain six decimals as
// "%lf" writes them.
enum class DoubleTextForm { TrimmedEighteenDecimals, SixDecimals };

// Fixed notation in the form; empty when the text would be longer than 50
// characters. floatToString: six decimals, trimmed as above.
std::string doubleToString(double value, DoubleTextForm form = DoubleTextForm::TrimmedEighteenDecimals);
std::string floatToString(float value);

// Fixed notation with the given number of decimals (6 when negative).
std::string formatFloat(double value, int decimals);

// Eight lower-case hexadecimal digits; negative values as two's complement.
std::string intToHexString(int value);

// An address in lower-case hexadecimal at full pointer width, for messages
// only (never stored).
std::string pointerToHexString(const void* pointer);

// Decimal text ("%u").
std::string uintToString(unsigned value);

// A number as a person reads it in a message: "-5", "0.25", "inf", and
// "nan" whatever its sign bit.
std::string readableNumber(double value);

// The words of a closed list as a message names them: "a, b or c".
template <typename Words>
std::string alternativesText(const Words& words)
{
    std::string text;
    const std::size_t count = std::size(words);
    std::size_t index = 0;
    for (const auto& word : words) {
        text += index == 0 ? "" : index + 1 == count ? " or " : ", ";
        text += std::string_view(word);
        ++index;
    }
    return text;
}

// The value of one hexadecimal digit of either case, or -1 for any other
// character.
constexpr int hexDigitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}
