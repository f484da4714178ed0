/*
 * Keeps a text in one heap array that doubles as needed, with its length held apart from the
 * terminator. Formatting, appending and padding add at m_length and call grow first when the text
 * and its terminator would not fit, so m_length stays below m_capacity once there is storage. The
 * searches and the tokenizer work on the same array by index, and tokenize writes zeros over
 * separators without changing m_length. Growing moves the array, so pointers handed out earlier,
 * tokens included, hold only until the next call that grows.
 */
#include "base/core/util/CharBuffer.h"

#include "base/core/errors/QXException.h"

#include <cstdio>
#include <cstring>
#include <limits>
#include <stdexcept>

namespace {

// The length field is signed 32-bit; larger texts cannot be held.
constexpr std::uint32_t kMaximumCapacity = std::uint32_t(1) << 31;

// A zero byte matches no separator, because the loop ends at the terminator of the set. Zeros left
// by earlier cuts therefore count as ordinary text in the searches.
bool isOneOf(char c, const char* separators)
{
    for (const char* s = separators; *s; ++s)
        if (*s == c)
            return true;
    return false;
}

} // namespace

CharBuffer::CharBuffer(std::uint32_t capacity)
{
    if (capacity == 0)
        return;
    // The parentheses zero the array, so a buffer with storage but no text already reads as an
    // empty string.
    m_data = new char[capacity]();
    m_capacity = capacity;
}

// The capacity counts the terminator, so the append within assign fits without growing. text must
// not be null.
CharBuffer::CharBuffer(const char* text)
    : CharBuffer(static_cast<std::uint32_t>(std::strlen(text) + 1))
{
    assign(text);
}

CharBuffer::~CharBuffer()
{
    delete[] m_data;
}

void CharBuffer::grow(std::uint32_t minimum)
{
    // With minimum below 2^31 - 1, a capacity that still needs doubling is below 2^31 too, so the
    // doubling in the loop cannot wrap around 32 bits.
    if (minimum >= kMaximumCapacity - 1)
        throw std::length_error("CharBuffer: a text of " + std::to_string(minimum) + " bytes is too long");
    std::uint32_t capacity = m_capacity == 0 ? 128 : m_capacity;
    // Equal is not enough, as callers pass a length without its terminator: a minimum of 128 takes
    // a capacity of 128 to 256.
    while (capacity <= minimum)
        capacity *= 2;
    // The new array is made before the old one is released, so a failed allocation leaves the text
    // as it was.
    char* data = new char[capacity]();
    if (m_data)
        std::memcpy(data, m_data, static_cast<size_t>(m_length) + 1);
    delete[] m_data;
    m_data = data;
    m_capacity = capacity;
}

char* CharBuffer::format(const char* format, ...)
{
    // The old text is dropped before the arguments are read, so none of them may point into this
    // buffer.
    m_length = 0;
    if (m_data)
        m_data[0] = 0;
    va_list arguments;
    va_start(arguments, format);
    try {
        // appendFormatList can throw, and va_end has to run on that way out as well, hence the
        // catch and rethrow.
        appendFormatList(format, arguments);
    } catch (...) {
        va_end(arguments);
        throw;
    }
    va_end(arguments);
    return m_data;
}

char* CharBuffer::appendFormat(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    try {
        appendFormatList(format, arguments);
    } catch (...) {
        va_end(arguments);
        throw;
    }
    va_end(arguments);
    return m_data;
}

char* CharBuffer::appendFormatList(const char* format, va_list arguments)
{
    for (;;) {
        // Every attempt formats from its own copy: a list that one attempt
        // has consumed cannot be read again.
        va_list attempt;
        va_copy(attempt, arguments);
        // The room runs to the last byte of the array, which holds the
        // terminator when the text fills everything before it.
        const size_t room = m_capacity - static_cast<std::uint32_t>(m_length);
        // Without storage the room is 0 and the target null, which vsnprintf accepts: it writes
        // nothing and returns the length needed.
        char* at = m_data ? m_data + m_length : nullptr;
        const int needed = std::vsnprintf(at, room, format, attempt);
        va_end(attempt);
        if (needed < 0)
            throw QXException(std::string("Cannot format the text \"") + format + "\"");
        // needed leaves out the terminator, so it must be smaller than the room. With 120 of 128
        // bytes used the room is 8: 7 characters fit, while 8 lead to grow(128), a capacity of 256
        // and a second attempt.
        if (static_cast<size_t>(needed) < room) {
            m_length += needed;
            return m_data;
        }
        // The text did not fit: grow so that it does, with the terminator.
        grow(static_cast<std::uint32_t>(m_length) + static_cast<std::uint32_t>(needed));
    }
}

