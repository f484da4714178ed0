/*
 * Edits, splits and searches byte strings and turns numbers into text. The editing functions
 * change the caller's string in place, and the splitters write into strings or vectors the caller
 * passes. The fixed-notation number writers all go through fixedText, which formats with
 * std::to_chars and so ignores the locale. The 50-character limit is applied after that step, and
 * formatFloat leaves it out. The functions share no state, so calls need no order.
 */
#include "base/core/util/StringUtils.h"

#include <charconv>
#include <cinttypes>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <locale>
#include <sstream>

bool isWhitespace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

void trimWhitespace(std::string& text)
{
    size_t end = text.size();
    // The end is trimmed first and then bounds the scan from the front. A text of blanks alone
    // gives end 0, the second loop never runs and the result is empty.
    while (end > 0 && isWhitespace(text[end - 1]))
        --end;
    size_t start = 0;
    while (start < end && isWhitespace(text[start]))
        ++start;
    text = text.substr(start, end - start);
}

std::string trimmedCopy(const std::string& text)
{
    std::string copy = text;
    trimWhitespace(copy);
    return copy;
}

void removeWhitespace(std::string& text)
{
    std::erase_if(text, isWhitespace);
}

void removeChar(std::string& text, char c)
{
    std::erase(text, c);
}

void removeBlankLines(std::string& text)
{
    std::string result;
    size_t start = 0;
    // The test is <= so that text after the last line feed is still looked at. When the text ends
    // in a line feed, this last piece is empty and is dropped like any blank line.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = text.substr(start, end - start);
        // Only the test uses the trimmed copy; a kept line keeps its indentation and a CR before
        // the line feed.
        if (!trimmedCopy(line).empty()) {
            result += line;
            result += '\n';
        }
        start = end + 1;
    }
    text = result;
}

int replaceAll(std::string& text, const std::string& oldText, const std::string& newText, bool firstOnly)
{
    // An empty pattern would match everywhere forever.
    if (oldText.empty())
        return 0;
    int count = 0;
    size_t at = 0;
    while ((at = text.find(oldText, at)) != std::string::npos) {
        text.replace(at, oldText.size(), newText);
        // Stepping over the inserted text keeps the loop finite when newText contains oldText: "a"
        // to "aa" in "aa" gives "aaaa" with a count of 2.
        at += newText.size();
        ++count;
        if (firstOnly)
            break;
    }
    return count;
}

