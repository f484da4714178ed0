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
    // The codes of getCode(), each with its message; the numbers are fixed.
    static constexpr int NO_ERROR = 0;
    static constexpr int UNEXPECTED_END = 1;
    static constexpr int INVALID_CHARACTER = 2;
    static constexpr int NO_EQUAL_SIGN = 3;
    static constexpr int INVALID_ATTRIBUTE_VALUE = 4;
    static constexpr int UNEXPECTED_TAG = 5;
    static constexpr int INVALID_REFERENCE = 6;
    static constexpr int INVALID_HEXADECIMAL_NUMBER = 7;
    static constexpr int INVALID_DECIMAL_NUMBER = 8;
    static constexpr int UNKNOWN_ENTITY_REFERENCE = 9;
    static constexpr int INVALID_TAG_NAME = 10;
    static constexpr int INVALID_EMPTY_TAG = 11;
    static constexpr int INVALID_END_TAG = 12;
    static constexpr int END_TAG_MISMATCH = 13;
    static constexpr int INVALID_MARKUP = 14;
    static constexpr int CDATA_END_NOT_ALLOWED = 15;
    static constexpr int NO_ROOT_ELEMENT = 16;
    static constexpr int INVALID_XML_DECLARATION = 17;
    static constexpr int INVALID_END_OF_XML_DECLARATION = 18;
    static constexpr int INVALID_ENCODING_DECLARATION = 19;
    static constexpr int INVALID_ENCODING_NAME = 20;
    static constexpr int INVALID_STANDALONE_DECLARATION = 21;
    static constexpr int INVALID_STANDALONE_VALUE = 22;
    static constexpr int DOUBLE_HYPHEN_IN_COMMENT = 23;
    static constexpr int INVALID_PI_TARGET = 24;
    static constexpr int RESERVED_PI_TARGET = 25;
    // 26..42 belong to document type declarations, which this reader does
    // not accept; no parse gives them, but their messages stay with them.
    static constexpr int INVALID_DOCTYPE = 26;
    static constexpr int INVALID_PARAMETER_ENTITY = 27;
    static constexpr int INVALID_PUBLIC_LITERAL_CHARACTER = 28;
    static constexpr int INVALID_ELEMENT_DECLARATION = 29;
    static constexpr int BAR_EXPECTED = 30;
    static constexpr int COMMA_EXPECTED = 31;
    static constexpr int INVALID_CONTENT_PARTICLE = 32;
    static constexpr int INVALID_ATTLIST_DECLARATION = 33;
    static constexpr int INVALID_ATTRIBUTE_DEFINITION = 34;
    static constexpr int INVALID_NOTATION_TYPE = 35;
    static constexpr int INVALID_ENUMERATION = 36;
    static constexpr int INVALID_FIXED_DECLARATION = 37;
    static constexpr int INVALID_ENTITY_DECLARATION = 38;
    static constexpr int INVALID_NDATA_DECLARATION = 39;
    static constexpr int INVALID_NOTATION_DECLARATION = 40;
    static constexpr int INVALID_SYSTEM_LITERAL = 41;
    static constexpr int INVALID_PUBLIC_LITERAL = 42;
    static constexpr int DATA_AFTER_ROOT = 43;
    // Beyond the standard table: guards the reader's stack.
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
