#pragma once

#include <exception>

namespace AdvXMLParser {

// Root of the XML model's own errors; not a QXException, callers turn these
// into InvalidXMLException with the file and line.
class Exception : public std::exception {
public:
    const char* what() const noexcept override;
};

// The first error of a parse: a code indexing the message table, and where
// the reader stood.
class ParsingException : public Exception {
public:
    // Codes 0..43 are the standard table; the last one guards nesting depth.
    static constexpr int NESTING_TOO_DEEP = 44;

    ParsingException(int code, int line, int column, int offset);

    int getCode() const { return m_code; }
    int getLine() const { return m_line; }
    int getColumn() const { return m_column; }
    int getOffset() const { return m_offset; }

    const char* getMessage() const;
    const char* what() const noexcept override;

    static const char* getMessage(int code);

private:
    int m_code;
    int m_line;
    int m_column;
    int m_offset;
};

} // namespace AdvXMLParser