bool containsSubstring(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

namespace {

char upper(char c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

char lower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

} // namespace

void toUpperCase(std::string& text)
{
    for (char& c : text)
        c = upper(c);
}

void toLowerCase(std::string& text)
{
    for (char& c : text)
        c = lower(c);
}

void capitalize(std::string& text)
{
    if (!text.empty())
        text[0] = upper(text[0]);
}

int tokenize(const std::string& text, const std::string& delimiters, std::vector<std::string>& tokens)
{
    tokens.clear();
    // Starting at a non-delimiter and jumping over whole delimiter runs means no empty token
    // arises: "a,,b" split at "," gives "a" and "b".
    size_t start = text.find_first_not_of(delimiters);
    while (start != std::string::npos) {
        size_t end = text.find_first_of(delimiters, start);
        tokens.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        start = end == std::string::npos ? end : text.find_first_not_of(delimiters, end);
    }
    return static_cast<int>(tokens.size());
}

int tokenizeQuoted(const std::string& text, const std::string& delimiters, std::vector<std::string>& tokens)
{
    tokens.clear();
    size_t i = 0;
    while (i < text.size()) {
        // Delimiters are tested before quotes, so a '"' listed among the delimiters is skipped and
        // opens no quoted token.
        if (delimiters.find(text[i]) != std::string::npos) {
            ++i;
            continue;
        }
        std::string token;
        if (text[i] == '"') {
            const size_t close = text.find('"', i + 1);
            const size_t end = close == std::string::npos ? text.size() : close;
            token = text.substr(i + 1, end - i - 1);
            // Going on right behind the closing quote lets tokens touch: ab"c d"e gives ab, c d
            // and e.
            i = close == std::string::npos ? text.size() : close + 1;
        } else {
            size_t end = i;
            while (end < text.size() && text[end] != '"' && delimiters.find(text[end]) == std::string::npos)
                ++end;
            token = text.substr(i, end - i);
            i = end;
        }
        if (!token.empty())
            tokens.push_back(token);
    }
    return static_cast<int>(tokens.size());
}

namespace {

// Does the work of both split functions; last picks which delimiter cuts. head and tail must be
// other strings than text, because they are written while text is still being read.
void splitAt(const std::string& text, const std::string& delimiters, std::string& head, std::string& tail, bool last)
{
    tail.clear();
    const size_t start = text.find_first_not_of(delimiters);
    if (start == std::string::npos) {
        head.clear();
        return;
    }
    size_t at = last ? text.find_last_of(delimiters) : text.find_first_of(delimiters, start);
    // With last set, the delimiter found can lie before the first non-delimiter, as in "/abc" (at
    // 0, start 1). That counts as no delimiter, so head is "abc".
    if (at == std::string::npos || at < start) {
        head = text.substr(start);
        return;
    }
    // Only the chosen delimiter ends head. Cutting "a//b" at the last "/" gives head "a/" and tail
    // "b", at the first one "a" and "b".
    head = text.substr(start, at - start);
    const size_t next = text.find_first_not_of(delimiters, at);
    if (next != std::string::npos)
        tail = text.substr(next);
}

// The longest number text the formatting buffer holds.
constexpr size_t kNumberTextLimit = 50;

// decimals must not be negative, since it sizes the buffer; formatFloat replaces negative values
// before calling.
std::string fixedText(double value, int decimals)
{
    // Room for the largest double's 309 integer digits, sign, point and decimals.
    std::string text(static_cast<size_t>(decimals) + 320, '\0');
    const auto result = std::to_chars(text.data(), text.data() + text.size(), value, std::chars_format::fixed, decimals);
    if (result.ec != std::errc())
        return {};
    text.resize(static_cast<size_t>(result.ptr - text.data()));
    return text;
}

std::string withoutTrailingZeros(std::string text)
{
    // The length is tested before any zero is cut. A value with 32 integer digits and 18 decimals
    // has 51 characters and gives an empty text, even if all its decimals are zero.
    if (text.size() > kNumberTextLimit)
        return {};
    const size_t point = text.find('.');
    if (point == std::string::npos)
        return text;
    // In "2.500000" the last non-zero is the 5, which leaves "2.5". In "3.000000" it is the point
    // itself, so one zero is kept: "3.0".
    size_t keep = text.find_last_not_of('0');
    if (keep == point)
        keep = point + 1; // one digit after the point stays
    text.erase(keep + 1);
    return text;
}

} // namespace

void splitAtFirstDelimiter(const std::string& text, const std::string& delimiters, std::string& head, std::string& tail)
{
    splitAt(text, delimiters, head, tail, false);
}

void splitAtLastDelimiter(const std::string& text, const std::string& delimiters, std::string& head, std::string& tail)
{
    splitAt(text, delimiters, head, tail, true);
}

std::string doubleToString(double value, DoubleTextForm form)
{
    if (form == DoubleTextForm::SixDecimals) {
        std::string text = fixedText(value, 6);
        return text.size() > kNumberTextLimit ? std::string() : text;
    }
    // Eighteen decimals show the binary value behind a short decimal: 0.1 becomes
    // "0.100000000000000006".
    return withoutTrailingZeros(fixedText(value, 18));
}

std::string floatToString(float value)
{
    // Six decimals hide the float's rounding error, so 0.1f becomes "0.1".
    return withoutTrailingZeros(fixedText(static_cast<double>(value), 6));
}

std::string formatFloat(double value, int decimals)
{
    return fixedText(value, decimals < 0 ? 6 : decimals);
}

std::string pointerToHexString(const void* pointer)
{
    // Two digits for each byte: 16 on a platform with 8-byte pointers, which fits the 32-byte
    // buffer with its terminator.
    constexpr int kDigits = static_cast<int>(sizeof(std::uintptr_t) * 2);
    char text[32];
    std::snprintf(text, sizeof text, "%0*" PRIxPTR, kDigits, reinterpret_cast<std::uintptr_t>(pointer));
    return text;
}

std::string uintToString(unsigned value)
{
    char text[16];
    std::snprintf(text, sizeof text, "%u", value);
    return text;
}

std::string readableNumber(double value)
{
    // Handled before the stream, which may write a sign in front of a NaN.
    if (std::isnan(value))
        return "nan";
    std::ostringstream text;
    text.imbue(std::locale::classic());
    // The stream's default precision is six significant digits, so 1234567 reads "1.23457e+06".
    text << value;
    return text.str();
}

std::string intToHexString(int value)
{
    char text[16];
    std::snprintf(text, sizeof text, "%08x", static_cast<unsigned>(static_cast<std::uint32_t>(value)));
    return text;
}
