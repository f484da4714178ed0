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
// The text is not copied: it must outlive the reader.
class NumberTextReader {
public:
    explicit NumberTextReader(std::string_view text) : m_text(text) {}

    // What is left of the stream, read in blocks: the text a reader reads
    // the rest of a file from.
    static std::string readRest(std::istream& in);

    bool readFloat(float& value);
    bool readInt(int& value);
    // The next word (characters up to a blank), empty at the end.
    std::string_view readWord();

    bool failed() const { return m_failed; }
    bool atEnd();

private:
    void skipBlanks();
    bool fail();

    std::string_view m_text;
    std::size_t m_at = 0;
    bool m_failed = false;
};
