/*
 * Builds the messages of XML errors and ties them to a place in the source text. Errors about an
 * element take their position from its start tag and start without a file name, which addFileInfo
 * later puts in front together with the quoted line. Errors made from a ParsingException get file,
 * position and line at once. Both ways share the stored line, column and offset, and
 * m_namesItsFile keeps a second file prefix from being added.
 */
#include "base/core/xml/InvalidXMLException.h"

#include "base/core/xml/Element.h"
#include "base/core/xml/ParsingException.h"
#include "base/core/util/StringUtils.h"

#include <algorithm>
#include <iterator>

namespace {

// Indexed directly by the code, so a new entry goes where its enum value points. The assertion
// below compares only the count and does not notice two swapped entries.
const char* const kTemplates[] = {
    "<%e> is unexpected in this context%s",
    "Invalid Reference: The element <%e> referred to %s which does not exist",
    "The element <%e> is inconsistent with the previous element %s found in this context",
    "Element <%e> can only occur once in this context",
    "The %e type '%s' is unknown",
    "The name '%s' for the element '%e' can only occur once in this context",
    "<%e> cannot be a child of <%s> in this context.",
    "XML Validation Error: The element <%s> is not defined in the XML schema.",
    "XML Validation Error: The attribute with the name \"%s\" is not defined as a child of <%e>.",
    ("Repeated <Character> element. If one of your characters is the background, rename the <Character> tag of "
     "that one into <Background>!"),
    "The file you are trying to load was created with a version of the program that is more recent than yours.",
};

// One template per code, in the order of InvalidXMLException::Code.
static_assert(std::size(kTemplates) == InvalidXMLException::NEWER_VERSION + 1);

// Replaces the first "%e" of the template by the name and the first "%s" by
// the detail; neither replacement is searched for placeholders again.
std::string fillTemplate(int code, std::string_view elementName, std::string_view detail)
{
    // The code arrives as a plain int, so both ends of the range are checked before it indexes the
    // table.
    if (code < 0 || code >= static_cast<int>(std::size(kTemplates)))
        return "Invalid XML in <" + std::string(elementName) + ">";
    std::string_view text = kTemplates[code];
    // Both positions refer to the untouched template. A missing placeholder gives npos, which i
    // never reaches, so REPEATED_ELEMENT, whose template has no "%s", silently drops its detail.
    size_t e = text.find("%e");
    size_t s = text.find("%s");
    std::string result;
    for (size_t i = 0; i < text.size();) {
        if (i == e) {
            result += elementName;
            i += 2;
        } else if (i == s) {
            result += detail;
            i += 2;
        } else {
            result += text[i++];
        }
    }
    return result;
}

// True for bytes of the form 10xxxxxx. In the pair C3 A9, C3 masks to C0 and starts the character,
// while A9 masks to 80 and continues it.
bool isUtf8Continuation(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// The line holding the fault: from offset - column (at least 0) to the next
// LF. Nothing is quoted when that start lies beyond the text. A line longer
// than the quoted width is cut to that width around the fault, never inside
// a UTF-8 character, with "..." where it was cut: a file of one huge line
// (or of binary bytes without line ends) gives a message that fits a box.
bool faultLine(std::string_view text, int offset, int column, std::string& line)
{
    // Offset 57 with column 7 gives a line start of 50. The wider type keeps the subtraction from
    // overflowing an int.
    long long start = static_cast<long long>(offset) - column;
    if (start < 0)
        start = 0;
    // Equality counts as beyond the text too, so an empty text quotes nothing.
    if (start >= static_cast<long long>(text.size()))
        return false;
    const size_t lineStart = static_cast<size_t>(start);
    size_t lineEnd = text.find('\n', lineStart);
    if (lineEnd == std::string_view::npos)
        lineEnd = text.size();
    constexpr size_t kWidth = InvalidXMLException::kQuotedLineWidth;
    if (lineEnd - lineStart <= kWidth) {
        line = std::string(text.substr(lineStart, lineEnd - lineStart));
        return true;
    }
    // A negative offset is raised to 0 before the cast, which would otherwise turn it into a huge
    // position.
    const size_t fault = std::clamp(static_cast<size_t>(std::max(offset, 0)), lineStart, lineEnd);
    // Half the width goes before the fault, then the window is shifted back if the line ends too
    // soon. In a 300-byte line starting at 0, a fault at 150 gives 100 to 200; one at 290 first
    // gives 240 to 300, then 200 to 300.
    size_t from = fault - std::min(fault - lineStart, kWidth / 2);
    size_t to = std::min(lineEnd, from + kWidth);
    from = to - std::min(to - lineStart, kWidth);
    // Stepping back takes in the whole character, so the quote can grow slightly past kWidth.
    while (from > lineStart && isUtf8Continuation(text[from]))
        --from;
    while (to < lineEnd && isUtf8Continuation(text[to]))
        --to;
    line = (from > lineStart ? "..." : "") + std::string(text.substr(from, to - from)) + (to < lineEnd ? "..." : "");
    return true;
}

// The closing quote after the file name belongs to the one that callers open before it.
std::string position(std::string_view fileName, int line, int column)
{
    return std::string(fileName) + "' at line " + std::to_string(line) + ", position " + std::to_string(column);
}

} // namespace

InvalidXMLException::InvalidXMLException(const AdvXMLParser::Element& element, int code, std::string_view detail)
    : QXException(fillTemplate(code, element.getName(), detail))
    , m_line(element.getSourcePosition().startLine)
    , m_column(element.getSourcePosition().startColumn)
    , m_offset(element.getSourcePosition().startOffset)
{
}

InvalidXMLException::InvalidXMLException(const AdvXMLParser::ParsingException& error, std::string_view fileName,
                                         std::string_view text)
    : QXException("")
    , m_line(error.getLine())
    , m_column(error.getColumn())
    , m_offset(error.getOffset())
{
    // The base class got an empty message because the text needs the position members, which are
    // initialised after it.
    std::string message = "XML Parsing Error in file '" + position(fileName, m_line, m_column);
    std::string line;
    if (faultLine(text, m_offset, m_column, line))
        message += ":\n" + line + "\n";
    message += error.getMessage();
    setMessage(message);
    m_namesItsFile = true;
    m_fileName = fileName;
}

InvalidXMLException InvalidXMLException::impossibleNumber(const AdvXMLParser::Element& element,
                                                          std::string_view attribute, double value,
                                                          std::string_view problem)
{
    return impossibleNumber(element, attribute, std::string_view(readableNumber(value)), problem);
}

InvalidXMLException InvalidXMLException::impossibleNumber(const AdvXMLParser::Element& element,
                                                          std::string_view attribute, std::string_view valueText,
                                                          std::string_view problem)
{
    // The code serves only to construct the exception with the element's position; its template
    // text is replaced at once.
    InvalidXMLException made(element, UNEXPECTED_ELEMENT, "");
    made.setMessage("The attribute " + std::string(attribute) + " of <" + element.getName() + "> is " +
                    std::string(valueText) + ", " + std::string(problem));
    return made;
}

InvalidXMLException InvalidXMLException::impossibleValue(const AdvXMLParser::Element& element,
                                                         std::string_view valueText, std::string_view problem)
{
    InvalidXMLException made(element, UNEXPECTED_ELEMENT, "");
    made.setMessage("The value of <" + element.getName() + "> is " + std::string(valueText) + ", " +
                    std::string(problem));
    return made;
}

// Returns the plain base type: a value being written has no position in a source text to report.
QXException InvalidXMLException::unwritableNumber(std::string_view attribute, std::string_view element, double value,
                                                  std::string_view problem)
{
    return QXException("The attribute " + std::string(attribute) + " of <" + std::string(element) +
                       "> cannot be written as " + readableNumber(value) + ", " + std::string(problem));
}

void InvalidXMLException::addFileInfo(std::string_view fileName, std::string_view text)
{
    if (m_namesItsFile)
        return;
    m_namesItsFile = true;
    m_fileName = fileName;
    std::string prefix = "Error in file '" + position(fileName, m_line, m_column) + ":\n";
    std::string line;
    if (faultLine(text, m_offset, m_column, line))
        prefix += line;
    prefix += "\n";
    // The old message is joined to the prefix before setMessage replaces it, so the original
    // wording stays at the end.
    setMessage(prefix + what());
}
