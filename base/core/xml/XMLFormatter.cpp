/*
 * Writes XML text into a string owned by the caller and tracks depth, line starts and whether a
 * node has just closed, from which line breaks and indentation follow. Nodes call beginNode()
 * before their markup and endNode() after it; beforeClosingTag() takes the place of endNode() for
 * a node with a closing tag. The static checks keep no state and throw through refuse().
 */
#include "base/core/xml/XMLFormatter.h"

#include "base/core/xml/Element.h"
#include "base/core/errors/QXException.h"
#include "base/core/xml/XMLCharacters.h"

#include <cstdio>
#include <utility>

// Keeps only a pointer to the output, so that string must outlive the formatter.
XMLFormatter::XMLFormatter(std::string& output, std::optional<std::string> indentUnit, unsigned flags)
    : m_flags(flags)
    , m_indentUnit(indentUnit ? std::move(*indentUnit) : std::string("\t"))
    , m_output(&output)
{
}

void XMLFormatter::append(std::string_view text)
{
    m_output->append(text);
    m_lineStart = false;
}

void XMLFormatter::appendEscaped(std::string_view text)
{
    // Runs between special characters go in whole: one append a run rather
    // than one a byte, which kept long gene lists slow to write.
    std::string& out = *m_output;
    std::size_t from = 0;
    for (;;) {
        const std::size_t special = text.find_first_of("<>&'\"", from);
        // For "a<b" this appends "a", then the entity, then "b". If the text ends in a special
        // character, from equals its size and the last run is empty.
        out.append(text.substr(from, special == std::string_view::npos ? std::string_view::npos : special - from));
        if (special == std::string_view::npos)
            break;
        switch (text[special]) {
        case '<': out += "&lt;"; break;
        case '>': out += "&gt;"; break;
        case '&': out += "&amp;"; break;
        case '\'': out += "&apos;"; break;
        default: out += "&quot;"; break;
        }
        from = special + 1;
    }
    m_lineStart = false;
}

void XMLFormatter::lineEnd()
{
    // Repeated calls give one line break, not blank lines.
    if (isCompact() || m_lineStart)
        return;
    m_output->push_back('\n');
    m_lineStart = true;
}

void XMLFormatter::indent()
{
    // Counts from 1 so that a node at depth 1 stands at the margin; depth 3 gets two units.
    for (int i = 1; i < m_depth; ++i)
        m_output->append(m_indentUnit);
    m_lineStart = false;
}

void XMLFormatter::beginNode()
{
    ++m_depth;
    if (!isCompact()) {
        lineEnd();
        indent();
    }
    m_closed = false;
}

void XMLFormatter::endNode()
{
    --m_depth;
    m_closed = true;
}

void XMLFormatter::beforeClosingTag()
{
    if (isCompact())
        return;
    // True only if a nested node ended last. <a>text</a> therefore stays on one line, while a
    // closing tag after a child gets its own. The indent comes before the depth drops, which lines
    // it up with the start tag.
    if (m_closed) {
        lineEnd();
        indent();
    }
    --m_depth;
    m_closed = true;
}

void XMLFormatter::refuse(const AdvXMLParser::XMLNode& node, std::string_view problem)
{
    const AdvXMLParser::Element& element = node.owningElement();
    std::string message = "Cannot write ";
    // A node outside any element has no name to report, so the message speaks of the document.
    if (AdvXMLParser::XMLNode::isNull(element))
        message += "the document";
    else
        message += "the element <" + element.getName() + ">";
    message += " as XML: ";
    message += problem;
    throw QXException(message);
}

// Answers without building a message, so callers can test this first and prepare the wording only
// on failure.
bool XMLFormatter::canCarry(std::string_view text)
{
    for (char c : text)
        if (!AdvXMLParser::isAllowedCharByte(static_cast<unsigned char>(c)))
            return false;
    return true;
}

void XMLFormatter::checkText(const AdvXMLParser::XMLNode& node, std::string_view text, std::string_view what)
{
    for (char c : text) {
        auto byte = static_cast<unsigned char>(c);
        if (!AdvXMLParser::isAllowedCharByte(byte)) {
            char code[8];
            // Refused bytes are below 0x20, so two digits are enough: a byte of 1 reads 0x01.
            std::snprintf(code, sizeof code, "%02X", byte);
            refuse(node, std::string(what) + " holds the control character 0x" + code + ", which XML cannot carry.");
        }
    }
}

// An empty name is refused too, as isXMLName() needs a first character.
void XMLFormatter::checkName(const AdvXMLParser::XMLNode& node, std::string_view name, std::string_view what)
{
    if (!AdvXMLParser::isXMLName(name))
        refuse(node, std::string(what) + " '" + std::string(name) + "' is not a valid XML name.");
}
