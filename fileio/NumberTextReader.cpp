/*
 * Reads numbers and words from a text or a stream through one view, m_text, and one position,
 * m_at. For a stream the view lies over m_line, which skipBlanks refills when the current line is
 * used up. The number readers first measure by hand how far a number reaches, move m_at past it,
 * and only then let std::from_chars convert that stretch.
 */
#include "fileio/NumberTextReader.h"

#include <charconv>
#include <cmath>
#include <limits>
#include <system_error>

namespace {

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

} // namespace

void NumberTextReader::skipBlanks()
{
    // Goes round again for each line taken, so empty and blank lines are passed over. It ends at a
    // character that is no blank, or when there is no further line.
    for (;;) {
        while (m_at < m_text.size() && isBlank(m_text[m_at]))
            ++m_at;
        // A line break is a blank too, so no word runs on into the next line.
        if (m_at < m_text.size() || !m_in || !std::getline(*m_in, m_line))
            return;
        // The view is set anew after each getline, which may have moved the string's buffer.
        m_text = m_line;
        m_at = 0;
        ++m_lineNumber;
    }
}

bool NumberTextReader::atEnd()
{
    skipBlanks();
    return m_at >= m_text.size();
}

bool NumberTextReader::fail()
{
    m_failed = true;
    return false;
}

bool NumberTextReader::readFloat(float& value)
{
    if (m_failed)
        return false;
    skipBlanks();
    const std::size_t start = m_at;
    std::size_t at = start;
    const std::size_t size = m_text.size();
    if (at < size && (m_text[at] == '+' || m_text[at] == '-'))
        ++at;
    const std::size_t sign = at;
    bool mantissa = false;
    while (at < size && isDigit(m_text[at])) {
        ++at;
        mantissa = true;
    }
    // Digits on either side of the point are enough: "5." and ".5" both count as a mantissa, a
    // lone "." does not.
    if (at < size && m_text[at] == '.') {
        ++at;
        while (at < size && isDigit(m_text[at])) {
            ++at;
            mantissa = true;
        }
    }
    if (mantissa && at < size && (m_text[at] == 'e' || m_text[at] == 'E')) {
        ++at;
        if (at < size && (m_text[at] == '+' || m_text[at] == '-'))
            ++at;
        while (at < size && isDigit(m_text[at]))
            ++at;
    }
    // The whole prefix is taken, as a stream does, whether it reads or not.
    m_at = at;
    // from_chars takes no "+".
    const char* first = m_text.data() + (start < sign && m_text[start] == '+' ? sign : start);
    const char* last = m_text.data() + at;
    value = 0.0f;
    if (!mantissa)
        return fail();
    float read = 0.0f;
    const auto [end, error] = std::from_chars(first, last, read);
    // An exponent without digits ends here: "1e" is taken whole, but from_chars stops after the
    // "1", so the read fails and value stays 0.
    if (end != last)
        return fail();
    if (error == std::errc::result_out_of_range) {
        // Too small for a float is kept as the nearest one; too large fails
        // with the largest float of its sign.
        double wide = 0.0;
        // The double tells the two cases apart: 1e-50 reads as a double and becomes 0 in the cast,
        // while 1e50 lies above the largest float.
        const auto [wideEnd, wideError] = std::from_chars(first, last, wide);
        const float largest = std::numeric_limits<float>::max();
        if (wideEnd != last || wideError != std::errc() || std::fabs(wide) > static_cast<double>(largest)) {
            value = *first == '-' ? -largest : largest;
            return fail();
        }
        read = static_cast<float>(wide);
    } else if (error != std::errc()) {
        return fail();
    }
    value = read;
    return true;
}

bool NumberTextReader::readInt(int& value)
{
    if (m_failed)
        return false;
    skipBlanks();
    std::size_t at = m_at;
    const std::size_t size = m_text.size();
    bool plus = false;
    if (at < size && (m_text[at] == '+' || m_text[at] == '-')) {
        plus = m_text[at] == '+';
        ++at;
    }
    const std::size_t digits = at;
    while (at < size && isDigit(m_text[at]))
        ++at;
    const char* first = m_text.data() + (plus ? digits : m_at);
    const char* last = m_text.data() + at;
    // The position stops at the first character that is no digit: "12.5" gives 12 here and leaves
    // ".5" for the next read.
    m_at = at;
    value = 0;
    if (at == digits)
        return fail();
    int read = 0;
    const auto [end, error] = std::from_chars(first, last, read);
    if (error == std::errc::result_out_of_range) {
        // Beyond an int fails with the nearest one.
        value = *first == '-' ? std::numeric_limits<int>::min() : std::numeric_limits<int>::max();
        return fail();
    }
    if (end != last || error != std::errc())
        return fail();
    value = read;
    return true;
}

// The word is a view, not a copy. For a stream it lies in m_line, so it must be used or copied
// before a later read takes the next line. Words can still be read after a number has failed.
std::string_view NumberTextReader::readWord()
{
    skipBlanks();
    const std::size_t start = m_at;
    while (m_at < m_text.size() && !isBlank(m_text[m_at]))
        ++m_at;
    return m_text.substr(start, m_at - start);
}
