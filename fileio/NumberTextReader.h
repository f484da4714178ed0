#pragma once

#include <cstddef>
#include <istream>
#include <string>
#include <string_view>

// Reads the numbers of a text one after another, in the classic locale
// whatever the program's, the way a stream's ">>" reads them: blanks are
// skipped, then a number's longest prefix ("+" or "-", digits, one ".", an
// exponent after a digit) is taken and must be a whole number; a float too
// small for its type becomes the nearest one it holds. A failed read gives
// 0, or the largest number of the sign for one too large, and leaves the
// reader failed: every later read fails too.
class NumberTextReader {
public:
    // The text is not copied: it must outlive the reader.
    explicit NumberTextReader(std::string_view text) : m_text(text) {}
    // The rest of the stream, taken a line at a time, so that however
    // long a file, only one of its lines is held.
    explicit NumberTextReader(std::istream& in) : m_in(&in) {}
    // A copy would point at the other's line.
    NumberTextReader(const NumberTextReader&) = delete;
    NumberTextReader& operator=(const NumberTextReader&) = delete;

    bool readFloat(float& value);
    bool readInt(int& value);
    // The next word (characters up to a blank), empty at the end.
    std::string_view readWord();

    bool failed() const { return m_failed; }
    // The line of the stream the reading stands on, counted from 1; 0
    // before the first is taken, and always for a text.
    int lineNumber() const { return m_lineNumber; }
    bool atEnd();

private:
    void skipBlanks();
    bool fail();

    std::istream* m_in = nullptr;
    std::string m_line;
    std::string_view m_text;
    std::size_t m_at = 0;
    int m_lineNumber = 0;
    bool m_failed = false;
};
