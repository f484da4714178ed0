#pragma once

#include <cstdarg>
#include <cstdint>
#include <vector>

// A growable, zero-terminated byte string with printf-style formatting and an
// in-place tokenizer. The text is always a plain C string (c_str()).
class CharBuffer {
public:
    // A capacity of 0 allocates nothing until the first text arrives.
    explicit CharBuffer(std::uint32_t capacity = 128);
    explicit CharBuffer(const char* text);
    ~CharBuffer();

    CharBuffer(const CharBuffer&) = delete;
    CharBuffer& operator=(const CharBuffer&) = delete;

    const char* c_str() const { return m_data ? m_data : ""; }
    char* getData() { return m_data; }
    std::int32_t getLength() const { return m_length; }
    std::uint32_t getCapacity() const { return m_capacity; }

    // Makes the capacity larger than minimum (doubling from the current one,
    // or from 128 when there is no storage yet), keeping the text.
    void grow(std::uint32_t minimum);

    char* format(const char* format, ...) __attribute__((format(printf, 2, 3)));
    char* appendFormat(const char* format, ...) __attribute__((format(printf, 2, 3)));
    char* appendFormatList(const char* format, va_list arguments);
    char* append(const char* text);
    char* appendChar(char c);
    CharBuffer& assign(const char* text);

    // Appends c until the text is width bytes long.
    char* padTo(std::int32_t width, char c);

    // Replaces every tab and comma by blanks up to the next multiple of width
    // columns; line ends start column 0 again. A width below 1 changes nothing.
    char* expandTabs(std::int32_t width);

    // Ends the text at end + 1 (saving the byte found there when asked) and
    // returns the text from start on. Needs 0 <= start <= end + 1 <= length.
    char* cutToken(std::int32_t start, std::int32_t end, char* saved);

    // Searches from start (0 when negative) to the length, not to the first
    // terminator; -1 when nothing is found.
    std::int32_t findFirstOf(const char* separators, std::int32_t start) const;
    std::int32_t findFirstNotOf(const char* separators, std::int32_t start) const;

    // The last index of the token at position; moves position to the start of
    // the next token, or to -1 after the last one.
    std::int32_t nextTokenEnd(std::int32_t& position, const char* separators) const;

    // Splits the text in place at runs of separators; out receives pointers
    // into the buffer, one per token. A text without tokens gives none.
    std::int32_t tokenize(const char* separators, std::vector<char*>& out);

private:
    char* m_data = nullptr;
    std::int32_t m_length = 0;
    std::uint32_t m_capacity = 0;
};
