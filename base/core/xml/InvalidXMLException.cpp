#include "base/core/xml/InvalidXMLException.h"

#include "base/core/xml/Element.h"
#include "base/core/xml/ParsingException.h"

#include <cmath>
#include <iterator>
#include <locale>
#include <sstream>

namespace {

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
    if (code < 0 || code >= static_cast<int>(std::size(kTemplates)))
        return "Invalid XML in <" + std::string(elementName) + ">";
    std::string_view text = kTemplates[code];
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

// The line holding the fault: from offset - column (at least 0) to the next
// LF. Nothing is quoted when that start lies beyond the text.
bool faultLine(std::string_view text, int offset, int column, std::string& line)
{
    long long start = static_cast<long long>(offset) - column;
    if (start < 0)
        start = 0;
    if (start >= static_cast<long long>(text.size()))
        return false;
    size_t from = static_cast<size_t>(start);
    size_t end = text.find('\n', from);
    if (end == std::string_view::npos)
        end = text.size();
    line = std::string(text.substr(from, end - from));
    return true;
}

// A number as a person reads it: "nan", "-5", "0.25".
std::string numberText(double value)
{
    if (std::isnan(value))
        return "nan"; // whatever its sign bit
    std::ostringstream text;
    text.imbue(std::locale::classic());
    text << value;
    return text.str();
}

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
    std::string message = "XML Parsing Error in file '" + position(fileName, m_line, m_column);
    std::string line;
    if (faultLine(text, m_offset, m_column, line))
        message += ":\n" + line + "\n";
    message += error.getMessage();
    setMessage(message);
}

InvalidXMLException InvalidXMLException::impossibleNumber(const AdvXMLParser::Element& element,
                                                          std::string_view attribute, double value,
                                                          std::string_view problem)
{
    InvalidXMLException made(element, UNEXPECTED_ELEMENT, "");
    made.setMessage("The attribute " + std::string(attribute) + " of <" + element.getName() + "> is " +
                    numberText(value) + ", " + std::string(problem));
    return made;
}

void InvalidXMLException::addFileInfo(std::string_view fileName, std::string_view text)
{
    std::string prefix = "Error in file '" + position(fileName, m_line, m_column) + ":\n";
    std::string line;
    if (faultLine(text, m_offset, m_column, line))
        prefix += line;
    prefix += "\n";
    setMessage(prefix + what());
}
