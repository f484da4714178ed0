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
    static constexpr int kNoError = 0;
    static constexpr int kUnexpectedEnd = 1;
    static constexpr int kInvalidCharacter = 2;
    static constexpr int kNoEqualSign = 3;
    static constexpr int kInvalidAttributeValue = 4;
    static constexpr int kUnexpectedTag = 5;
    static constexpr int kInvalidReference = 6;
    static constexpr int kInvalidHexadecimalNumber = 7;
    static constexpr int kInvalidDecimalNumber = 8;
    static constexpr int kUnknownEntityReference = 9;
    static constexpr int kInvalidTagName = 10;
    static constexpr int kInvalidEmptyTag = 11;
    static constexpr int kInvalidEndTag = 12;
    static constexpr int kEndTagMismatch = 13;
    static constexpr int kInvalidMarkup = 14;
    static constexpr int kCdataEndNotAllowed = 15;
    static constexpr int kNoRootElement = 16;
    static constexpr int kInvalidXmlDeclaration = 17;
    static constexpr int kInvalidEndOfXmlDeclaration = 18;
    static constexpr int kInvalidEncodingDeclaration = 19;
    static constexpr int kInvalidEncodingName = 20;
    static constexpr int kInvalidStandaloneDeclaration = 21;
    static constexpr int kInvalidStandaloneValue = 22;
    static constexpr int kDoubleHyphenInComment = 23;
    static constexpr int kInvalidPiTarget = 24;
    static constexpr int kReservedPiTarget = 25;
    // 26..42 belong to document type declarations, which this reader does
    // not accept; no parse gives them, but their messages stay with them.
    static constexpr int kInvalidDoctype = 26;
    static constexpr int kInvalidParameterEntity = 27;
    static constexpr int kInvalidPublicLiteralCharacter = 28;
    static constexpr int kInvalidElementDeclaration = 29;
    static constexpr int kBarExpected = 30;
    static constexpr int kCommaExpected = 31;
    static constexpr int kInvalidContentParticle = 32;
    static constexpr int kInvalidAttlistDeclaration = 33;
    static constexpr int kInvalidAttributeDefinition = 34;
    static constexpr int kInvalidNotationType = 35;
    static constexpr int kInvalidEnumeration = 36;
    static constexpr int kInvalidFixedDeclaration = 37;
    static constexpr int kInvalidEntityDeclaration = 38;
    static constexpr int kInvalidNdataDeclaration = 39;
    static constexpr int kInvalidNotationDeclaration = 40;
    static constexpr int kInvalidSystemLiteral = 41;
    static constexpr int kInvalidPublicLiteral = 42;
    static constexpr int kDataAfterRoot = 43;
    // Beyond the standard table: guards the reader's stack.
    static constexpr int kNestingTooDeep = 44;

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
