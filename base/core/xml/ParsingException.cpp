#include "base/core/xml/ParsingException.h"

#include <iterator>
#include <utility>

namespace AdvXMLParser {

namespace {

// The message of each code, indexed by it.
constexpr std::pair<int, const char*> messages[] = {
    {ParsingException::NO_ERROR, "No error"},
    {ParsingException::UNEXPECTED_END, "Unexpected end of document"},
    {ParsingException::INVALID_CHARACTER, "Invalid character"},
    {ParsingException::NO_EQUAL_SIGN, "There is no equal sign"},
    {ParsingException::INVALID_ATTRIBUTE_VALUE, "Invalid value of the attribute"},
    {ParsingException::UNEXPECTED_TAG, "Unexpected tag"},
    {ParsingException::INVALID_REFERENCE, "Invalid reference"},
    {ParsingException::INVALID_HEXADECIMAL_NUMBER, "Invalid hexadecimal number"},
    {ParsingException::INVALID_DECIMAL_NUMBER, "Invalid decimal number"},
    {ParsingException::UNKNOWN_ENTITY_REFERENCE, "Unknown entity reference"},
    {ParsingException::INVALID_TAG_NAME, "Invalid name of tag"},
    {ParsingException::INVALID_EMPTY_TAG, "Invalid empty tag"},
    {ParsingException::INVALID_END_TAG, "Invalid end tag"},
    {ParsingException::END_TAG_MISMATCH, "The end tag has not the same name as the start tag"},
    {ParsingException::INVALID_MARKUP, "Invalid or unknown markup"},
    {ParsingException::CDATA_END_NOT_ALLOWED, "']]>' is not allowed here"},
    {ParsingException::NO_ROOT_ELEMENT, "The document has no root (element)"},
    {ParsingException::INVALID_XML_DECLARATION, "Invalid XML declaration (version)"},
    {ParsingException::INVALID_END_OF_XML_DECLARATION, "Invalid end of XML declaration"},
    {ParsingException::INVALID_ENCODING_DECLARATION, "Invalid encoding declaration"},
    {ParsingException::INVALID_ENCODING_NAME, "Invalid name of encoding"},
    {ParsingException::INVALID_STANDALONE_DECLARATION, "Invalid standalone declaration"},
    {ParsingException::INVALID_STANDALONE_VALUE, "Invalid standalone value. Must be 'yes' or 'no'"},
    {ParsingException::DOUBLE_HYPHEN_IN_COMMENT, "'--' is not allowed in the content of a comment"},
    {ParsingException::INVALID_PI_TARGET, "Invalid Processing instruction target name"},
    {ParsingException::RESERVED_PI_TARGET, "Processing instruction target names may not be 'XML' in any combination of cases"},
    {ParsingException::INVALID_DOCTYPE, "Error in DOCTYPE declaration"},
    {ParsingException::INVALID_PARAMETER_ENTITY, "Invalid parameter entity"},
    {ParsingException::INVALID_PUBLIC_LITERAL_CHARACTER, "Invalid character in PUBLIC literal"},
    {ParsingException::INVALID_ELEMENT_DECLARATION, "Invalid ELEMENT declaration"},
    {ParsingException::BAR_EXPECTED, "'|' is expected here"},
    {ParsingException::COMMA_EXPECTED, "',' is expected here"},
    {ParsingException::INVALID_CONTENT_PARTICLE, "Invalid content particle"},
    {ParsingException::INVALID_ATTLIST_DECLARATION, "Invalid ATTLIST declaration"},
    {ParsingException::INVALID_ATTRIBUTE_DEFINITION, "Invalid definition of attribute"},
    {ParsingException::INVALID_NOTATION_TYPE, "Invalid NOTATION type"},
    {ParsingException::INVALID_ENUMERATION, "Invalid enumeration"},
    {ParsingException::INVALID_FIXED_DECLARATION, "Invalid #FIXED declaration"},
    {ParsingException::INVALID_ENTITY_DECLARATION, "Invalid ENTITY declatation"},
    {ParsingException::INVALID_NDATA_DECLARATION, "Invalid NDATA declaration"},
    {ParsingException::INVALID_NOTATION_DECLARATION, "Invalid NOTATION declaration"},
    {ParsingException::INVALID_SYSTEM_LITERAL, "Invalid SYSTEM literal"},
    {ParsingException::INVALID_PUBLIC_LITERAL, "Invalid PUBLIC literal"},
    {ParsingException::DATA_AFTER_ROOT, "Unexpected data after the root element"},
    {ParsingException::NESTING_TOO_DEEP, "Elements are nested too deeply"},
};

constexpr bool indexedByCode()
{
    for (int i = 0; i < static_cast<int>(std::size(messages)); ++i) {
        if (messages[i].first != i)
            return false;
    }
    return true;
}
static_assert(indexedByCode());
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
    return messages[code].second;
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