char* CharBuffer::append(const char* text)
{
    const size_t n = std::strlen(text);
    // The sum is formed in size_t, so it is checked against the limit before it is narrowed to 32
    // bits. Without storage this holds even for an empty text, which then allocates.
    if (static_cast<size_t>(m_length) + n >= m_capacity) {
        if (static_cast<size_t>(m_length) + n >= kMaximumCapacity)
            throw std::length_error("CharBuffer: text too long");
        grow(static_cast<std::uint32_t>(m_length + n));
    }
    std::memcpy(m_data + m_length, text, n + 1);
    m_length += static_cast<std::int32_t>(n);
    return m_data;
}

char* CharBuffer::appendChar(char c)
{
    // Needs a byte for c and one for the terminator: at capacity 128, a length of 126 still takes
    // one character and a length of 127 grows first.
    if (static_cast<std::uint32_t>(m_length) + 1 >= m_capacity)
        grow(static_cast<std::uint32_t>(m_length) + 1);
    m_data[m_length] = c;
    m_length += 1;
    m_data[m_length] = 0;
    return m_data;
}

CharBuffer& CharBuffer::assign(const char* text)
{
    m_length = 0;
    if (m_data)
        m_data[0] = 0;
    append(text);
    return *this;
}

char* CharBuffer::padTo(std::int32_t width, char c)
{
    while (m_length < width)
        appendChar(c);
    return m_data;
}

char* CharBuffer::expandTabs(std::int32_t width)
{
    if (width <= 0 || m_length == 0)
        return m_data;
    // Doubling the largest capacity would wrap to 0; in that case the copy starts at the present
    // capacity and grows if it must.
    CharBuffer expanded(m_capacity * 2 < m_capacity ? m_capacity : m_capacity * 2);
    std::int32_t column = 0;
    for (std::int32_t i = 0; i < m_length; ++i) {
        const char c = m_data[i];
        if (c == '\t' || c == ',') {
            // The next stop lies strictly beyond column: with width 8, column 3 goes to 8 and
            // column 8 goes to 16, so each tab or comma gives at least one blank.
            const std::int32_t stop = ((column + width) / width) * width;
            // padTo wants a total length, while column starts again at each line end, so the
            // distance to the stop is added to the length so far.
            expanded.padTo(expanded.getLength() + (stop - column), ' ');
            column = stop;
        } else if (c == '\n' || c == '\r') {
            expanded.appendChar(c);
            column = 0;
        } else {
            expanded.appendChar(c);
            ++column;
        }
    }
    assign(expanded.c_str());
    return m_data;
}

char* CharBuffer::cutToken(std::int32_t start, std::int32_t end, char* saved)
{
    // end may be start - 1, which gives an empty token. With end + 1 equal to the length, the zero
    // lands on the existing terminator.
    if (start < 0 || end + 1 < start || end + 1 > m_length)
        throw std::out_of_range("CharBuffer::cutToken: " + std::to_string(start) + ".." + std::to_string(end)
                                + " lies outside a text of " + std::to_string(m_length) + " bytes");
    // Writing the saved byte back at end + 1 undoes the cut, since m_length does not change.
    if (saved)
        *saved = m_data[end + 1];
    m_data[end + 1] = 0;
    return m_data + start;
}

std::int32_t CharBuffer::findFirstOf(const char* separators, std::int32_t start) const
{
    for (std::int32_t i = start < 0 ? 0 : start; i < m_length; ++i)
        if (isOneOf(m_data[i], separators))
            return i;
    return -1;
}

std::int32_t CharBuffer::findFirstNotOf(const char* separators, std::int32_t start) const
{
    for (std::int32_t i = start < 0 ? 0 : start; i < m_length; ++i)
        if (!isOneOf(m_data[i], separators))
            return i;
    return -1;
}

// For "ab, cd" with comma and blank as separators, position 0 gives end 1 and moves to 4; the next
// call gives end 5 and sets -1. position should stand on the first byte of a token.
std::int32_t CharBuffer::nextTokenEnd(std::int32_t& position, const char* separators) const
{
    std::int32_t end;
    const std::int32_t separator = findFirstOf(separators, position);
    if (separator >= 0) {
        end = separator - 1;
        position = findFirstNotOf(separators, separator);
    } else {
        position = -1;
        end = m_length - 1;
    }
    return end < 0 ? 0 : end;
}

std::int32_t CharBuffer::tokenize(const char* separators, std::vector<char*>& out)
{
    out.clear();
    const std::int32_t first = findFirstNotOf(separators, 0);
    if (first < 0)
        return 0;
    std::int32_t count = 0;
    // A first pass only counts, so out gets its final size before any byte of the text is changed.
    for (std::int32_t position = first; position != -1;) {
        nextTokenEnd(position, separators);
        ++count;
    }
    out.resize(static_cast<size_t>(count));
    std::int32_t start = first;
    std::int32_t position = first;
    std::int32_t i = 0;
    while (start != -1) {
        // position already stands on the next token when cutToken zeroes the separator behind this
        // one, so the cut does not disturb the rest of the walk.
        const std::int32_t end = nextTokenEnd(position, separators);
        out[static_cast<size_t>(i)] = cutToken(start, end, nullptr);
        start = position;
        ++i;
    }
    return i;
}
