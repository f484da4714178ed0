#include "base/core/xml/ParsingException.h"

#include <iterator>

namespace AdvXMLParser {

namespace {

const char* const messages[] = {
    "No error",
    "Unexpected end of document",
    "Invalid character",
    "There is no equal sign",
    "Invalid value of the attribute",
    "Unexpected tag",
    "Invalid reference",
    "Invalid hexadecimal number",
    "Invalid decimal number",
    "Unknown entity reference",
    "Invalid name of tag",
    "Invalid empty tag",
    "Invalid end tag",
    "The end tag has not the same name as the start tag",
    "Invalid or unknown markup",
    "']]>' is not allowed here",
    "The document has no root (element)",
    "Invalid XML declaration (version)",
    "Invalid end of XML declaration",
    "Invalid encoding declaration",
    "Invalid name of encoding",
    "Invalid standalone declaration",
    "Invalid standalone value. Must be 'yes' or 'no'",
    "'--' is not allowed in the content of a comment",
    "Invalid Processing instruction target name",
    "Processing instruction target names may not be 'XML' in any combination of cases",
    "Error in DOCTYPE declaration",
    "Invalid parameter entity",
    "Invalid character in PUBLIC literal",
    "Invalid ELEMENT declaration",
    "'|' is expected here",
    "',' is expected here",
    "Invalid content particle",
    "Invalid ATTLIST declaration",
    "Invalid definition of attribute",
    "Invalid NOTATION type",
    "Invalid enumeration",
    "Invalid #FIXED declaration",
    "Invalid ENTITY declatation",
    "Invalid NDATA declaration",
    "Invalid NOTATION declaration",
    "Invalid SYSTEM literal",
    "Invalid PUBLIC literal",
    "Unexpected data after the root element",
    "Elements are nested too deeply",
};

static_assert(std::size(messages) == ParsingException::NESTING_TOO_DEEP + 1);

} // namespace

const char* Exception::what() const noexcept
{
    return "XML error";
}

ParsingException::ParsingException(int code, int line, int column, int offset)
    : m_code(code)
    , m_line(line)
    , m_column(column)
    , m_offset(offset)
{
}

const char* ParsingException::getMessage(int code)
{
    if (code < 0 || code >= static_cast<int>(std::size(messages)))
        return "Unknown error";
    return messages[code];
}

const char* ParsingException::getMessage() const
{
    return getMessage(m_code);
}

const char* ParsingException::what() const noexcept
{
    return getMessage(m_code);
}

} // namespace AdvXMLParser
