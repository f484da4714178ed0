/*
 * Turns the numeric code of an XML parse error into fixed English text. One table holds the
 * wording, with the code as the index, and two compile-time checks keep table and constants in
 * step. Both getMessage() and what() of a ParsingException end in the static getMessage(int), so
 * they give the same text for the same error. That text leaves out line, column and offset; a
 * handler has to read those from the getters.
 */
#include "base/core/xml/ParsingException.h"

#include <iterator>
#include <utility>

namespace AdvXMLParser {

namespace {

// The message of each code, indexed by it.
constexpr std::pair<int, const char*> kMessages[] = {
    {ParsingException::kNoError, "No error"},
    {ParsingException::kUnexpectedEnd, "Unexpected end of document"},
    {ParsingException::kInvalidCharacter, "Invalid character"},
    {ParsingException::kNoEqualSign, "There is no equal sign"},
    {ParsingException::kInvalidAttributeValue, "Invalid value of the attribute"},
    {ParsingException::kUnexpectedTag, "Unexpected tag"},
    {ParsingException::kInvalidReference, "Invalid reference"},
    {ParsingException::kInvalidHexadecimalNumber, "Invalid hexadecimal number"},
    {ParsingException::kInvalidDecimalNumber, "Invalid decimal number"},
    {ParsingException::kUnknownEntityReference, "Unknown entity reference"},
    {ParsingException::kInvalidTagName, "Invalid name of tag"},
    {ParsingException::kInvalidEmptyTag, "Invalid empty tag"},
    {ParsingException::kInvalidEndTag, "Invalid end tag"},
    {ParsingException::kEndTagMismatch, "The end tag has not the same name as the start tag"},
    {ParsingException::kInvalidMarkup, "Invalid or unknown markup"},
    {ParsingException::kCdataEndNotAllowed, "']]>' is not allowed here"},
    {ParsingException::kNoRootElement, "The document has no root (element)"},
    {ParsingException::kInvalidXmlDeclaration, "Invalid XML declaration (version)"},
    {ParsingException::kInvalidEndOfXmlDeclaration, "Invalid end of XML declaration"},
    {ParsingException::kInvalidEncodingDeclaration, "Invalid encoding declaration"},
    {ParsingException::kInvalidEncodingName, "Invalid name of encoding"},
    {ParsingException::kInvalidStandaloneDeclaration, "Invalid standalone declaration"},
    {ParsingException::kInvalidStandaloneValue, "Invalid standalone value. Must be 'yes' or 'no'"},
    {ParsingException::kDoubleHyphenInComment, "'--' is not allowed in the content of a comment"},
    {ParsingException::kInvalidPiTarget, "Invalid Processing instruction target name"},
    {ParsingException::kReservedPiTarget, "Processing instruction target names may not be 'XML' in any combination of cases"},
    {ParsingException::kInvalidDoctype, "Error in DOCTYPE declaration"},
    {ParsingException::kInvalidParameterEntity, "Invalid parameter entity"},
    {ParsingException::kInvalidPublicLiteralCharacter, "Invalid character in PUBLIC literal"},
    {ParsingException::kInvalidElementDeclaration, "Invalid ELEMENT declaration"},
    {ParsingException::kBarExpected, "'|' is expected here"},
    {ParsingException::kCommaExpected, "',' is expected here"},
    {ParsingException::kInvalidContentParticle, "Invalid content particle"},
    {ParsingException::kInvalidAttlistDeclaration, "Invalid ATTLIST declaration"},
    {ParsingException::kInvalidAttributeDefinition, "Invalid definition of attribute"},
    {ParsingException::kInvalidNotationType, "Invalid NOTATION type"},
    {ParsingException::kInvalidEnumeration, "Invalid enumeration"},
    {ParsingException::kInvalidFixedDeclaration, "Invalid #FIXED declaration"},
    {ParsingException::kInvalidEntityDeclaration, "Invalid ENTITY declatation"},
    {ParsingException::kInvalidNdataDeclaration, "Invalid NDATA declaration"},
    {ParsingException::kInvalidNotationDeclaration, "Invalid NOTATION declaration"},
    {ParsingException::kInvalidSystemLiteral, "Invalid SYSTEM literal"},
    {ParsingException::kInvalidPublicLiteral, "Invalid PUBLIC literal"},
    {ParsingException::kDataAfterRoot, "Unexpected data after the root element"},
    {ParsingException::kNestingTooDeep, "Elements are nested too deeply"},
};

// Runs in the compiler only, as the condition of the static_assert below. It compares the code
// stored in each row with the row's position, which is what lets getMessage() index the table
// directly instead of searching it.
constexpr bool indexedByCode()
{
    for (int i = 0; i < static_cast<int>(std::size(kMessages)); ++i) {
        // If the rows of codes 3 and 4 changed places, row 3 would hold 4 and the build would stop
        // here.
        if (kMessages[i].first != i)
            return false;
    }
    return true;
}
static_assert(indexedByCode());
// The order check alone would also pass for a table that lacks its last rows. This one pins the
// length: the last code is 44, so there must be 45 rows. A new code needs the next number, a row
// at the end, and its name here in place of kNestingTooDeep.
static_assert(std::size(kMessages) == ParsingException::kNestingTooDeep + 1);

} // namespace

// Generic text for errors that have no code; ParsingException overrides it.
const char* Exception::what() const noexcept
{
    return "XML error";
}

// Stores the values as given, without checking the code. A number outside the table shows up only
// as "Unknown error" when the text is asked for.
ParsingException::ParsingException(int code, int line, int column, int offset)
    : m_code(code)
    , m_line(line)
    , m_column(column)
    , m_offset(offset)
{
}

// The result points to a string literal, so it stays valid after the exception is gone and must
// not be freed.
const char* ParsingException::getMessage(int code)
{
    // Both ends are tested because the code is a signed int from the caller: -1 and 45 both give
    // "Unknown error", while 44 is the last valid index.
    if (code < 0 || code >= static_cast<int>(std::size(kMessages)))
        return "Unknown error";
    return kMessages[code].second;
}

const char* ParsingException::getMessage() const
{
    return getMessage(m_code);
}

// Keeps its noexcept promise because the lookup is bounded and builds no string.
const char* ParsingException::what() const noexcept
{
    return getMessage(m_code);
}

} // namespace AdvXMLParser
